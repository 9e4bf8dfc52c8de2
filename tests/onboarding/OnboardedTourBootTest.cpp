// The tour as the app ships it: the first scene loaded as the app loads it
// (splash, boot and its system templates) places the tour controller for the
// whole run, and each of its stops names an experience of this build with a
// flag of its own and a question the user can read.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "onboarding/OnboardedTourController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "startup/Boot.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

TEST(OnboardedTourBoot, TheAppsBootPlacesTheControllerWithStopsForExperiencesThisBuildHas) {
    ZorvikTest::RuntimeHarness h;
    Engine::SceneManager::LoadScene("Main");
    ASSERT_TRUE(h.RunUntil([] { return Boot::isBooted(); }, 60 * 10));
    h.StepFrames(2);
    ASSERT_TRUE(OnboardedTourController::exists());
    OnboardedTourController* tour = OnboardedTourController::instance();
    EXPECT_EQ(tour->gameObject()->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene())
        << "kept across experience loads";
    EXPECT_EQ(tour->currentTourStopIndex, -1);
    EXPECT_FALSE(tour->currentTour) << "idle until the flow starts it";
    ASSERT_FALSE(tour->stops.empty());

    // The registry as a user with every feature the stops ask for sees it.
    std::set<Feature> features{Feature::Configured};
    for (const TourStop& stop : tour->stops) features.insert(stop.requiredFeatures.begin(), stop.requiredFeatures.end());
    Features* granted = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(go);
        granted = go->AddComponent<Features>();
    });
    granted->enabledFeatures = features;
    ASSERT_TRUE(ExperienceLibrary::exists());
    ExperienceLibrary* library = ExperienceLibrary::instance();
    library->LoadAllExperiences();

    std::set<std::string> flags;
    int pictures = 0;
    for (const TourStop& stop : tour->stops) {
        SCOPED_TRACE(stop.name);
        EXPECT_TRUE(library->staticExperiences->Contains(stop.experienceID)) << stop.experienceID;
        EXPECT_TRUE(Engine::Resources::LoadJson("scenes/" + stop.experienceID)) << "its scene ships";
        EXPECT_NE(stop.experienceID, ExperienceLibrary::DEFAULT_EXPERIENCE_ID) << "the tour starts there";
        EXPECT_FALSE(stop.userCompletionFlag.empty());
        EXPECT_TRUE(flags.insert(stop.userCompletionFlag).second) << "a flag of its own";
        EXPECT_FALSE(LocalString::Get(stop.confirmationDialogText).value_or("").empty());
        pictures += stop.confirmationDialogImage != nullptr;
    }
    EXPECT_EQ(pictures, 1) << "one stop asks with a picture, and its sprite resolved";
}

}  // namespace
