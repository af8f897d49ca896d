#pragma once
// Keeps the UI text on its object in the current language: a switch shows in the next frame.
#include <string>

#include "engine/core/Component.h"

class LocalizationText : public engine::Component {
public:
    std::string key = " ";

    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};
