/*
 * Turns a flow's JSON into stages and vets them before handing the flow out. Read fills the stages
 * through AssetFiles, then Check goes through each and throws at the first broken rule, so a flow
 * is returned only when all its stages pass. RegisterAssetFiles ties the type name to ReadAsset,
 * which returns the same result as a plain asset.
 */
#include "onboarding/OnboardingFlow.h"

#include <set>

#include "foundation/AssetFiles.h"

namespace Zorvik {

namespace {

std::string Where(const OnboardingStage& stage, const OnboardingStepConfig& entry) {
    return "stage " + stage.name + ", step " + entry.name + ": ";
}

void Check(const OnboardingStage& stage) {
    // An enum can hold a number that none of its names stands for, so the checks compare raw
    // integers.
    const auto type = static_cast<std::int32_t>(stage.stageType);
    if (type != static_cast<std::int32_t>(OnboardingStageType::Sequential) &&
        type != static_cast<std::int32_t>(OnboardingStageType::Active))
        throw Engine::FieldFormatError("stage " + stage.name + ": unknown stage type " + std::to_string(type));
    // Spans the whole stage, while keys below starts afresh for each entry: two entries may both
    // set ICON, but one entry may not set it twice.
    std::set<std::string> triggers;
    for (const OnboardingStepConfig& entry : stage.stageSteps) {
        const auto kind = static_cast<std::int32_t>(entry.step);
        if (kind < 0 || kind >= kStageStepCount)
            throw Engine::FieldFormatError(Where(stage, entry) + "unknown step kind " + std::to_string(kind));
        const auto eventType = static_cast<std::int32_t>(entry.triggerEventType);
        if (eventType != 0 && eventType != 1)
            throw Engine::FieldFormatError(Where(stage, entry) + "unknown trigger event type " +
                                           std::to_string(eventType));
        std::set<std::string> keys;
        for (const StepConfigItem& item : entry.config) {
            if (item.key == "FIRST_LOAD")
                throw Engine::FieldFormatError(Where(stage, entry) + "configuration key FIRST_LOAD belongs to the run");
            if (!keys.insert(item.key).second)
                throw Engine::FieldFormatError(Where(stage, entry) + "repeated configuration key " + item.key);
        }
        // Only the event name counts: two entries on MENU_THEATRES with event types 0 and 1 still
        // clash. In a sequential stage the test stops before the insert, so repeats pass.
        if (stage.stageType == OnboardingStageType::Active && !triggers.insert(entry.triggerEvent).second)
            throw Engine::FieldFormatError(Where(stage, entry) + "a second entry on trigger " + entry.triggerEvent);
    }
}

std::shared_ptr<Engine::Asset> ReadAsset(const std::string& name, const nlohmann::json& data,
                                         Engine::FieldReadContext& ctx) {
    return OnboardingFlow::Read(name, data, ctx);
}

}  // namespace

std::shared_ptr<OnboardingFlow> OnboardingFlow::Read(const std::string& name, const nlohmann::json& data,
                                                     Engine::FieldReadContext& ctx) {
    auto flow = std::make_shared<OnboardingFlow>(name);
    AssetFiles::Member(data, "stages", flow->stages, ctx);
    for (const OnboardingStage& stage : flow->stages) Check(stage);
    return flow;
}

void OnboardingFlow::RegisterAssetFiles() { AssetFiles::Register("Zorvik.OnboardingFlow", &ReadAsset); }

}  // namespace Zorvik
