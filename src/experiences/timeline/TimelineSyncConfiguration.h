#pragma once
// Chooses, before its show's synchroniser starts, which set of timelines
// applies to this build and this user: the first non-default configuration
// that passes, else the first default one with requirements that passes,
// else the first default one without requirements. The synchroniser keeps
// its own names when none applies, and is let go in any case.

#include <vector>

#include "experiences/timeline/TSConfig.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class TimelineSync;

class TimelineSyncConfiguration : public BaseComponent {
public:
    Engine::Ref<TimelineSync> TimelineSynchroniser;
    std::vector<TSConfig> Configurations;

    const TSConfig* GetApplicableConfiguration() const;

    void Awake() override;
    void Start() override;
};

}  // namespace Zorvik
