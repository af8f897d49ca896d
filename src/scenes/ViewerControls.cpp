/*
 * Turns keys and a timer into changes of the viewer's look. Update reads the keys and calls
 * SetMode, SetNight or Burst; the first two push their state to the world, effects, sun and render
 * settings and then refresh the state line through ShowState. Most of the linked objects are
 * optional and tested before use. Burst is the exception: it needs `world`, which both calls in
 * Update check first.
 */
#include "scenes/ViewerControls.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "scenes/GameWorldKit.h"
#include "ui/LocalizationManager.h"
#include "world/BlockFacts.h"

namespace scenes {

using engine::Input;
using engine::KeyCode;
using engine::RenderSettings;

namespace {

std::string ModeName(GraphicsMode m) {
    switch (m) {
        case GraphicsMode::Fast: return Localize("viewer.mode.fast");
        case GraphicsMode::Fancy: return Localize("viewer.mode.fancy");
        case GraphicsMode::Insane: return Localize("viewer.mode.insane");
    }
    return "";
}

}  // namespace

void ViewerControls::Start() {
    // Applies the starting state in full, so effects, fog and sun match the mode from the
    // beginning. Without a world the mode is Fancy.
    SetMode(world ? world->mode() : GraphicsMode::Fancy);
    SetNight(night);
    InvokeRepeating("UpdateFPS", 0, 0.25f, [this] { UpdateFps(); });
}

void ViewerControls::Update() {
    if (Input::GetKeyDown(KeyCode::G)) NextMode();
    if (Input::GetKeyDown(KeyCode::N)) SetNight(!night);
    if (Input::GetKeyDown(KeyCode::Escape)) engine::Application::Quit();
    if (Input::GetKeyDown(KeyCode::F11) && engine::Window::main())
        engine::Window::main()->SetFullScreen(!engine::Window::main()->fullScreen());
    if (Input::GetKeyDown(KeyCode::B) && world && camera) {
        glm::ivec3 cell = world->Raycast(camera->transform()->position(), camera->transform()->forward(), 60);
        // A negative x is the ray's answer for no block hit.
        if (cell.x >= 0) Burst(cell);
    }
    sinceBurst_ += engine::Time::deltaTime;
    // The timer starts at 1 with a period of 2, so the first burst comes after one second. It
    // restarts from 0 even when the ray finds no block, and the next try waits a full period.
    if (sinceBurst_ >= burstPeriod && world) {
        sinceBurst_ = 0;
        // Looks straight down from 8 above the point over a length of 30, so it finds the top
        // block down to 22 below the point.
        glm::ivec3 cell = world->Raycast(burstPoint + glm::vec3(0, 8, 0), {0, -1, 0}, 30);
        if (cell.x >= 0) Burst(cell);
    }
    if (burstBar) burstBar->fillAmount = sinceBurst_ / burstPeriod;
}

void ViewerControls::NextMode() {
    if (!world) return;
    // Wraps after the third mode: 2 + 1 = 3, and 3 % 3 = 0. A further mode would need this count
    // raised.
    SetMode(static_cast<GraphicsMode>((static_cast<int>(world->mode()) + 1) % 3));
}

void ViewerControls::SetMode(GraphicsMode mode) {
    // The world is switched when its mode differs, but the settings below are applied regardless,
    // which Start relies on.
    if (world && world->mode() != mode) world->SetMode(mode);
    bool insane = mode == GraphicsMode::Insane;
    for (engine::Component* fx : {static_cast<engine::Component*>(bloomEffect.get()),
                                  static_cast<engine::Component*>(motionBlurEffect.get()),
                                  static_cast<engine::Component*>(occlusionEffect.get())})
        if (fx) fx->setEnabled(insane);
    RenderSettings::fog = insane;
    if (sun) sun->shadows = insane ? engine::LightShadows::Soft : engine::LightShadows::None;
    ShowState();
}

void ViewerControls::SetNight(bool on) {
    night = on;
    // The sky must be set first: the ambient refresh and the fog colour below both take it from
    // RenderSettings.
    RenderSettings::skybox = on ? nightSky : daySky;
    engine::DynamicGI::UpdateEnvironment();
    if (RenderSettings::skybox) RenderSettings::fogColor = RenderSettings::skybox->GetColor("_HorizonColor");
    if (sun) {
        sun->intensity = on ? 0.25f : 1.0f;
        sun->color = on ? engine::Color(0.6f, 0.7f, 1.0f) : engine::Color(1.0f, 0.96f, 0.88f);
    }
    ShowState();
}

void ViewerControls::Burst(glm::ivec3 cell) {
    auto* obj = engine::GameObject::Create("particles");
    // The viewer breaks nothing, so the crumbs start on top of the block rather than inside it.
    obj->transform()->setPosition({cell.x + 0.5f, cell.y + 1.1f, cell.z - 0.5f});
    auto* ps = obj->AddComponent<engine::ParticleSystem>([this](engine::ParticleSystem& p) {
        p.destroyWhenFinished = true;
        p.burstCount = 32;
        p.startSize = {0.15f, 0.3f};
        p.startSpeed = {2, 4.5f};
        p.floorOffset = -0.1f;
        p.setSharedMaterial(particleMaterial);
    });
    uint8_t id = world->grid().GetBlock(cell.x, cell.y, cell.z);
    if (blocks::Facts(id).crumbs) ps->material()->setMainTexture(CrumbTexture(id));
}

const std::shared_ptr<engine::Texture2D>& ViewerControls::CrumbTexture(uint8_t id) {
    auto& tex = crumbs_[id];
    // The `scenes::` prefix is needed: the member of the same name hides the free function, and a
    // plain call would recurse. The texture is built at the first burst of a block id and reused
    // from the map, whose entries stay in place, so the returned reference remains valid as others
    // are added.
    if (!tex) tex = scenes::CrumbTexture(id);
    return tex;
}

void ViewerControls::UpdateFps() {
    if (!fpsText) return;
    float dt = engine::Time::unscaledDeltaTime;
    // The rate of the latest frame, not an average: 0.02 s gives 50. A zero frame time shows 0
    // instead of dividing by it.
    fpsText->text = "FPS: " + std::to_string(dt > 0 ? static_cast<int>(std::lround(1.0f / dt)) : 0);
}

void ViewerControls::ShowState() {
    if (!stateText || !world) return;
    stateText->text = Localize("viewer.mode") + "<color=#ffd84a>" + ModeName(world->mode()) + "</color>   " +
                      Localize(night ? "viewer.night" : "viewer.day");
}

}  // namespace scenes
