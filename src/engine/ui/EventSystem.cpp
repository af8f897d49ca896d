/*
 * Turns the frame's touches and mouse state into handler calls on scene objects. Process lists the
 * drawn graphics once, hit-tests every pointer against that list, and passes the hit object
 * through Hover, Press, Drag and Release. Those steps share one Pointer record per finger or
 * mouse, kept in pointers_ between frames, which remembers what is hovered, pressed and dragged.
 * Events go out through Send, to an object found by climbing from the hit one to the nearest
 * ancestor with a fitting handler.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Contain.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

EventSystem* g_current = nullptr;

// Walks the list backwards because later graphics are drawn on top; one that is not a raycast
// target lets the point through to those beneath.
GameObject* TopTarget(glm::vec2 point, const std::vector<Graphic*>& graphics) {
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Raycast(point)) return (*it)->gameObject();
    return nullptr;
}

// The interfaces do not derive from Component, so dynamic_cast finds them by the component's real
// type. Disabled handlers do not count, which makes HandlerObject climb past an object that has no
// others.
template <class I>
std::vector<I*> HandlersOn(GameObject* obj) {
    std::vector<I*> out;
    if (!obj || obj->destroyRequested()) return out;
    for (const auto& c : obj->components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

// The object itself or the nearest ancestor that handles the event.
template <class I>
GameObject* HandlerObject(GameObject* obj) {
    for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
        if (!HandlersOn<I>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

// Each call has its own try block, so a handler that throws is logged and the remaining ones still
// get the event. A null object has no handlers and receives nothing.
template <class I, class Call>
void Send(GameObject* obj, const PointerEventData& data, Call call) {
    for (I* h : HandlersOn<I>(obj)) {
        try {
            call(h, data);
        } catch (...) {
            LogContained(dynamic_cast<const Component*>(h), "a pointer event handler");
        }
    }
}

// Runs from the object up to its root; null gives an empty list, which is how Hover(p, nullptr)
// leaves everything.
std::vector<GameObject*> Ancestry(GameObject* obj) {
    std::vector<GameObject*> out;
    for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

}  // namespace

EventSystem::EventSystem() : previous_(g_current) { g_current = this; }

EventSystem::~EventSystem() {
    if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::current() { return g_current; }

GameObject* EventSystem::RaycastTop(glm::vec2 point) { return TopTarget(point, Canvas::GraphicsInDrawOrder()); }

bool EventSystem::IsPointerOverGameObject() {
    return Input::mousePresent && RaycastTop(glm::vec2(Input::mousePosition())) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId == PointerEventData::kMousePointerId) return IsPointerOverGameObject();
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return RaycastTop(t.position) != nullptr;
    return false;
}

// The object pointers are filled in from the pointer's references for each event, so p.data itself
// is not where to look for them.
PointerEventData EventSystem::Data(const Pointer& p) const {
    PointerEventData d = p.data;
    d.pointerEnter = p.enter.get();
    d.pointerPress = p.press.get();
    d.rawPointerPress = p.rawPress.get();
    d.pointerDrag = p.drag.get();
    return d;
}

void EventSystem::Process() {
    const bool mouse = !Input::mouseAsTouch && Input::mousePresent;
    // With no pointer at all there is nothing to hit: the graphics are not even listed.
    const bool pointing = mouse || !Input::touches().empty();
    const std::vector<Graphic*> targets = pointing ? Canvas::GraphicsInDrawOrder() : std::vector<Graphic*>{};
    ProcessTouches(targets);
    if (mouse) ProcessMouse(targets);
}

void EventSystem::ProcessTouches(const std::vector<Graphic*>& targets) {
    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.push_back(t.fingerId);
        Pointer& p = pointers_[t.fingerId];
        p.data.pointerId = t.fingerId;
        p.data.position = t.position;
        p.data.delta = t.deltaPosition;
        GameObject* hit = TopTarget(t.position, targets);
        if (t.phase == TouchPhase::Began) {
            // Enter is sent before down, and below, up and click before exit.
            Hover(p, hit);
            Press(p, hit);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Release(p, hit);
            Hover(p, nullptr);  // a lifted finger is over nothing
            // Ends the life of the record p refers to, so nothing may use p after it.
            pointers_.erase(t.fingerId);
        } else {
            Hover(p, hit);
            Drag(p);
        }
    }
    // A finger that vanished without an end (the input state was reset) leaves quietly.
    std::erase_if(pointers_, [&](const auto& kv) {
        return kv.first != PointerEventData::kMousePointerId && std::find(seen.begin(), seen.end(), kv.first) == seen.end();
    });
}

void EventSystem::ProcessMouse(const std::vector<Graphic*>& targets) {
    // Must be read before the lookup below, which creates the record. A mouse first seen at (300,
    // 200) then reports no movement instead of a jump from the default position.
    bool fresh = !pointers_.count(PointerEventData::kMousePointerId);
    Pointer& p = pointers_[PointerEventData::kMousePointerId];
    glm::vec2 pos(Input::mousePosition());
    p.data.pointerId = PointerEventData::kMousePointerId;
    p.data.delta = fresh ? glm::vec2(0) : pos - p.data.position;
    p.data.position = pos;
    GameObject* hit = TopTarget(pos, targets);
    Hover(p, hit);
    if (Input::GetMouseButtonDown(0)) Press(p, hit);
    if (Input::GetMouseButton(0)) Drag(p);
    if (Input::GetMouseButtonUp(0)) Release(p, hit);
}

// Compares the old chain of object and ancestors with the new one. Moving from one child to its
// sibling sends exit to the first and enter to the second, while their shared parent hears
// nothing. The record is updated before anything is sent, so exit events already carry the new
// pointerEnter.
void EventSystem::Hover(Pointer& p, GameObject* target) {
    std::vector<GameObject*> now = Ancestry(target);
    std::vector<Ref<GameObject>> before = std::move(p.hovered);
    p.hovered.assign(now.begin(), now.end());
    p.enter = target;
    PointerEventData d = Data(p);
    for (const auto& ref : before)
        if (GameObject* obj = ref.get(); obj && std::find(now.begin(), now.end(), obj) == now.end())
            Send<IPointerExitHandler>(obj, d, [](auto* h, const auto& e) { h->OnPointerExit(e); });
    for (GameObject* obj : now)
        if (std::find(before.begin(), before.end(), obj) == before.end())
            Send<IPointerEnterHandler>(obj, d, [](auto* h, const auto& e) { h->OnPointerEnter(e); });
}

void EventSystem::Press(Pointer& p, GameObject* target) {
    p.data.pressPosition = p.data.position;
    p.data.delta = glm::vec2(0);
    p.data.eligibleForClick = true;
    p.data.dragging = false;
    p.rawPress = target;
    // The press goes to the nearest down handler; without one, a click handler may still take it.
    GameObject* pressed = HandlerObject<IPointerDownHandler>(target);
    // An object that only handles clicks is remembered as pressed too, though it gets no down
    // event; Release compares against it.
    p.press = pressed ? pressed : HandlerObject<IPointerClickHandler>(target);
    p.drag = HandlerObject<IDragHandler>(target);
    Send<IPointerDownHandler>(pressed, Data(p), [](auto* h, const auto& e) { h->OnPointerDown(e); });
}

void EventSystem::Drag(Pointer& p) {
    if (!p.drag || p.data.delta == glm::vec2(0)) return;
    if (!p.data.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        glm::vec2 moved = p.data.position - p.data.pressPosition;
        // Compares squares to avoid a root, measuring from the press position and not from the
        // last frame. With a threshold of 10, a move of (6, 7) gives 85 < 100 and waits; (6, 8)
        // gives 100 and starts the drag.
        if (glm::dot(moved, moved) < threshold * threshold) return;
        p.data.dragging = true;
        Send<IBeginDragHandler>(p.drag.get(), Data(p), [](auto* h, const auto& e) { h->OnBeginDrag(e); });
    }
    // A drag taken by another object than the press cancels the press and its click.
    if (p.press && p.press != p.drag) {
        GameObject* released = p.press.get();
        p.data.eligibleForClick = false;
        Send<IPointerUpHandler>(released, Data(p), [](auto* h, const auto& e) { h->OnPointerUp(e); });
        // Clearing the press keeps Release from sending a second up event.
        p.press = nullptr;
        p.rawPress = nullptr;
    }
    Send<IDragHandler>(p.drag.get(), Data(p), [](auto* h, const auto& e) { h->OnDrag(e); });
}

void EventSystem::Release(Pointer& p, GameObject* target) {
    GameObject* pressed = p.press.get();
    // Taken before the flags are reset below, so that the up, click and end-drag handlers still
    // see the state of the gesture.
    PointerEventData d = Data(p);
    Send<IPointerUpHandler>(pressed, d, [](auto* h, const auto& e) { h->OnPointerUp(e); });
    // A press on a button's label and a release on its icon both resolve to the button, so it is
    // clicked. Released elsewhere, the nearest click handler differs and no click is sent.
    if (pressed && p.data.eligibleForClick && HandlerObject<IPointerClickHandler>(target) == pressed)
        Send<IPointerClickHandler>(pressed, d, [](auto* h, const auto& e) { h->OnPointerClick(e); });
    // The dragging flag is set just before begin-drag goes out, so a press that never passed the
    // threshold gets no end-drag.
    if (p.drag && p.data.dragging)
        Send<IEndDragHandler>(p.drag.get(), d, [](auto* h, const auto& e) { h->OnEndDrag(e); });
    p.press = p.rawPress = p.drag = nullptr;
    p.data.dragging = false;
    p.data.eligibleForClick = false;
}

}  // namespace engine::ui
