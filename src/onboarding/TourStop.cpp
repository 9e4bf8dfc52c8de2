/*
 * Decides whether a stop is still open: Complete sets the same profile flag that NotYetComplete
 * reads, so a completed stop fails later evaluations.
 */
#include "onboarding/TourStop.h"

#include <algorithm>

#include "backend/Profile.h"

namespace Zorvik {

bool TourStop::Evaluate() const { return HasAllFeatures() && NotYetComplete(); }

bool TourStop::HasAllFeatures() const {
    return std::all_of(requiredFeatures.begin(), requiredFeatures.end(),
                       [](Feature f) { return Features::IsEnabled(f); });
}

bool TourStop::NotYetComplete() const {
    if (userCompletionFlag.empty()) return false;
    if (!Profile::exists()) return true;
    return !Profile::instance()->HasCompleted(userCompletionFlag);
}

void TourStop::Complete() const {
    // Without a profile nothing is recorded, and the stop stays open.
    if (userCompletionFlag.empty() || !Profile::exists()) return;
    Profile::instance()->SetCompleted(userCompletionFlag);
}

}  // namespace Zorvik
