/*
 * Forwards name, tag and transform to the owning game object, with fallbacks for a component that
 * has none, as during its constructor.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const noexcept { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const { return m_gameObject ? m_gameObject->name() : Object::name(); }

void Component::SetName(std::string name) {
    if (m_gameObject)
        m_gameObject->SetName(std::move(name));
    else
        Object::SetName(std::move(name));
}

const std::string& Component::tag() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string untagged = "Untagged";
    return m_gameObject ? m_gameObject->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

}  // namespace Engine
