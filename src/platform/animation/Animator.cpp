#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Engine::Animator, "Engine.Animator", Engine::Field("triggers", &Engine::Animator::triggers));

namespace Engine {

Animator::~Animator() = default;

void Animator::AddParameter(const std::string& name, float defaultValue) { m_floats.try_emplace(name, defaultValue); }

bool Animator::HasParameter(const std::string& name) const { return m_floats.contains(name); }

void Animator::SetFloat(const std::string& name, float value) {
    const auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        Debug::LogWarning("Parameter '" + name + "' does not exist.");
        return;
    }
    it->second = value;
}

float Animator::GetFloat(const std::string& name) const {
    const auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        Debug::LogWarning("Parameter '" + name + "' does not exist.");
        return 0.0f;
    }
    return it->second;
}

bool Animator::HasTrigger(const std::string& name) const {
    if (std::find(triggers.begin(), triggers.end(), name) != triggers.end()) return true;
    Debug::LogWarning("Trigger '" + name + "' does not exist.");
    return false;
}

void Animator::SetTrigger(const std::string& name) {
    if (!HasTrigger(name)) return;
    m_setTriggers.insert(name);
    m_lastTrigger = name;
}

void Animator::ResetTrigger(const std::string& name) {
    if (HasTrigger(name)) m_setTriggers.erase(name);
}

bool Animator::IsTriggerSet(const std::string& name) const { return m_setTriggers.contains(name); }

}  // namespace Engine
