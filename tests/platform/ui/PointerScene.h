/*
 * Builds small UI scenes out of GameObjects: an event system, root canvases with a raycaster, and
 * rectangles or images placed under a parent. MakeImage builds on MakeRect, and Listen attaches a
 * Journal whose handlers append to a vector that the caller owns. Several journals can share one
 * vector, so a test can check the order of events across objects.
 */
#pragma once
// A small interface for pointer tests: an event system with the test input
// module, and helpers that build canvases and images by rectangle.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/ui/BaseEventData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInputModule.h"

namespace UiTest {

// Both components sit on the same GameObject. The struct owns neither; they stay null until
// MakeEventSystem fills them in.
struct Pointer {
    Engine::EventSystem* system = nullptr;
    Engine::TestInputModule* module = nullptr;
};

inline Pointer MakeEventSystem(const char* name = "EventSystem") {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    Pointer p;
    p.system = go->AddComponent<Engine::EventSystem>();
    p.module = go->AddComponent<Engine::TestInputModule>();
    return p;
}

inline Engine::Canvas* MakeCanvas(const char* name, Engine::RenderMode mode, int sortingOrder = 0) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->AddComponent<Engine::RectTransform>();
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->renderMode = mode;
    canvas->sortingOrder = sortingOrder;
    // Called once the mode is set, so that the rectangle is worked out for that mode and not for
    // the default one.
    canvas->UpdateScreenRect();
    go->AddComponent<Engine::GraphicRaycaster>();
    return canvas;
}

// An element anchored at its parent's lower-left corner with its lower-left
// corner at `min` (parent units) and the given size.
inline Engine::RectTransform* MakeRect(const char* name, Engine::GameObject* parent, Engine::Vector2 min,
                                       Engine::Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    auto* rt = go->AddComponent<Engine::RectTransform>();
    go->transform()->SetParent(parent->transform(), false);
    // With anchors and pivot all at (0, 0), the anchored position is the lower-left corner and the
    // size delta is the whole size: min (100, 100) with size (100, 100) spans (100, 100) to (200,
    // 200).
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(min);
    return rt;
}

inline Engine::Image* MakeImage(const char* name, Engine::GameObject* parent, Engine::Vector2 min,
                                Engine::Vector2 size) {
    return MakeRect(name, parent, min, size)->gameObject()->AddComponent<Engine::Image>();
}

// Writes each event it takes into a shared journal as "<object> <event>".
class Journal : public Engine::Behaviour,
                public Engine::IPointerEnterHandler,
                public Engine::IPointerExitHandler,
                public Engine::IPointerClickHandler,
                public Engine::ISubmitHandler,
                public Engine::ISelectHandler,
                public Engine::IDeselectHandler {
public:
    // Borrowed, not owned: the vector must outlive this component. While it is null, events are
    // dropped silently.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) {
        if (log) log->push_back(gameObject()->name() + " " + what);
    }
    void OnPointerEnter(Engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(Engine::PointerEventData&) override { Note("exit"); }
    void OnPointerClick(Engine::PointerEventData&) override { Note("click"); }
    void OnSubmit(Engine::BaseEventData&) override { Note("submit"); }
    void OnSelect(Engine::BaseEventData&) override { Note("select"); }
    void OnDeselect(Engine::BaseEventData&) override { Note("deselect"); }
};

inline Journal* Listen(Engine::GameObject* go, std::vector<std::string>& log) {
    auto* j = go->AddComponent<Journal>();
    // Keeps the address of the caller's vector, so declare the vector before the scene and don't
    // let it go first.
    j->log = &log;
    return j;
}

}  // namespace UiTest
