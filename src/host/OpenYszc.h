#pragma once
// A button that opens the privacy-policy window.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class OpenYszc : public engine::Component {
public:
    engine::Ref<engine::GameObject> yszc;

    void Start() override;
};
