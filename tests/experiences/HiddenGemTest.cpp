// Hidden gems found by taps and by looking, alone and in groups, with the
// profile's completion flags as the record: each gem completes once per
// finding, an ordered group completes only in order, and a bad group file or
// index changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "experiences/ExperienceWorld.h"
#include "experiences/gems/HiddenGem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InteractionController.h"

namespace {

using nlohmann::json;
using Zorvik::HiddenGem;
using ZorvikTest::NotificationDriver;

// Exercises hidden gems against a live interaction controller, a profile and the notification
// display. The fixture builds those first, gives the profile an empty completion record, and then
// creates gems from scene data. A test taps or looks at a gem and steps frames; the gem's reaction
// shows up as notifications, and its progress as keys in the profile. Those keys are the state
// gems of one group share, so the order in which members are found decides what the record holds.
struct Gems {
    ZorvikTest::RuntimeHarness h;
    Zorvik::Profile* profile = nullptr;

    // Options are moved into the harness before anything is built, which lets a test point the
    // resources at its own hiddengems.json before a gem reads it.
    explicit Gems(ZorvikTest::HarnessOptions o = {}) : h(std::move(o)) {
        h.Build([&] {
            NotificationDriver::Add();
            Engine::GameObject::Create("Interaction")->AddComponent<Zorvik::InteractionController>();
            profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
        });
        NotificationDriver::Resume();
        // An empty object, not null, so that tests can compare the whole record with
        // json::object() and with exact key sets.
        profile->profile = json{{"completed", json::object()}};
        h.StepFrames(1);
    }

    // A gem on an object of that name with a collider; fields as scene data.
    HiddenGem* Add(const std::string& name, json fields) {
        auto t = Engine::Template::FromJson(
            {{"name", name},
             {"components", json::array({{{"type", "Engine.BoxCollider"}}, {{"type", "Zorvik.HiddenGem"}, {"fields", fields}}})}});
        HiddenGem* gem = nullptr;
        h.Build([&] { gem = Engine::Instantiate(t)->GetComponent<HiddenGem>(); });
        // The name is set on the instance as well because completion keys end in it: a gem named
        // Lantern is recorded as HGS_Lantern.
        gem->gameObject()->SetName(name);
        h.StepFrames(1);
        return gem;
    }
    // Trigger 0 runs when the gem itself is found, trigger 1 when its group completes. The
    // unordered group test gives each member one of both and tells them apart by their text.
    static json Notify(const std::string& message, int trigger) {
        return {{"actions", 1}, {"notificationAction", {{"message", message}}}, {"triggered", trigger}};
    }
    // All the taps fall in the same frame and one step follows, so callers see the record as it
    // stands a frame after the last tap.
    void Tap(HiddenGem* gem, int times) {
        for (int i = 0; i < times; ++i) gem->OnTap();
        h.StepFrames(1);
    }
    json Completed() { return profile->GetCompleted(); }
    bool Has(const std::string& key) { return profile->HasCompleted(key); }
    // Counts exact matches instead of asking whether the text appeared, so a reaction that runs
    // twice is caught.
    int Shown(const std::string& text) {
        int n = 0;
        for (const auto& s : NotificationDriver::Shown(h)) n += s == text;
        return n;
    }
};

TEST(HiddenGem, AClickGemCompletesOnItsThirdTapAndOnlyOnce) {
    Gems g;
    // interactionCondition 1 makes the gem count taps, 0 makes it time a look. With requiredClicks
    // 3, two taps must leave the record empty.
    HiddenGem* gem = g.Add("Lantern", {{"interactionCondition", 1},
                                       {"requiredClicks", 3},
                                       {"externalActions", json::array({Gems::Notify("Lantern found", 0)})}});
    EXPECT_TRUE(Zorvik::InteractionController::instance()->IsRegistered(gem)) << "the gem is its own interaction object";
    g.Tap(gem, 2);
    EXPECT_FALSE(g.Has("HGS_Lantern"));
    gem->OnEnter();  // looking means nothing to a tap gem
    g.h.StepFrames(120);
    EXPECT_FALSE(g.Has("HGS_Lantern"));
    g.Tap(gem, 1);
    EXPECT_TRUE(g.Has("HGS_Lantern"));
    // Sixty more frames give a reaction that repeats every frame the time to show itself.
    g.h.StepFrames(60);
    EXPECT_EQ(g.Shown("Lantern found"), 1) << "found once, not once a frame";
    // The count goes back to 0 on completion; otherwise a single further tap could count as
    // another finding.
    EXPECT_EQ(gem->clickCount, 0);
    // Three more taps are a second finding.
    g.Tap(gem, 3);
    g.h.StepFrames(2);
    // HGS_Lantern is already set, yet the message appears again: for a gem outside a group the key
    // records the finding but does not block the next one.
    EXPECT_EQ(g.Shown("Lantern found"), 2);
}

TEST(HiddenGem, ALookGemCompletesAfterUninterruptedLookingAndLookingAwayResetsIt) {
    Gems g;
    // No taps asked for: a look gem still waits for its look.
    HiddenGem* gem = g.Add("Statue", {{"interactionCondition", 0},
                                      {"requiredLookAt", 2.0},
                                      {"requiredClicks", 0},
                                      {"externalActions", json::array({Gems::Notify("Statue found", 0)})}});
    // With requiredClicks 0 the tap condition would already be met, so this shows that taps are
    // ignored here and not merely too few.
    gem->OnTap();
    g.h.StepFrames(10);
    EXPECT_FALSE(g.Has("HGS_Statue"));
    gem->OnEnter();
    // At 60 frames a second, 90 frames are 1.5 s, short of the required 2 s. Leaving and entering
    // again starts the time from zero.
    g.h.StepFrames(90);
    gem->OnExit();
    gem->OnEnter();
    g.h.StepFrames(90);
    EXPECT_FALSE(g.Has("HGS_Statue")) << "3 s of looking, never 2 s at a stretch";
    // Since the second OnEnter 90 + 29 = 119 frames have passed, 119 / 60 = 1.98 s. Two more make
    // 121 frames, or 2.02 s, which crosses the limit.
    g.h.StepFrames(29);
    EXPECT_FALSE(g.Has("HGS_Statue")) << "1.98 s";
    g.h.StepFrames(2);
    EXPECT_TRUE(g.Has("HGS_Statue")) << "just past 2 s";
    // Another 5 s of looking would have room for two more findings if the timer started again
    // without an OnExit.
    g.h.StepFrames(300);
    EXPECT_EQ(g.Shown("Statue found"), 1) << "still looking: found once";
}

TEST(HiddenGem, AnUnorderedGroupCompletesWhenEveryMemberIsFoundAndThenKeepsItsKeys) {
    Gems g;
    // All members share group 0 and carry the same group message, so the number of times it is
    // shown tells how many of them reacted to the completion.
    auto member = [&](const std::string& name) {
        return g.Add(name, {{"victoryCondition", 1},
                            {"groupIndex", 0},
                            {"interactionCondition", 1},
                            {"requiredClicks", 1},
                            {"internalActions", json::array({{{"action", 0}}})},
                            {"externalActions", json::array({Gems::Notify("Stone " + name, 0), Gems::Notify("All stones", 1)})}});
    };
    HiddenGem* a = member("a");
    HiddenGem* b = member("b");
    HiddenGem* c = member("c");
    g.Tap(a, 1);
    g.Tap(b, 1);
    // The second tap on b is a duplicate: three findings have happened, but only two different
    // members, so the group must stay open.
    g.Tap(b, 1);
    EXPECT_EQ(g.Completed(), (json{{"HGG_Stones_a", true}, {"HGG_Stones_b", true}}));
    EXPECT_EQ(g.Shown("All stones"), 0);
    g.Tap(c, 1);
    g.h.StepFrames(2);
    // Completion replaces the members' own keys with the single ALL key; the comparison covers the
    // whole record, so a leftover HGG_Stones_a would fail.
    EXPECT_EQ(g.Completed(), (json{{"HGG_Stones_ALL", true}}));
    EXPECT_EQ(g.Shown("All stones"), 1);
    EXPECT_EQ(g.Shown("Stone c"), 1);
    // Taken before another tap on a finished group's member. Unlike a gem on its own, a must not
    // even show its own message again.
    const auto before = NotificationDriver::Shown(g.h).size();
    g.Tap(a, 1);
    g.h.StepFrames(2);
    EXPECT_EQ(g.Completed(), (json{{"HGG_Stones_ALL", true}})) << "a complete group changes no key";
    EXPECT_EQ(NotificationDriver::Shown(g.h).size(), before);
}

TEST(HiddenGem, AnOrderedGroupCompletesOnlyWhenItsMembersAreFoundInOrder) {
    // completed is the entire record expected after the tap on found, not just the keys that tap
    // adds.
    struct Step {
        const char* found;
        json completed;
    };
    // A member counts only when those before it are recorded. In the second case Second comes
    // first and stores nothing, and Third after First stores nothing but leaves First's key in
    // place, so the player can go on from there. The last member in turn replaces the other keys
    // with 2_ALL.
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"in order",
         {{"First", {{"HGOG_Lanterns_0_First", true}}},
          {"Second", {{"HGOG_Lanterns_0_First", true}, {"HGOG_Lanterns_1_Second", true}}},
          {"Third", {{"HGOG_Lanterns_2_ALL", true}}}}},
        {"out of order, then mended",
         {{"Second", json::object()},
          {"First", {{"HGOG_Lanterns_0_First", true}}},
          {"Third", {{"HGOG_Lanterns_0_First", true}}},
          {"Second", {{"HGOG_Lanterns_0_First", true}, {"HGOG_Lanterns_1_Second", true}}},
          {"Third", {{"HGOG_Lanterns_2_ALL", true}}}}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        // A new fixture for each case, because keys left by the first would make the second start
        // with a complete group.
        Gems g;
        std::map<std::string, HiddenGem*> gems;
        const char* order[] = {"First", "Second", "Third"};
        // i becomes orderInGroup, the number in the middle of the key: Second has order 1 and is
        // stored as HGOG_Lanterns_1_Second.
        for (int i = 0; i < 3; ++i)
            gems[order[i]] = g.Add(order[i], {{"victoryCondition", 2},
                                              {"groupIndex", 1},
                                              {"orderInGroup", i},
                                              {"interactionCondition", 1},
                                              {"requiredClicks", 1},
                                              {"externalActions", json::array({Gems::Notify("Lit", 1)})}});
        for (const Step& s : steps) {
            g.Tap(gems[s.found], 1);
            EXPECT_EQ(g.Completed(), s.completed) << "after " << s.found;
        }
        g.h.StepFrames(2);
        // All three gems carry this group message; seeing it once means that completion runs the
        // reaction of one gem only.
        EXPECT_EQ(g.Shown("Lit"), 1);
    }
}

TEST(HiddenGem, AGroupOutsideTheFileOrAMalformedFileLogsAndChangesNoKey) {
    {
        Gems g;
        // A key set beforehand shows that a bad index neither adds to the record nor wipes it.
        g.profile->SetCompleted("kept");
        HiddenGem* gem = g.Add("Lost", {{"victoryCondition", 1}, {"groupIndex", 2}, {"interactionCondition", 1}, {"requiredClicks", 1}});
        // Two groups make 0 and 1 the valid indices, so the gem's index 2 is the first one past
        // the end.
        ASSERT_EQ(gem->groups.size(), 2u);
        g.Tap(gem, 1);
        EXPECT_EQ(g.Completed(), (json{{"kept", true}}));
        EXPECT_TRUE(g.h.LogContains("HiddenGem: group 2 of /Lost is not in hiddengems.json", Engine::LogType::Error));
        // The lower bound, this time with the ordered condition, so both kinds of group are
        // covered.
        HiddenGem* neg = g.Add("Below", {{"victoryCondition", 2}, {"groupIndex", -1}, {"interactionCondition", 1}, {"requiredClicks", 1}});
        g.Tap(neg, 1);
        EXPECT_EQ(g.Completed(), (json{{"kept", true}}));
    }
    // In turn: text that is not JSON, an object in place of the array, an entry without
    // MemberOrder, a Title that is not a string, and a member that is not a string.
    const char* bad[] = {"[", "{}", R"([{"Title":"T","Ordered":false}])", R"([{"Title":1,"Ordered":false,"MemberOrder":[]}])",
                         R"([{"Title":"T","Ordered":false,"MemberOrder":[3]}])"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Declared before the fixture, so the resource folder object is destroyed after the
        // harness that reads from it.
        ZorvikTest::ExperienceResources r;
        r.Write("hiddengems.json", text);
        ZorvikTest::HarnessOptions o;
        o.resourcesPath = r.path();
        Gems g(o);
        HiddenGem* gem = g.Add("a", {{"victoryCondition", 1}, {"groupIndex", 0}, {"interactionCondition", 1}, {"requiredClicks", 1}});
        EXPECT_TRUE(gem->groups.empty());
        // Only the fixed start of the message is compared, which leaves the reason after it free
        // to differ for each text.
        EXPECT_TRUE(ZorvikTest::LoggedStarting(g.h, "HiddenGem: hiddengems.json is malformed: ", Engine::LogType::Error));
        g.Tap(gem, 1);
        EXPECT_EQ(g.Completed(), json::object());
    }
}

// The reaction runs in order with its waits, on the system menu: it goes on
// after the gem's object is switched off.
TEST(HiddenGem, TheReactionPlaysSoundParticlesAnimationAndSwapInOrderAndOutlivesTheGem) {
    Gems g;
    // The gem's two reaction steps reach the other children by path. The first plays the sound and
    // the particles and then waits 1.0 s; the second starts Wave on the Cheer layer and swaps Old
    // for New.
    auto t = Engine::Template::FromJson(json::parse(R"({"name":"Room","children":[
        {"name":"Speaker","components":[{"type":"Engine.AudioSource"}]},
        {"name":"Sparks","components":[{"type":"Engine.ParticleSystem","fields":{"duration":5}}]},
        {"name":"Figure","components":[{"type":"Engine.Animator","fields":{"layers":["Base","Cheer"],"states":["Idle","Wave"]}}]},
        {"name":"New","active":false},
        {"name":"Old","transform":{"position":[1,2,3]}},
        {"name":"Lantern","components":[{"type":"Engine.BoxCollider"},{"type":"Zorvik.HiddenGem","fields":{
            "interactionCondition":1,"requiredClicks":1,
            "internalActions":[
              {"action":3,"postDelay":1.0,"audioAction":{"audio":{"ref":"/Room/Speaker"},"audioClip":{"resource":"Audio/UI/success"}},
               "particleAction":{"particles":{"ref":"/Room/Sparks"}}},
              {"action":12,"animAction":{"animator":{"ref":"/Room/Figure"},"animationLayer":"Cheer","animationName":"Wave"},
               "objectAction":{"objectOne":{"ref":"/Room/New"},"objectTwo":{"ref":"/Room/Old"}}}]}}]}]})"));
    Engine::GameObject* room = nullptr;
    g.h.Build([&] { room = Engine::Instantiate(t); });
    g.h.StepFrames(1);
    auto child = [&](const char* name) { return room->transform()->Find(name)->gameObject(); };
    HiddenGem* gem = child("Lantern")->GetComponent<HiddenGem>();
    auto* speaker = child("Speaker")->GetComponent<Engine::AudioSource>();
    auto* sparks = child("Sparks")->GetComponent<Engine::ParticleSystem>();
    auto* figure = child("Figure")->GetComponent<Engine::Animator>();
    g.Tap(gem, 1);
    // The speaker has no clip in the scene data, so a clip here means that the reaction assigned
    // it.
    ASSERT_TRUE(speaker->clip);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    // Layer 1 is Cheer, the second name in the animator's list.
    EXPECT_EQ(figure->GetCurrentAnimatorStateInfo(1).starts, 0) << "the animation waits for the sound's delay";
    // Switched off during the 1.0 s wait, while the second step is still to come.
    child("Lantern")->SetActive(false);
    // 1.1 s passes the delay with 0.1 s to spare.
    g.h.StepSeconds(1.1);
    const auto state = figure->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(state.starts, 1);
    EXPECT_EQ(state.stateHash, Engine::Animator::StringToHash("Wave"));
    EXPECT_EQ(state.normalizedTime, 0.0f);
    EXPECT_EQ(figure->GetLayerWeight(1), 1.0f);
    EXPECT_FALSE(child("Old")->activeSelf());
    EXPECT_TRUE(child("New")->activeSelf());
    // New has no position in the scene data; it takes Old's (1, 2, 3) in the swap.
    EXPECT_EQ(child("New")->transform()->position(), Engine::Vector3(1, 2, 3));
}

}  // namespace
