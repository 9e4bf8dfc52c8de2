/*
 * Turns each analytics call into one log line and remembers the last user id, the only state it
 * adds.
 */
#include "backend/GAProvider.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GAProvider, "Zorvik.GAProvider");

namespace Zorvik {

void GAProvider::Awake() { Engine::Debug::Log("GAProvider: no Google Analytics tracker in this build, calls are logged only"); }

void GAProvider::LogScreen(const std::string& screen) { Engine::Debug::Log("GA screen " + screen); }

void GAProvider::LogEvent(const std::string& category, const std::string& action,
                          const std::optional<std::string>& label, std::int64_t value) {
    // A missing label is written as "-" so that its place in the line stays filled: "room",
    // "join", no label and 3 give "GA event room join - 3".
    Engine::Debug::Log("GA event " + category + " " + action + " " + label.value_or("-") + " " +
                       std::to_string(value));
}

void GAProvider::Dispose() { Engine::Debug::Log("GA dispose"); }

void GAProvider::SetUserIDOverride(const std::string& userId) {
    m_userId = userId;
    Engine::Debug::Log("GA user " + userId);
}

}  // namespace Zorvik
