#pragma once
// Shows the picture of the current language on the UI image of its object. `key` holds the
// language last applied; a language other than "zh" and "en" leaves the picture as it is.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class LocalizationImage : public engine::Component {
public:
    std::string key;
    std::shared_ptr<engine::Sprite> zh;
    std::shared_ptr<engine::Sprite> en;

    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};
