#pragma once
// The loading overlay of a game scene: fills its bar over `maxNum` seconds of game time and
// every 3 seconds shows one of the gameplay hints, drawn at random; then hides itself.
// Enabling it again starts it over.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class New_Loading2 : public engine::Component {
public:
    static constexpr float kHintSeconds = 3;

    engine::Ref<engine::ui::Image> image;
    float i = 0;
    bool loadingOver = true;
    float maxNum = 40;
    engine::Ref<engine::ui::Text> tipText;
    // Keys of the hints in the text table, shown in the current language.
    std::vector<std::string> textConst = {"loading.hint.save", "loading.hint.satiety", "loading.hint.equip"};

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine Hints();
    void SetFill(float fill);
};
