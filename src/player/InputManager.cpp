/*
 * Polls the mouse first and then the first touch outside the interface, returning an inactive
 * InputPos when neither qualifies. Both queries share the Touches map, which remembers a finger
 * from its first frame until it ends, so a hold is reported only for a press seen to begin on the
 * play area.
 */
#include "player/InputManager.h"

#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::ui::EventSystem;

const Touch* InputManager::PlayTouch() {
    if (Input::touchCount() == 0) {
        // Clears out fingers whose end was never seen here.
        Touches.clear();
        return nullptr;
    }
    for (const auto& t : Input::touches())
        if (!EventSystem::IsPointerOverGameObject(t.fingerId)) return &t;
    return nullptr;
}

void InputManager::ForgetIfEnded(const Touch& t) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) Touches.erase(t.fingerId);
}

InputPos InputManager::IsMouseDown() {
    if (Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverGameObject())
        return {true, glm::vec2(Input::mousePosition())};
    const Touch* t = PlayTouch();
    if (!t) return {};
    if (t->phase != TouchPhase::Began) {
        ForgetIfEnded(*t);
        return {};
    }
    Touches[t->fingerId] = *t;
    return {true, t->position};
}

InputPos InputManager::IsMouseStay() {
    bool still = Input::GetAxis("Mouse X") == 0 && Input::GetAxis("Mouse Y") == 0;
    if (Input::GetMouseButton(0) && still && !EventSystem::IsPointerOverGameObject())
        return {true, glm::vec2(Input::mousePosition())};
    const Touch* t = PlayTouch();
    if (!t) return {};
    bool known = Touches.count(t->fingerId) > 0;
    if (t->phase == TouchPhase::Began && !known) Touches[t->fingerId] = *t;
    // The beginning frame only records the finger; it counts as a hold once it is known and
    // stationary.
    if (t->phase == TouchPhase::Stationary && known) return {true, t->position};
    ForgetIfEnded(*t);
    return {};
}
