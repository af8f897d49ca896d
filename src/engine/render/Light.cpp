/*
 * Chooses the sun; a light set in RenderSettings is taken whatever its type, while the scan
 * accepts only directional ones.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"

namespace engine {

Light* Light::sun() {
    if (Light* s = RenderSettings::sun.get(); s && s->isActiveAndEnabled()) return s;
    for (Light* l : FindObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
