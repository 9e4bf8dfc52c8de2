#include "foundation/BaseComponent.h"

namespace Zorvik {

namespace {

using Engine::GameObject;
using Engine::Transform;

GameObject* ChildNamed(const Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (child->name() == name) return child;
    }
    return nullptr;
}

GameObject* ChildNamedRecurse(const Transform* t, std::string_view name) {
    for (int i = 0; i < t->childCount(); ++i) {
        const Transform* child = t->GetChild(i);
        if (child->gameObject()->name() == name) return child->gameObject();
        if (GameObject* found = ChildNamedRecurse(child, name)) return found;
    }
    return nullptr;
}

void ChildrenRecurse(const Transform* t, std::vector<Transform*>& out) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        out.push_back(child);
        ChildrenRecurse(child, out);
    }
}

// Primary weight of a byte: punctuation and spaces, then digits, then letters
// (case folded), then everything else (non-ASCII), each group in byte order.
int Weight(unsigned char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return 300 + (c - 'a');
    if (c >= '0' && c <= '9') return 200 + (c - '0');
    if (c < 0x80) return c;
    return 400 + c;
}

}  // namespace

GameObject* BaseComponent::GetChildNamed(std::string_view name) const { return ChildNamed(transform(), name); }

GameObject* BaseComponent::GetChildNamed(std::string_view name, const Engine::Ref<GameObject>& obj) {
    return obj ? ChildNamed(obj->transform(), name) : nullptr;
}

GameObject* BaseComponent::GetChildNamedRecurse(const Engine::Ref<GameObject>& obj, std::string_view name) {
    return obj ? ChildNamedRecurse(obj->transform(), name) : nullptr;
}

std::vector<Transform*> BaseComponent::GetChildrenRecurse() const { return GetChildrenRecurse(transform()); }

std::vector<Transform*> BaseComponent::GetChildrenRecurse(const Engine::Ref<Transform>& node) {
    std::vector<Transform*> out;
    if (node) ChildrenRecurse(node.get(), out);
    return out;
}

std::string BaseComponent::QualifiedName() const { return QualifiedName(gameObject()); }

std::string BaseComponent::QualifiedName(const Engine::Ref<GameObject>& obj) {
    if (!obj) return {};
    std::vector<const Transform*> chain;
    for (const Transform* t = obj->transform(); t; t = t->parent()) chain.push_back(t);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->gameObject()->name();
    }
    return out;
}

int BaseComponent::CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = Weight(static_cast<unsigned char>(a[i])) - Weight(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal but for case: lower case first.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
    return 0;
}

std::string BaseComponent::Describe(const Engine::Component* component) {
    if (!component) return "null";
    return component->gameObject()->name() + " (" + Engine::DottedTypeName(typeid(*component)) + ")";
}

void BaseComponent::WarnCorrupt(const std::string& typeName, std::size_t index, const Engine::Component* previous) {
    std::string message = "Behaviour " + typeName + " " + std::to_string(index) + " is corrupt.";
    if (index > 0 && previous) message += "Previous behaviour " + Describe(previous);
    Engine::Debug::LogWarning(message);
}

}  // namespace Zorvik
