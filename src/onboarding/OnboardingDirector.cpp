#include "onboarding/OnboardingDirector.h"

#include "experiences/ExperienceLibrary.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/ComponentRegistry.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete

ZORVIK_REGISTER_COMPONENT(Zorvik::OnboardingDirector, "Zorvik.OnboardingDirector");

namespace Zorvik {

Engine::Coroutine OnboardingDirector::StartOnboarding(bool skipFirstOpenSteps) {
    if (m_stage) {
        StopCoroutine(m_stage);
        co_await Engine::WaitWhile([this] { return static_cast<bool>(m_stage); });
    }
    co_await Engine::WaitUntil([] {
        const bool loading = ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading();
        return !loading || DBPrefs::ready();
    });
    if (!flow) co_return;
    configuration["FIRST_LOAD"] = !skipFirstOpenSteps;
    const Engine::CoroutineHandle stage = StartCoroutine(flow(*this));
    m_stage = stage;
    Onboarding::SetState(Onboarding::OnboardingState::StartedOnboarding);
    if (stage) co_await stage;
    // A later StartOnboarding may have replaced this stage with its own.
    if (m_stage == stage) {
        m_stage = {};
        Onboarding::SetState(Onboarding::OnboardingState::EndOnboarding);
    }
}

}  // namespace Zorvik
