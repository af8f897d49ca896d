/*
 * Builds a scene with one object that turns steadily about its vertical axis and logs its final
 * angle on quitting.
 */
#include "scenes/DemoScene.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

namespace scenes {
namespace {

class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90;
    // Scaling by the frame time makes the speed independent of the frame rate: a 0.02 s frame
    // turns 90 * 0.02 = 1.8 degrees.
    void Update() override { transform()->Rotate({0, degreesPerSecond * engine::Time::deltaTime, 0}); }
    void OnApplicationQuit() override {
        engine::Debug::Log("Spinner turned to " + std::to_string(transform()->eulerAngles().y) + " degrees");
    }
};

}  // namespace

void BuildDemoScene() {
    engine::GameObject* cube = engine::GameObject::Create("Spinner");
    cube->AddComponent<Spinner>();
}

}  // namespace scenes
