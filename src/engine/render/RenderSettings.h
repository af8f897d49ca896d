#pragma once
// Scene-wide look: fog, ambient light, the sky material and the sun.
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };
enum class AmbientMode { Skybox, Flat };

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.62f, 0.74f, 0.86f, 1};
    static inline float fogDensity = 0.02f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;

    // Skybox: DynamicGI::UpdateEnvironment derives ambientLight from the sky's colours.
    static inline AmbientMode ambientMode = AmbientMode::Skybox;
    static inline Color ambientLight{0.5f, 0.5f, 0.5f, 1};
    static inline float ambientIntensity = 1;

    static inline std::shared_ptr<Material> skybox;
    static inline Ref<Light> sun;

    // Back to the values above (tests, a fresh scene).
    static void Reset();
};

}  // namespace engine
