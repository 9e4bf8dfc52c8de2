/*
 * Hands the tour to the controller singleton: StartTour needs an instance, so the step waits for
 * one, then ends without awaiting the tour.
 */
#include "onboarding/OnboardedTourStep.h"

#include "onboarding/OnboardedTourController.h"

namespace Zorvik {

void OnboardedTourStep::Configure(const OnboardingDictionary&) {}

Engine::Coroutine OnboardedTourStep::Execute() {
    auto controller = Engine::WaitUntil([] { return OnboardedTourController::exists(); });
    co_await controller;
    OnboardedTourController::instance()->StartTour();
    End();
}

}  // namespace Zorvik
