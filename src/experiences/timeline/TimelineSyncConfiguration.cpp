/*
 * Awake holds the synchroniser back, and Start hands it the chosen timeline names before releasing
 * it. The order matters because the synchroniser resolves its names only once, after the hold
 * ends.
 */
#include "experiences/timeline/TimelineSyncConfiguration.h"

#include "experiences/timeline/TimelineSync.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TimelineSyncConfiguration, "Zorvik.TimelineSyncConfiguration",
                          Engine::Field("TimelineSynchroniser", &Zorvik::TimelineSyncConfiguration::TimelineSynchroniser),
                          Engine::Field("Configurations", &Zorvik::TimelineSyncConfiguration::Configurations));

namespace Zorvik {

// List order decides only within a pass: a default without requirements loses to a passing
// non-default listed after it. The result points into Configurations, so it is valid only while
// that list is unchanged.
const TSConfig* TimelineSyncConfiguration::GetApplicableConfiguration() const {
    for (const TSConfig& c : Configurations)
        if (!c.IsDefaultConfiguration && c.Evaluate()) return &c;
    for (const TSConfig& c : Configurations)
        if (c.IsDefaultConfiguration && c.HasRequirements() && c.Evaluate()) return &c;
    for (const TSConfig& c : Configurations)
        if (c.IsDefaultConfiguration && !c.HasRequirements()) return &c;
    return nullptr;
}

void TimelineSyncConfiguration::Awake() {
    DelayStartExt::DelayStartForSceneLoad(this);
    if (!TimelineSynchroniser)
        TimelineSynchroniser = Engine::Ref<TimelineSync>(gameObject()->GetComponent<TimelineSync>());
    if (TimelineSynchroniser) {
        // The flag makes the synchroniser's start-up coroutine wait even if it has already begun.
        TimelineSynchroniser->heldForConfiguration = true;
        TimelineSynchroniser->SetEnabled(false);
    }
}

void TimelineSyncConfiguration::Start() {
    if (!TimelineSynchroniser) return;
    // The names must be in place before the flag is cleared.
    if (const TSConfig* chosen = GetApplicableConfiguration()) TimelineSynchroniser->timelineNames = chosen->TimelineNames;
    TimelineSynchroniser->heldForConfiguration = false;
    TimelineSynchroniser->SetEnabled(true);
}

}  // namespace Zorvik
