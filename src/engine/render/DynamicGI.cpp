#include "engine/render/DynamicGI.h"

#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// The sky gradient texture runs from the bottom (v = 0) to the top (v = 1).
Color SampleGradient(const Texture2D& t, float v) {
    int y = static_cast<int>(v * static_cast<float>(t.height() - 1) + 0.5f);
    return t.GetPixel(t.width() / 2, y);
}

}  // namespace

void DynamicGI::UpdateEnvironment() {
    if (RenderSettings::ambientMode != AmbientMode::Skybox || !RenderSettings::skybox) return;
    const Material& sky = *RenderSettings::skybox;
    Color top = sky.GetColor("_TopColor"), horizon = sky.GetColor("_HorizonColor"), bottom = sky.GetColor("_BottomColor");
    if (auto tex = sky.mainTexture()) {
        top = SampleGradient(*tex, 1.0f);
        horizon = SampleGradient(*tex, 0.5f);
        bottom = SampleGradient(*tex, 0.0f);
    }
    // Light comes mostly from above and around; the ground contributes least.
    Color ambient = top * 0.45f + horizon * 0.4f + bottom * 0.15f;
    ambient.a = 1;
    RenderSettings::ambientLight = ambient;
}

}  // namespace engine
