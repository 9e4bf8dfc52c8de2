// The guided tour in one client's world: the experience registry with its
// real loads between small fixture experiences ("Lounge" at the start,
// "Beach", "Cave", "Hall"), the system menu's dialog host, a loaded profile
// and the features document's set. Questions are answered by selecting the
// dialog's button bubbles, as a user's tap does.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "backend/Profile.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "onboarding/OnboardedTourController.h"
#include "onboarding/OnboardedTourStep.h"
#include "onboarding/OnboardingDirector.h"
#include "onboarding/TourStop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/DialogAnswers.h"

using namespace Zorvik;

namespace {

using Ids = std::vector<std::string>;

// What the text of each fixture stop asks.
LocalizedStrings QuestionFor(const std::string& id) {
    // Only Beach and Cave have a question of their own. Hall and Lounge both fall through to the
    // library text, so a search by text cannot tell those two apart, and tests wait for them only
    // where one of them can be on offer.
    if (id == "Beach") return LocalizedStrings::Experiences_Beach_description;
    if (id == "Cave") return LocalizedStrings::Experiences_Cave_description;
    return LocalizedStrings::Experiences_Library_description;
}
// An id without a string reads as empty text here, the same text that a picture dialog shows.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// The flag is always "tour_" plus the id, which is the form TourWorld::Completed looks up. A
// fixture stop that changes its flag by hand can no longer be asked about through that helper.
TourStop Stop(const std::string& id, std::vector<Feature> features = {}, bool confirm = true) {
    TourStop s;
    s.name = id + " stop";
    s.experienceID = id;
    s.userCompletionFlag = "tour_" + id;
    s.requiredFeatures = std::move(features);
    s.requireConfirmation = confirm;
    s.confirmationDialogText = QuestionFor(id);
    return s;
}

// One client's world with the tour controller, a loaded profile and a feature set in place before
// the test body starts. The constructor leaves the tour idle, so each test calls StartTour itself.
struct TourWorld {
    // The completed list holds whole flags such as "tour_Beach", while Completed below takes the
    // bare id "Beach" and adds the prefix.
    explicit TourWorld(std::vector<TourStop> stops, std::set<Feature> enabled = {}, Ids completed = {}) {
        enabled.insert(Feature::Configured);
        world.h.Build([&] {
            ZorvikTest::AddDialogHost();
            auto* backend = Engine::GameObject::Create("Backend");
            Engine::Object::DontDestroyOnLoad(backend);
            profile = backend->AddComponent<Profile>();
            // The empty "completed" object has to be there before the loop below, because at()
            // throws on a missing key.
            profile->profile = nlohmann::json{{"completed", nlohmann::json::object()}};
            for (const auto& flag : completed) profile->profile->at("completed")[flag] = true;
            features = backend->AddComponent<Features>();
            auto* tourObject = Engine::GameObject::Create("OnboardedTour");
            Engine::Object::DontDestroyOnLoad(tourObject);
            tour = tourObject->AddComponent<OnboardedTourController>();
            // The stops are moved out of the parameter, so nothing after this line may read it.
            tour->stops = std::move(stops);
        });
        // Set once it has woken, as the features document's delivery does.
        features->enabledFeatures = enabled;
        world.h.StepFrames(2);
        // Drops what start-up logged, so log expectations in a test see only what the tour did
        // afterwards.
        world.h.ClearLog();
    }

    ZorvikTest::RuntimeHarness& h() { return world.h; }
    ExperienceLibrary* library() { return world.library; }
    void Settle() { world.Settle(); }
    bool Completed(const std::string& id) { return profile->HasCompleted("tour_" + id); }
    // Gives the chosen stops by id, in tour order. No tour and a tour without stops both come back
    // as an empty list.
    Ids Tour() const {
        Ids ids;
        if (tour->currentTour)
            for (const auto& s : *tour->currentTour) ids.push_back(s.experienceID);
        return ids;
    }
    // Waits for the tour's question about that stop.
    DialogBox* Question(const std::string& id) {
        // The predicate stores the dialog it finds, so the result is null when the limit of 30
        // runs out first. Callers check it before pressing a button.
        DialogBox* found = nullptr;
        h().RunUntil([&] { return (found = ZorvikTest::DialogWithText(Text(QuestionFor(id)))) != nullptr; }, 30);
        return found;
    }
    // Loads an experience as another part of the app would, and waits for it.
    void Visit(const std::string& id) {
        EXPECT_TRUE(library()->Load(id)) << id;
        Settle();
        EXPECT_EQ(library()->currentExperienceID, id);
    }

    // Declared first, so it is built before the constructor body uses it. The pointers below own
    // nothing and refer to components living inside this world.
    ZorvikTest::ExperienceWorld world{false};
    Profile* profile = nullptr;
    Features* features = nullptr;
    OnboardedTourController* tour = nullptr;
};

TEST(OnboardedTour, StopsLackingAFeatureOrSeenAlreadyAreLeftOutInOrder) {
    // This stop needs no feature, so only its empty flag can keep it out. It would show up as an
    // extra Hall in each expected tour below, even with nothing enabled.
    auto noFlag = Stop("Hall");
    noFlag.userCompletionFlag.clear();
    const std::vector<TourStop> stops = {Stop("Beach"), Stop("Cave", {Feature::Spectate}),
                                         Stop("Hall", {Feature::Spectate, Feature::Orbiq2}), noFlag, Stop("Lounge")};
    struct Case {
        const char* what;
        std::set<Feature> enabled;
        Ids completed;
        Ids tour;
    };
    // A stop needs all its features. With Spectate alone, Cave (Spectate) is in and Hall (Spectate
    // and Orbiq2) is out, which leaves Beach, Cave, Lounge. With both enabled and the Beach and
    // Lounge flags set, Cave and Hall remain in their listed order.
    const std::vector<Case> cases = {
        {"nothing enabled or seen", {}, {}, {"Beach", "Lounge"}},
        {"one of two features", {Feature::Spectate}, {}, {"Beach", "Cave", "Lounge"}},
        {"all features", {Feature::Spectate, Feature::Orbiq2}, {}, {"Beach", "Cave", "Hall", "Lounge"}},
        {"first and last seen", {Feature::Spectate, Feature::Orbiq2}, {"tour_Beach", "tour_Lounge"}, {"Cave", "Hall"}},
        {"every flag seen", {Feature::Spectate, Feature::Orbiq2}, {"tour_Beach", "tour_Cave", "tour_Hall", "tour_Lounge"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, since flags and the chosen tour would otherwise carry over.
        TourWorld w(stops, c.enabled, c.completed);
        w.tour->StartTour();
        EXPECT_EQ(w.Tour(), c.tour);
        // Gives a dialog time to appear, so that finding none for the empty tour means something.
        w.h().StepFrames(3);
        if (c.tour.empty()) {
            EXPECT_TRUE(ZorvikTest::OpenDialogs().empty()) << "no stop, nothing offered";
            EXPECT_EQ(w.tour->currentTourStopIndex, -1);
        } else {
            EXPECT_TRUE(w.Question(c.tour.front())) << "the first chosen stop is offered";
        }
    }
}

TEST(OnboardedTour, AStopWithoutConfirmationLoadsWithoutADialog) {
    TourWorld w({Stop("Beach", {}, false), Stop("Cave")});
    w.tour->StartTour();
    bool dialogSeen = false;
    w.h().RunUntil([&] {
        // Looked at on every poll, because a dialog that opened and closed again before the load
        // ended would be missed by a single check afterwards.
        dialogSeen = dialogSeen || !ZorvikTest::OpenDialogs().empty();
        return w.library()->currentExperienceID == "Beach" && !w.library()->IsLoading();
    }, ZorvikTest::ExperienceWorld::kLoadFrames);
    EXPECT_EQ(w.library()->currentExperienceID, "Beach");
    EXPECT_FALSE(dialogSeen);
    w.h().ExpectLogged("Tour stop 0 - Loading Experience ID: Beach");
    EXPECT_TRUE(w.Completed("Beach")) << "marked as its load began";
    EXPECT_FALSE(w.Completed("Cave"));
}

TEST(OnboardedTour, NoMarksTheStopLoadsNothingAndALaterTourLeavesItOut) {
    TourWorld w({Stop("Beach"), Stop("Cave")});
    w.tour->StartTour();
    DialogBox* question = w.Question("Beach");
    ASSERT_TRUE(question);
    ASSERT_TRUE(ZorvikTest::PressDialog(question, DialogButtons::no));
    // A load or a second question that the answer wrongly set off would have time to show up in
    // these frames.
    w.h().StepFrames(30);
    w.h().ExpectLogged("Tour stop 0 - User opted out of Experience ID: Beach");
    w.h().ExpectNotLogged("Tour stop 0 - Loading Experience ID: Beach");
    EXPECT_TRUE(w.Completed("Beach"));
    EXPECT_FALSE(w.library()->IsLoading());
    EXPECT_EQ(w.library()->currentExperienceID, "Lounge");
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty()) << "the tour stays at the declined stop";
    EXPECT_EQ(w.tour->currentTourStopIndex, 0);

    // The new tour is chosen from the profile as it is now. Beach got its flag from the refusal,
    // so Cave becomes the first stop.
    w.tour->StartTour();
    EXPECT_EQ(w.Tour(), (Ids{"Cave"}));
    EXPECT_TRUE(w.Question("Cave"));
}

// Another screen taking the question away is no answer: the stop is neither
// marked nor loaded, and a later tour offers it again.
TEST(OnboardedTour, AQuestionClosedWithoutAnAnswerMarksAndLoadsNothing) {
    TourWorld w({Stop("Beach"), Stop("Cave")});
    w.tour->StartTour();
    DialogBox* question = w.Question("Beach");
    ASSERT_TRUE(question);
    // Closes the box without going through a button, which is what separates this case from
    // answering no.
    question->Close();
    w.h().StepFrames(30);
    EXPECT_FALSE(w.Completed("Beach"));
    EXPECT_FALSE(w.library()->IsLoading());
    EXPECT_EQ(w.library()->currentExperienceID, "Lounge");
    // The prefix covers both the loading line and the opted-out line, so neither outcome was
    // taken.
    EXPECT_FALSE(ZorvikTest::LoggedStarting(w.h(), "Tour stop"));
    w.tour->StartTour();
    EXPECT_EQ(w.Tour(), (Ids{"Beach", "Cave"}));
}

// Yes loads the stop; leaving it offers the next; leaving the last offers nothing.
TEST(OnboardedTour, LeavingEachStopOffersTheNextUntilTheLast) {
    TourWorld w({Stop("Beach"), Stop("Cave")});
    w.tour->StartTour();
    DialogBox* first = w.Question("Beach");
    ASSERT_TRUE(first);
    ASSERT_TRUE(ZorvikTest::PressDialog(first, DialogButtons::yes));
    // The load need not begin at the moment of the press. Waiting for its start first keeps Settle
    // from finding nothing under way and returning too early.
    w.h().RunUntil([&] { return w.library()->IsLoading(); }, 30);
    w.Settle();
    w.h().ExpectLogged("Tour stop 0 - Loading Experience ID: Beach");
    EXPECT_EQ(w.library()->currentExperienceID, "Beach");
    EXPECT_TRUE(w.Completed("Beach"));
    w.h().StepFrames(10);
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty()) << "arriving at a stop offers nothing";

    // The tour moves on when another experience replaces the stop, not when the stop has loaded.
    // Going back to Lounge takes the index from 0 to 1.
    w.Visit("Lounge");
    DialogBox* second = w.Question("Cave");
    ASSERT_TRUE(second) << "leaving the stop offers the next";
    EXPECT_EQ(w.tour->currentTourStopIndex, 1);
    ASSERT_TRUE(ZorvikTest::PressDialog(second, DialogButtons::yes));
    w.h().RunUntil([&] { return w.library()->IsLoading(); }, 30);
    w.Settle();
    EXPECT_EQ(w.library()->currentExperienceID, "Cave");
    EXPECT_TRUE(w.Completed("Cave"));

    // The lines of both earlier stops start with "Tour stop" too and would spoil the prefix check
    // below.
    w.h().ClearLog();
    w.Visit("Lounge");
    w.h().StepFrames(30);
    EXPECT_TRUE(ZorvikTest::OpenDialogs().empty()) << "leaving the last stop offers nothing";
    EXPECT_FALSE(ZorvikTest::LoggedStarting(w.h(), "Tour stop"));
    // The index stays on the last stop, 1 of 0 and 1, and does not run past the end of the tour.
    EXPECT_EQ(w.tour->currentTourStopIndex, 1);
}

// The user goes to the stop's experience by other means while its question
// is open: the stop counts as seen, and leaving it offers the next.
TEST(OnboardedTour, LoadingTheCurrentStopByAnyRouteMarksIt) {
    TourWorld w({Stop("Beach"), Stop("Cave"), Stop("Hall")});
    w.tour->StartTour();
    ASSERT_TRUE(w.Question("Beach"));
    // The current stop is Beach at index 0, so beginning to load Hall, the stop at index 2, must
    // leave Hall's flag alone.
    EXPECT_TRUE(w.library()->Load("Hall")) << "not the current stop";
    EXPECT_FALSE(w.Completed("Hall"));
    w.Settle();
    EXPECT_TRUE(w.library()->Load("Beach"));
    // Checked before any frame has passed, so the flag must be set while Load is still on the
    // stack.
    EXPECT_TRUE(w.Completed("Beach")) << "as soon as its load begins";
    w.Settle();
    EXPECT_FALSE(w.Completed("Cave"));

    w.Visit("Lounge");
    EXPECT_TRUE(w.Question("Cave"));
    EXPECT_FALSE(w.Completed("Hall")) << "an earlier visit of a later stop does not count";
}

TEST(OnboardedTour, AStopWithAPictureAsksWithAnImageDialog) {
    // The world starts without stops. Filling them in later works because StartTour chooses from
    // the list as it stands when called.
    TourWorld w({});
    auto picture = Engine::Resources::Load<Engine::Sprite>("UI/Menu/IconTheatres");
    ASSERT_TRUE(picture);
    auto stop = Stop("Beach");
    stop.confirmationDialogImage = picture;
    // An unusual spacing, so that finding it on the layout group below shows it came from this
    // stop and not from the dialog's own setup.
    stop.verticalLayoutSpacing = -37;
    stop.yOffset = 12;
    w.tour->stops = {stop};
    w.tour->StartTour();
    DialogBox* dialog = nullptr;
    // Looks for the latest dialog instead of using Question, which searches by text and would
    // never match a box whose text is empty.
    w.h().RunUntil([&] { return (dialog = ZorvikTest::LastDialog()) != nullptr; }, 30);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), "") << "the picture instead of the text";
    ASSERT_TRUE(dialog->dialogImage);
    EXPECT_EQ(dialog->dialogImage->sprite, picture);
    EXPECT_TRUE(dialog->dialogImage->gameObject()->activeSelf());
    ASSERT_TRUE(dialog->verticalLayoutGroup);
    EXPECT_FLOAT_EQ(dialog->verticalLayoutGroup->spacing, -37);
    ASSERT_TRUE(ZorvikTest::PressDialog(dialog, DialogButtons::yes));
    w.h().RunUntil([&] { return w.library()->IsLoading(); }, 30);
    w.Settle();
    EXPECT_EQ(w.library()->currentExperienceID, "Beach");
}

// The flow's tour step waits for the controller, starts its tour and ends
// without waiting for it.
TEST(OnboardedTour, TheTourStepStartsTheControllersTourAndEnds) {
    // FindStep gives back something to call with a game object, which adds the step there. It is
    // empty for a kind without a step, so it is checked before the call below.
    ASSERT_TRUE(OnboardingDirector::FindStep(StageStep::Tour));
    ZorvikTest::RuntimeHarness h;
    Profile* profile = nullptr;
    AbstractOnboardingStageStep* step = nullptr;
    h.Build([&] {
        // The profile component exists but has no document yet, and that is the state which later
        // holds the tour back.
        profile = Engine::GameObject::Create("Profile")->AddComponent<Profile>();
        auto* flow = Engine::GameObject::Create("Onboarding");
        step = OnboardingDirector::FindStep(StageStep::Tour)(*flow);
    });
    ASSERT_TRUE(dynamic_cast<OnboardedTourStep*>(step));
    // Init comes before StartStep, as the step is made here by hand and no director does it.
    step->Init(nullptr, {});
    step->StartStep();
    h.StepFrames(5);
    EXPECT_FALSE(step->Complete()) << "no controller yet";

    OnboardedTourController* tour = nullptr;
    h.Build([&] {
        tour = Engine::GameObject::Create("OnboardedTour")->AddComponent<OnboardedTourController>();
        tour->stops = {Stop("Beach"), Stop("Cave")};
    });
    EXPECT_TRUE(h.RunUntil([&] { return step->Complete(); }, 10));
    // The two stops are already chosen although the profile is still missing. Only the offer of
    // the first one waits.
    ASSERT_TRUE(tour->currentTour);
    EXPECT_EQ(tour->currentTour->size(), 2u);
    h.StepFrames(5);
    EXPECT_EQ(tour->currentTourStopIndex, -1) << "the tour waits for the profile to load, not the step";
    // Started again before the profile came: one tour, offering its first stop once.
    tour->StartTour();
    // An empty document is enough to count as loaded. It has no "completed" entry, so no stop
    // counts as seen and the index goes from -1 to 0.
    profile->profile = nlohmann::json::object();
    EXPECT_TRUE(h.RunUntil([&] { return tour->currentTourStopIndex == 0; }, 10));
    // Extra frames in which a second run left over from the repeated StartTour could still move
    // the index away from 0.
    h.StepFrames(5);
    EXPECT_EQ(tour->currentTourStopIndex, 0);
}

}  // namespace
