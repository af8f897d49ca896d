#pragma once
// The in-game menu: toggled by Escape (which first closes a scene's open panel) or the menu
// button; its options switch the graphics mode, the music (at once) and mirrored look, each
// label showing the current state, and it saves on the way back to the title. It stops only
// the player's control (through `paused`), not time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {
class AudioSource;
}

class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> menuObj;
    engine::Ref<engine::GameObject> mainObj;
    engine::Ref<engine::GameObject> optionsObj;
    engine::Ref<engine::GameObject> newLvlObj;
    engine::Ref<engine::AudioSource> _music;
    std::vector<engine::Ref<engine::ui::Text>> musicTexts, graphicsTexts, invMouseTexts;
    int mode = 0;
    bool paused = false;
    bool music = true;
    bool invertMouse = false;
    static inline engine::Ref<PauseMenu> pauseMenu;
    // A scene's own panels close first on Escape: true when one did, and the menu stays shut.
    std::function<bool()> closeTopPanel;
    engine::Ref<engine::GameObject> goBackPanle;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowMenu();
    void UnPauseGame();
    void ViewOptions();
    void CloseOptions();
    void ChangeGraphicsMode();
    void ToggleMusic();
    void ToggleInvertMouse() { invertMouse = !invertMouse; }
    void QuitToTitle();
    void SetTexts(const std::vector<engine::Ref<engine::ui::Text>>& texts, const std::string& msg);
    void SetOptionsText();
    void Quitzies();
};
