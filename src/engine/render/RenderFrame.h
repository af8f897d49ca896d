#pragma once
// Everything a backend needs to draw one camera's view: the camera, the sun, fog, ambient
// light, the sky and the draws, already culled and sorted by the render system. A backend
// draws from nothing else: the render system signs every field to skip unchanged frames
// (SignFrame in RenderSystem.cpp), so a new field is signed there too.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace engine {

struct RenderFrame {
    struct View {
        glm::mat4 view{1}, projection{1};
        glm::vec3 position{0}, forward{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0};
        Rect pixelRect;
        float nearPlane = 0.3f, farPlane = 1000, fieldOfView = 60;
        CameraClearFlags clearFlags = CameraClearFlags::Skybox;
        Color background;
        const Material* skybox = nullptr;
        int cameraId = 0;  // tells cameras apart across frames (motion blur)
    } camera;

    struct Sun {
        bool present = false;
        glm::vec3 direction{0, -1, 0};  // the way the light travels
        Color color = Color::white();
        float intensity = 1;
        LightShadows shadows = LightShadows::None;
        float strength = 1;
        bool castsShadows() const { return present && shadows != LightShadows::None; }
    } sun;

    struct Fog {
        bool enabled = false;
        FogMode mode = FogMode::ExponentialSquared;
        Color color;
        float density = 0, start = 0, end = 1;
    } fog;

    struct Effects {
        // The settings of the effect components that are on; zero for those that are off.
        bool bloom = false, motionBlur = false, ambientOcclusion = false;
        float bloomThreshold = 0, bloomIntensity = 0, bloomRadius = 0;
        float motionBlurAmount = 0;
        float aoIntensity = 0, aoRadius = 0;
        bool any() const { return bloom || motionBlur || ambientOcclusion; }
    } effects;

    Color ambient;
    std::vector<DrawItem> opaque;         // front to back within a material
    std::vector<DrawItem> transparent;    // back to front
    std::vector<DrawItem> shadowCasters;  // only when the sun casts shadows
};

}  // namespace engine
