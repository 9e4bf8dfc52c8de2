/*
 * Lets one button hand selection from one gesture component to the other. Start looks both up
 * once, onSwitch disables the one that is on and enables its counterpart, and Update writes the
 * current choice into the child label on each call.
 */
#include "avatar/live/SwitchGestures.h"

#include <typeindex>

#include "avatar/live/HeadGestures.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SwitchGestures, "Zorvik.SwitchGestures");

namespace Zorvik {

namespace {

BaseComponent* FindByTypeName(const char* name) {
    const Engine::ComponentType* type = Engine::ComponentRegistry::Find(name);
    if (!type) return nullptr;
    // The dynamic type must equal the registered one, so an instance of a derived class does not
    // match.
    for (BaseComponent* c : Engine::Object::FindObjectsOfType<BaseComponent>(true))
        if (std::type_index(typeid(*c)) == type->type) return c;
    return nullptr;
}

bool IsOn(const Engine::Behaviour* b) { return b && b->enabled(); }

}  // namespace

void SwitchGestures::Start() {
    if (HeadGestures::exists()) headGestures = Engine::Ref<HeadGestures>(HeadGestures::instance());
    twistSelect = Engine::Ref<BaseComponent>(FindByTypeName(c_twist_select_type));
}

void SwitchGestures::onSwitch() {
    HeadGestures* head = headGestures.get();
    BaseComponent* twist = twistSelect.get();
    // With neither on, a press changes nothing.
    if (IsOn(head)) {
        head->SetEnabled(false);
        if (twist) twist->SetEnabled(true);
    } else if (IsOn(twist)) {
        twist->SetEnabled(false);
        if (head) head->SetEnabled(true);
    }
}

void SwitchGestures::Update() {
    Engine::Text* label = GetComponentInChildren<Engine::Text>(true);
    if (!label) return;
    label->text = "Switch Update";
    if (IsOn(headGestures.get())) label->text = "head";
    // Written last, so twist is shown when both are on.
    if (IsOn(twistSelect.get())) label->text = "twist";
}

}  // namespace Zorvik
