/*
 * Builds the dictionary a step is initialised with. The entry's own pairs go in first, so emplace
 * refuses a later duplicate: with "a" in both, the pair's value stays and a warning names the key.
 */
#include "onboarding/OnboardingStepConfig.h"

#include "platform/engine/Debug.h"

namespace Zorvik {

OnboardingDictionary OnboardingStepConfig::GetConfigDictionary(const OnboardingDictionary* merge) const {
    OnboardingDictionary out;
    for (const StepConfigItem& item : config) out.emplace(item.key, item.value);
    if (merge)
        for (const auto& [key, value] : *merge)
            if (!out.emplace(key, value).second)
                Engine::Debug::LogWarning("Onboarding: step " + name + " keeps its configuration pair " + key +
                                          " over the value handed on");
    return out;
}

}  // namespace Zorvik
