#pragma once
// Makes sure the stored "CanDaGu" exists (0 until something sets it).
#include "engine/core/Component.h"

class OpenDaGu : public engine::Component {
public:
    void Start() override;
};
