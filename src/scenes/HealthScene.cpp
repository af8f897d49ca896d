/*
 * Sets up the start-up notice: it makes the host bridge and the reward receiver, then builds a
 * panel of text and hands it to a Health component.
 */
#include "scenes/HealthScene.h"

#include "engine/core/GameObject.h"
#include "regiongate/cityvote/IPLocationAndBlock.h"
#include "scenes/HostKit.h"
#include "scenes/UiKit.h"
#include "ui/Health.h"

namespace scenes {

using engine::GameObject;
using engine::ui::TextAnchor;

void BuildHealthScene() {
    MakeBridge();
    EnsureRewardNode();
    // The self-starting city vote runs in the background from here on, across scene loads.
    if (!cityvote::IPLocationAndBlock::Instance())
        GameObject::Create("IPLocationAndBlock")->AddComponent<cityvote::IPLocationAndBlock>();

    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* notice = ui::MakePanel(canvas, "health", {0.06f, 0.07f, 0.09f, 1});
    GameObject* panel = notice->gameObject();
    ui::Localized(ui::MakeText(panel, "", {0.5f, 0.5f}, {0, 170}, {900, 60}, 44, TextAnchor::MiddleCenter), "health.title");
    auto* advice = ui::Localized(ui::MakeText(panel, "", {0.5f, 0.5f}, {0, 10}, {1000, 220}, 28, TextAnchor::MiddleCenter),
                                 "health.advice");
    advice->lineSpacing = 1.3f;
    // The object's name is the only handle on this text, as no pointer to it is passed on.
    auto* agency = ui::MakeText(panel, "", {0.5f, 0}, {0, 60}, {900, 40}, 24, TextAnchor::MiddleCenter);
    agency->gameObject()->name = "Agency";
    agency->color = {0.8f, 0.8f, 0.8f, 1};
    // Hidden once its children are built; Health receives the panel below and with it the means to
    // show it.
    panel->SetActive(false);
    GameObject::Create("Health")->AddComponent<Health>([&](Health& h) { h.health = panel; });
}

}  // namespace scenes
