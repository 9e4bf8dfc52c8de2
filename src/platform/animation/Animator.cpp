#include "platform/animation/Animator.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Engine::Animator, "Engine.Animator");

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

}  // namespace Engine
