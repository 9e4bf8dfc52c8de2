#pragma once
// A step entry of a flow's stage, as the flow asset gives it: the step kind,
// the trigger of a monitoring stage, the UI template cloned for the step and
// its configuration pairs.

#include <memory>
#include <string>
#include <vector>

#include "onboarding/IOnboardingStageStep.h"
#include "onboarding/StageStep.h"
#include "platform/engine/Asset.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Template.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

// One configuration pair: a key and an engine object (a template, sprite, asset).
struct StepConfigItem {
    std::string key;
    std::shared_ptr<Engine::Asset> value;
};

struct OnboardingStepConfig {
    std::string name;
    StageStep step = StageStep::StartupChecks;
    // Monitoring stages: the bubble UI event, name and type, that loads the step.
    std::string triggerEvent;
    BubbleNode2::UIEvent::UIEventType triggerEventType = BubbleNode2::UIEvent::UIEventType::Layout;
    // Carried in the data; each step class checks its own flags.
    std::string completionKey;
    std::shared_ptr<Engine::Template> UI;
    std::vector<StepConfigItem> config;
    // Skipped when the run configuration's "FIRST_LOAD" is false.
    bool FirstTimeOnly = false;

    // A new dictionary: the configuration pairs in order, then every entry of
    // merge (when given). Entries are added, never replaced: a key of merge
    // that a pair already holds keeps the pair's value and logs a warning
    // (the flow asset refuses pairs that repeat each other or "FIRST_LOAD").
    OnboardingDictionary GetConfigDictionary(const OnboardingDictionary* merge) const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::StepConfigItem> {
    static constexpr auto members = std::tuple{RecordMember{"key", &Zorvik::StepConfigItem::key},
                                               RecordMember{"value", &Zorvik::StepConfigItem::value}};
};

template <>
struct Engine::FieldRecord<Zorvik::OnboardingStepConfig> {
    using C = Zorvik::OnboardingStepConfig;
    static constexpr auto members =
        std::tuple{RecordMember{"name", &C::name},
                   RecordMember{"step", &C::step},
                   RecordMember{"triggerEvent", &C::triggerEvent},
                   RecordMember{"triggerEventType", &C::triggerEventType},
                   RecordMember{"completionKey", &C::completionKey},
                   RecordMember{"UI", &C::UI},
                   RecordMember{"config", &C::config},
                   RecordMember{"FirstTimeOnly", &C::FirstTimeOnly}};
};
