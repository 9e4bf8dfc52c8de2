#pragma once
// The state in which the system menu allows its ball, as a signed-in user
// past onboarding has it: a loaded profile with "onboarding" completed
// (added when there is none) and the virtual reality set up and active.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "platform/engine/GameObject.h"
#include "support/RealityScript.h"

namespace ZorvikTest {

inline Zorvik::Profile* AllowMenuBall(const std::vector<std::string>& alsoCompleted = {}) {
    Zorvik::Profile* profile = Zorvik::Profile::exists()
                                   ? Zorvik::Profile::instance()
                                   : Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    if (!profile->profile) profile->profile = nlohmann::json::object();
    (*profile->profile)["completed"]["onboarding"] = true;
    for (const std::string& flag : alsoCompleted) (*profile->profile)["completed"][flag] = true;
    SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    SetTargetReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    return profile;
}

}  // namespace ZorvikTest
