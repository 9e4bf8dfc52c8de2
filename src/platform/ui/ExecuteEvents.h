#pragma once
// Sends an event to the handlers on an object, or up its hierarchy to the
// first object that handles it:
//
//   ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler);
//   GameObject* took = ExecuteEvents::ExecuteHierarchy(go, data, ExecuteEvents::submitHandler);
//
// A handler is a component deriving from the event's interface
// (EventInterfaces.h) on an object active in the hierarchy; a behaviour takes
// events only while active and enabled. Every handler on the object gets the
// event, in component order. A handler that throws is logged and the others
// still run. Handlers may destroy objects: the list is taken first and each
// handler is checked before it is called.

#include <exception>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/ui/AxisEventData.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

class ExecuteEvents {
public:
    template <class T>
    using EventFunction = void (*)(T* handler, BaseEventData& eventData);

    static void pointerEnterHandler(IPointerEnterHandler* h, BaseEventData& d) { h->OnPointerEnter(Pointer(d)); }
    static void pointerExitHandler(IPointerExitHandler* h, BaseEventData& d) { h->OnPointerExit(Pointer(d)); }
    static void pointerDownHandler(IPointerDownHandler* h, BaseEventData& d) { h->OnPointerDown(Pointer(d)); }
    static void pointerUpHandler(IPointerUpHandler* h, BaseEventData& d) { h->OnPointerUp(Pointer(d)); }
    static void pointerClickHandler(IPointerClickHandler* h, BaseEventData& d) { h->OnPointerClick(Pointer(d)); }
    static void initializePotentialDrag(IInitializePotentialDragHandler* h, BaseEventData& d) {
        h->OnInitializePotentialDrag(Pointer(d));
    }
    static void beginDragHandler(IBeginDragHandler* h, BaseEventData& d) { h->OnBeginDrag(Pointer(d)); }
    static void dragHandler(IDragHandler* h, BaseEventData& d) { h->OnDrag(Pointer(d)); }
    static void endDragHandler(IEndDragHandler* h, BaseEventData& d) { h->OnEndDrag(Pointer(d)); }
    static void dropHandler(IDropHandler* h, BaseEventData& d) { h->OnDrop(Pointer(d)); }
    static void scrollHandler(IScrollHandler* h, BaseEventData& d) { h->OnScroll(Pointer(d)); }
    static void updateSelectedHandler(IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); }
    static void selectHandler(ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); }
    static void deselectHandler(IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); }
    static void moveHandler(IMoveHandler* h, BaseEventData& d) { h->OnMove(Axis(d)); }
    static void submitHandler(ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); }
    static void cancelHandler(ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); }

    // Whether any handler on `target` took it.
    template <class T>
    static bool Execute(GameObject* target, BaseEventData& eventData, EventFunction<T> functor) {
        std::vector<Ref<Component>> handlers;
        GetEventList<T>(target, handlers);
        for (const Ref<Component>& ref : handlers) {
            Component* c = ref.get();
            if (!c || !ShouldSend(c)) continue;
            try {
                functor(dynamic_cast<T*>(c), eventData);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
        return !handlers.empty();
    }

    // From `root` up its parents to the first object with a handler; that
    // object, or null when none took it.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<T> functor) {
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent()) chain.emplace_back(t->gameObject());
        for (const Ref<GameObject>& go : chain) {
            if (go && Execute<T>(go.get(), eventData, functor)) return go.get();
        }
        return nullptr;
    }

    template <class T>
    static bool CanHandleEvent(GameObject* go) {
        std::vector<Ref<Component>> handlers;
        GetEventList<T>(go, handlers);
        return !handlers.empty();
    }

    // The object, from `root` up, that would take the event.
    template <class T>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent()) {
            if (CanHandleEvent<T>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

    // Throws std::invalid_argument when the record is not of that kind.
    static PointerEventData& Pointer(BaseEventData& d);
    static AxisEventData& Axis(BaseEventData& d);

private:
    static bool ShouldSend(Component* c) {
        auto* b = dynamic_cast<Behaviour*>(c);
        return b ? b->isActiveAndEnabled() : (c->gameObject() && c->gameObject()->activeInHierarchy());
    }

    template <class T>
    static void GetEventList(GameObject* go, std::vector<Ref<Component>>& out) {
        if (!go || !go->activeInHierarchy()) return;
        for (T* handler : go->GetComponents<T>()) {
            auto* c = dynamic_cast<Component*>(handler);
            if (c && ShouldSend(c)) out.emplace_back(c);
        }
    }
};

}  // namespace Engine
