#pragma once
// What a pointer event handler learns about the pointer: where it is, how it moved, what it
// pressed. Positions are screen pixels from the bottom-left corner.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    // The finger id of a touch, or kMousePointerId for a mouse that does not act as a finger.
    static constexpr int kMousePointerId = -1;

    int pointerId = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};          // movement since the last frame
    glm::vec2 pressPosition{0};  // where the pointer went down
    int clickCount = 0;
    float clickTime = 0;         // unscaled time of the last press
    bool dragging = false;
    bool eligibleForClick = false;

    GameObject* pointerEnter = nullptr;     // the object under the pointer
    GameObject* pointerPress = nullptr;     // the object that took the press
    GameObject* rawPointerPress = nullptr;  // the object that was hit by the press
    GameObject* pointerDrag = nullptr;      // the object that receives drags
};

}  // namespace engine::ui
