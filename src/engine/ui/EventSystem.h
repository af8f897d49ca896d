#pragma once
// Routes the frame's touches and mouse to the topmost raycast target under each pointer:
// down, up, click, enter, exit, begin-drag, drag and end-drag. Also answers whether a pointer
// is over the interface, at any time, from the current layout.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class Graphic;

class EventSystem {
public:
    // The newest live event system becomes current until it is destroyed.
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    static EventSystem* current();

    // The object of the topmost raycast target under the screen point, or nullptr.
    static GameObject* RaycastTop(glm::vec2 screenPoint);
    // The mouse pointer is over a raycast target.
    static bool IsPointerOverGameObject();
    // The touch with this finger id (or the mouse for kMousePointerId) is over a raycast target.
    static bool IsPointerOverGameObject(int pointerId);

    // Pixels a pressed pointer must move before drags begin.
    int pixelDragThreshold = 10;

    // Sends this frame's pointer events; called once per frame after the input state advanced.
    void Process();

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the object under the pointer and its ancestors
        Ref<GameObject> enter, press, rawPress, drag;
    };

    void ProcessTouches(const std::vector<Graphic*>& targets);
    void ProcessMouse(const std::vector<Graphic*>& targets);
    void Hover(Pointer& p, GameObject* target);
    void Press(Pointer& p, GameObject* target);
    void Release(Pointer& p, GameObject* target);
    void Drag(Pointer& p);
    PointerEventData Data(const Pointer& p) const;

    std::map<int, Pointer> pointers_;
    EventSystem* previous_ = nullptr;
};

}  // namespace engine::ui
