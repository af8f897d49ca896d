#include "scenes/ViewerFlyCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace scenes {

using engine::Input;
using engine::KeyCode;

void ViewerFlyCamera::Start() {
    glm::vec3 e = transform()->eulerAngles();
    yaw_ = e.y;
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
}

void ViewerFlyCamera::Update() {
    // The mouse also reports itself as finger 0; read the finger when there is one so that a
    // mouse drag is not counted twice.
    glm::vec2 mouse(Input::mousePosition());
    glm::vec2 drag(0);
    if (Input::touchCount() > 0) drag = Input::GetTouch(0).deltaPosition;
    else if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) drag = mouse - lastMouse_;
    lastMouse_ = mouse;
    yaw_ += drag.x * degreesPerPixel;
    pitch_ = std::clamp(pitch_ - drag.y * degreesPerPixel, -89.0f, 89.0f);
    transform()->setEulerAngles({pitch_, yaw_, 0});

    glm::vec3 move = transform()->right() * Input::GetAxis("Horizontal") + transform()->forward() * Input::GetAxis("Vertical");
    if (Input::GetKey(KeyCode::Space)) move.y += 1;
    if (Input::GetKey(KeyCode::LeftShift)) move.y -= 1;
    float boost = Input::GetKey(KeyCode::LeftControl) ? 3.0f : 1.0f;
    transform()->Translate(move * speed * boost * engine::Time::unscaledDeltaTime, engine::Space::World);
}

}  // namespace scenes
