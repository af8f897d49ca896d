#pragma once
// Tells the player on screen that the game could not be saved, and why: "存档失败" with the
// reason (texts "save.failed" and "save.problem.*"; an unusual one in the store's own words),
// for a few seconds of real time (the game may be paused). Whoever saves calls Show;
// when the store cannot save at all this run (a file the player may not write), the notice
// says so as soon as the scene starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"

class SaveFailedNotice : public engine::Component {
public:
    // The log line's words, whatever the player's language.
    static constexpr const char* kCaption = "存档失败";

    static inline engine::Ref<SaveFailedNotice> instance;

    engine::Ref<engine::GameObject> panel;  // shown while the notice is up
    engine::Ref<engine::ui::Text> noticeText;
    float showSeconds = 8;

    // Shows the notice of the live scene, if it has one; the failure is logged either way.
    static void Show(const engine::Settings::Failure& failure);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Display(const engine::Settings::Failure& failure);

    double hideAt_ = 0;
    bool keptAcrossScenes_ = false;
};
