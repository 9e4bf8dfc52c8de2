/*
 * Checks the completed query against a table of profile states, and that a state change sent with
 * no handlers logs no errors. Each row builds its own harness and, where needed, its own profile.
 */
#include "onboarding/Onboarding.h"

#include <gtest/gtest.h>

#include <optional>

#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(Onboarding, IsCompletedOnlyForALoadedProfileWhoseFlagIsTrue) {
    struct Case {
        const char* what;
        bool manager;
        std::optional<nlohmann::json> document;
        bool completed;
    };
    // Only a boolean true under completed counts. The number 1 is not converted, and the list
    // ["onboarding"] does not count although it names the flag.
    const Case cases[] = {
        {"no profile manager", false, std::nullopt, false},
        {"a document not loaded yet", true, std::nullopt, false},
        {"no completed list", true, nlohmann::json{{"name", "Ada"}}, false},
        {"a completed list that is no object", true, nlohmann::json{{"completed", {"onboarding"}}}, false},
        {"the flag false", true, nlohmann::json{{"completed", {{"onboarding", false}}}}, false},
        {"the flag as a number", true, nlohmann::json{{"completed", {{"onboarding", 1}}}}, false},
        {"other flags only", true, nlohmann::json{{"completed", {{"avatar_2", true}}}}, false},
        {"the flag true", true, nlohmann::json{{"completed", {{"onboarding", true}}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorvikTest::RuntimeHarness h;
        // Without a manager no component is created and the row's document goes unused;
        // std::nullopt with a manager means it has not loaded.
        if (c.manager) Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>()->profile = c.document;
        EXPECT_EQ(Zorvik::Onboarding::IsCompleted(), c.completed);
        // Malformed or absent data must give false quietly, not through a logged error.
        h.ExpectNoErrors();
    }
}

TEST(Onboarding, AStateChangeWithoutHandlersDoesNothing) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndOnboarding));
    h.ExpectNoErrors();
}

}  // namespace
