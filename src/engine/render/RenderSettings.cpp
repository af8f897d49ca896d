/*
 * Puts the static, process-wide settings back to their starting values. The numbers repeat the
 * initialisers in RenderSettings.h, so change both together.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"

namespace engine {

void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.62f, 0.74f, 0.86f, 1};
    fogDensity = 0.02f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientMode = AmbientMode::Skybox;
    ambientLight = {0.5f, 0.5f, 0.5f, 1};
    ambientIntensity = 1;
    skybox = nullptr;
    sun = nullptr;
}

}  // namespace engine
