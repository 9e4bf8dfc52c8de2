#pragma once
// The onboarding flow: its stages in run order, read from an ".asset"
// resource of type "Zorvik.OnboardingFlow":
//
//   {"type": "Zorvik.OnboardingFlow", "stages": [
//     {"name": "Welcome", "completionKey": "onboarding", "stageType": 0,
//      "stageSteps": [{"name": "Hello", "step": 1, "UI": {"resource": "UI/Hello"},
//                      "config": [{"key": "ICON", "value": {"resource": "UI/Icon"}}]}]},
//     {"name": "Menus", "stageType": 1,
//      "stageSteps": [{"name": "Theatres", "step": 29, "triggerEvent": "MENU_THEATRES",
//                      "triggerEventType": 0}]}]}
//
// Kinds (step) and types (stageType, triggerEventType) are numbers. The
// reader refuses the whole flow, naming the stage and the entry, when an
// entry's configuration pairs repeat a key or use "FIRST_LOAD" (the run
// configuration's key), when two entries of a monitoring stage share a
// trigger event, or when a kind or type is out of range: no flow runs half-built.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "onboarding/OnboardingStage.h"
#include "platform/engine/Asset.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class OnboardingFlow : public Engine::Asset {
public:
    explicit OnboardingFlow(std::string name = "OnboardingFlow") : Engine::Asset(std::move(name)) {}

    std::vector<OnboardingStage> stages;

    // Reads and checks a flow; throws Engine::FieldFormatError naming what breaks the rules.
    static std::shared_ptr<OnboardingFlow> Read(const std::string& name, const nlohmann::json& data,
                                                Engine::FieldReadContext& ctx);
    // Makes ".asset" files of the type load as flows.
    static void RegisterAssetFiles();
};

}  // namespace Zorvik
