#pragma once
// The viewer's keys and on-screen controls: G cycles the graphics mode (what the world's three
// modes switch: chunk material, leaves, effects, fog, sun shadows), N swaps day and night
// (sky material, sun, ambient refresh), B bursts crumbs from the block looked at, F11 toggles
// full screen, Escape quits. Also shows the frame rate.
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/AmbientOcclusion.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MotionBlur.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/ViewerWorld.h"

namespace scenes {

class ViewerControls : public engine::Component {
public:
    engine::Ref<ViewerWorld> world;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Light> sun;
    engine::Ref<engine::Bloom> bloomEffect;
    engine::Ref<engine::MotionBlur> motionBlurEffect;
    engine::Ref<engine::AmbientOcclusion> occlusionEffect;
    std::shared_ptr<engine::Material> daySky, nightSky, particleMaterial;
    engine::Ref<engine::ui::Text> fpsText, stateText;
    engine::Ref<engine::ui::Image> burstBar;
    float burstPeriod = 2;  // seconds between the automatic crumb bursts
    glm::vec3 burstPoint{0};
    bool night = false;

    void Start() override;
    void Update() override;

    void NextMode();
    void SetMode(GraphicsMode mode);
    void SetNight(bool on);
    // Crumbs of the block at `cell` (grid coordinates), as a broken block shows them.
    void Burst(glm::ivec3 cell);

private:
    void UpdateFps();
    void ShowState();
    const std::shared_ptr<engine::Texture2D>& CrumbTexture(uint8_t id);
    float sinceBurst_ = 1;  // the first burst comes a second after the start
    std::map<uint8_t, std::shared_ptr<engine::Texture2D>> crumbs_;
};

}  // namespace scenes
