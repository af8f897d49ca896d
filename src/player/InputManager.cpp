#include "player/InputManager.h"

#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::ui::EventSystem;

const Touch* InputManager::FirstTouchOffInterface() {
    for (const auto& t : Input::touches())
        if (!EventSystem::IsPointerOverGameObject(t.fingerId)) return &t;
    return nullptr;
}

InputPos InputManager::IsMouseDown() {
    if (Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverGameObject())
        return {true, glm::vec2(Input::mousePosition())};
    if (Input::touchCount() == 0) {
        Touches.clear();
        return {};
    }
    const Touch* t = FirstTouchOffInterface();
    if (!t) return {};
    if (t->phase == TouchPhase::Began) {
        Touches[t->fingerId] = *t;
        return {true, t->position};
    }
    if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) Touches.erase(t->fingerId);
    return {};
}

InputPos InputManager::IsMouseStay() {
    bool still = Input::GetAxis("Mouse X") == 0 && Input::GetAxis("Mouse Y") == 0;
    if (Input::GetMouseButton(0) && still && !EventSystem::IsPointerOverGameObject())
        return {true, glm::vec2(Input::mousePosition())};
    if (Input::touchCount() == 0) {
        Touches.clear();
        return {};
    }
    const Touch* t = FirstTouchOffInterface();
    if (!t) return {};
    bool known = Touches.count(t->fingerId) > 0;
    if (t->phase == TouchPhase::Began && !known) {
        Touches[t->fingerId] = *t;
        return {};
    }
    if (t->phase == TouchPhase::Stationary && known) return {true, t->position};
    if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) Touches.erase(t->fingerId);
    return {};
}
