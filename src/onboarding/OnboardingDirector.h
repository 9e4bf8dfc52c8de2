#pragma once
// Runs the first-run onboarding flow. The flow itself (its stages and steps)
// is data given to the director; what start-up relies on is StartOnboarding.

#include <functional>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class OnboardingDirector : public Singleton<OnboardingDirector> {
public:
    // The flow: a task that reads the director's configuration and ends when
    // the flow is over. None: no flow is configured.
    using Flow = std::function<Engine::Coroutine(OnboardingDirector&)>;

    Flow flow;
    // Entries the flow reads; StartOnboarding sets "FIRST_LOAD".
    nlohmann::json configuration = nlohmann::json::object();

    // A task: cancels a running stage and waits for its end, waits until no
    // experience is loading or the preferences are ready, then runs the flow
    // with "FIRST_LOAD" = !skipFirstOpenSteps and ends with it.
    Engine::Coroutine StartOnboarding(bool skipFirstOpenSteps);
    bool stageRunning() const { return static_cast<bool>(m_stage); }

private:
    Engine::CoroutineHandle m_stage;
};

}  // namespace Zorvik
