#pragma once
// The title screen's operations: start a mode anew (asking first when it was started
// before) or continue it, by writing "GameMode" and loading that mode's scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class TitleScreenManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> ShengCunTip;
    engine::Ref<engine::GameObject> ChuangZaoTip;
    engine::Ref<engine::GameObject> ShengCun_CoBtn;
    engine::Ref<engine::GameObject> ChuangZao_CoBtn;

    static constexpr float kLoadDelay = 0.25f;

    void ShengCunTipShow(bool isShengCun);
    void NewGame();
    void NewGame1();
    void LoadGame();
    void LoadGame1();
    void loadscene();
    void QuitGame();
    void VisitURL(const std::string& url);
};
