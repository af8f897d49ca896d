#pragma once
// First-time guidance: once per player and per tip, points at a control with the tip veil, a
// finger and a short text, until a tap or 10 seconds. Each tip's Chinese text is its key in the
// settings store (1 once shown); what the player reads is the text in the current language.
#include <functional>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ui/TipMask.h"

class New_Synthesis;

class ShowTips : public engine::Component {
public:
    static constexpr float kAutoHideSeconds = 10;
    static constexpr float kNightWarningSeconds = 450;

    // A tip with a fixed text: its settings key (its Chinese text) and its key in the text table.
    struct Tip {
        const char* key;
        const char* textKey;
    };

    engine::Ref<TipMask> tipMask;
    // The crafting list, set by the scene: its panel is hidden most of the time, and a hidden
    // object is not found by type.
    engine::Ref<New_Synthesis> synthesis;
    float timer = 0;

    void Update() override;

    // `tips` is the tip's key; `text` what it says (the key itself when empty).
    void PlayTip(const std::string& tipName, const std::string& tips, TipMask::FingerPlace place = TipMask::FingerPlace::Right,
                 float radius = 100, std::function<void()> callback = nullptr, const std::string& text = "");
    void PlayTip(engine::GameObject* target, const std::string& tips, TipMask::FingerPlace place = TipMask::FingerPlace::Right,
                 float radius = 100, std::function<void()> callback = nullptr, const std::string& text = "");
    static bool IsPlay(const std::string& tips);
    // Stores every tip as shown, as for a player who has seen them all (the recipe tips of
    // `recipeNames`).
    static void MarkAllShown(const std::vector<std::string>& recipeNames);
    static glm::vec2 GetUIScreenPosition(engine::GameObject* uiElement);
    // The first recipe of the crafting list that the quick bar and bag can pay for.
    std::optional<std::string> CheckSynthesizableItem() const;

private:
    // Looks a name up without making a string of it: the tips ask by constant text every frame.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // IsPlay of each tip asked so far, kept until the settings change: asked every frame.
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> shown_;
    uint64_t shownRevision_ = 0;
    // What else the tips read from the settings every frame, kept as long.
    struct StoredState {
        uint32_t shownTips = 0;  // a bit for each tip with a fixed text
        bool survival = true;
    };
    std::optional<StoredState> stored_;
    // GameObject::Find of each name asked, kept while the scene version stands: the tips watch
    // the loading screen and the panels every frame.
    struct Found {
        uint64_t version = 0;
        engine::GameObject* object = nullptr;
    };
    std::unordered_map<std::string, Found, TextHash, std::equal_to<>> found_;
    // The loading screen, shown or not: one object made with the scene, watched every frame.
    engine::Ref<engine::GameObject> loadingScreen_;
    uint64_t loadingScreenSearch_ = 0;  // the scene version it was last looked for at

    engine::GameObject* Find(std::string_view name);
    bool LoadingScreenShown();
    void ForgetReadsIfSettingsChanged();
    const StoredState& Stored();
    bool Shown(std::string_view tips);
    bool Shown(const Tip& tip);
    // Not shown yet, and no other tip in the way.
    bool Pending(std::string_view tips);
    bool Pending(const Tip& tip);
    bool TipShowing() const { return tipMask && tipMask->IsShowing(); }
    engine::Routine PlayTipWait(std::string tipName, std::string tips, TipMask::FingerPlace place, float radius,
                                std::string text);
    engine::Routine AutoHide(std::function<void()> callback);
    void Show(engine::GameObject* target, const std::string& tips, TipMask::FingerPlace place, float radius,
              std::function<void()> callback, const std::string& text);
};
