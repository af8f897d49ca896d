#pragma once
// A light. The scene's sun is a directional light shining along its object's forward.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  // 0 no darkening .. 1 full
    float range = 10;          // point lights

    // RenderSettings::sun when set and enabled, else the first enabled directional light.
    static Light* sun();
};

}  // namespace engine
