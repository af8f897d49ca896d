#pragma once
// Turns its object slowly about its own vertical axis.
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

class CameraSpin : public engine::Component {
public:
    float spinSpeed = 0.1f;
    void Update() override { transform()->Rotate(glm::vec3(0, spinSpeed * engine::Time::deltaTime, 0)); }
};
