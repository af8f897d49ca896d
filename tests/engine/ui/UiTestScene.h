/*
 * Gives UI tests a small scene that they drive one frame at a time. Setup saves the global screen
 * size, resets the global input state and adds the input and UI systems to a runtime before it
 * makes the canvas. A test then places images, attaches recorders, changes the scripted input and
 * runs frames. The recorders share one log, so it shows the order of events across objects.
 * Teardown puts the globals back for the next test; a derived fixture with its own setup must call
 * this one first.
 */
#pragma once
// A runtime with scripted input and the UI system, a screen of 800 x 600 pixels and one canvas.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Writes "<object>.<event>" for every pointer event its object receives.
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    // Copies of the drag events, kept even when `log` is null, so a test can examine them after
    // the frame.
    std::vector<PointerEventData> drags;

    void OnPointerDown(const PointerEventData&) override { Write("Down"); }
    void OnPointerUp(const PointerEventData&) override { Write("Up"); }
    void OnPointerClick(const PointerEventData&) override { Write("Click"); }
    void OnPointerEnter(const PointerEventData&) override { Write("Enter"); }
    void OnPointerExit(const PointerEventData&) override { Write("Exit"); }
    void OnBeginDrag(const PointerEventData&) override { Write("BeginDrag"); }
    void OnDrag(const PointerEventData& e) override {
        drags.push_back(e);
        Write("Drag");
    }
    void OnEndDrag(const PointerEventData&) override { Write("EndDrag"); }

private:
    void Write(const std::string& what) {
        // Without a log the event is dropped silently.
        if (log) log->push_back(gameObject()->name + "." + what);
    }
};

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the new size is written, or teardown would restore 800 x 600 instead of
        // the former size.
        savedScreen = {Screen::width, Screen::height};
        Input::Reset();
        Input::mouseAsTouch = true;
        Screen::width = 800;
        Screen::height = 600;
        runtime.AddSystem(std::make_shared<InputSystem>(input));
        runtime.AddSystem(ui);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::mouseAsTouch = true;
        Input::Reset();
        Screen::width = savedScreen.x;
        Screen::height = savedScreen.y;
    }

    // An image of `size` whose centre sits `centre` pixels from the parent's lower-left corner.
    Image* Box(const std::string& name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* obj = CreateUIObject(name, parent ? parent : canvas->gameObject());
        auto* rt = obj->GetComponent<RectTransform>();
        // With both anchors on the parent's lower-left corner, `sizeDelta` is the full size and
        // the position counts from that corner. Centre {100, 50} with size {100, 60} covers x 50
        // to 150 and y 20 to 80.
        rt->anchorMin = rt->anchorMax = glm::vec2(0);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return obj->AddComponent<Image>();
    }
    EventRecorder* Record(GameObject* obj) {
        // The log is set as the component is added, so the recorder needs no further setup.
        return obj->AddComponent<EventRecorder>([this](EventRecorder& r) { r.log = &log; });
    }
    void Frame() { runtime.Frame(0.02f); }
    // Queues a change of the input for the next frame and runs that frame.
    template <class F>
    void Step(F&& change) {
        change();
        Frame();
    }

    Runtime runtime;
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    // Shared with the runtime, so tests can read the last frame's figures and the batch directly.
    std::shared_ptr<UiSystem> ui = std::make_shared<UiSystem>();
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
    glm::ivec2 savedScreen{0};
};

}  // namespace uitest
