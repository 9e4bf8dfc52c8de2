/*
 * Tests the customisation database against a small hand-made catalogue instead of the stock one.
 * JSON helpers build package templates, the fixture hands them to the database together with
 * colour sets and a profile, and one frame lets the database load them. The tests then look up
 * items, patterns and colour sets, count what the profile has not yet marked as seen, and follow
 * the prefetch queue frame by frame. The short ids tie the parts together, since the profile
 * records a seen item as a flag under its short id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/catalogue/AvatarCustomizationPackage.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/colour/ColorWheelColorSetList.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AvatarCustomizationDatabase;
using ItemType = AvatarCustomizationDatabase::ItemType;
using nlohmann::json;

// The id also serves as the name, and the single mesh gets a path made from it: "Dup" gives
// "Meshes/Dup". Two packages can thus offer the same id and be told apart only by the short id.
json Item(const std::string& id, const std::string& shortId, const std::string& group = "") {
    return {{"m_id", id}, {"m_name", id}, {"m_short_ID", shortId},
            {"m_mesh_list", json::array({{{"m_pattern_group", group}, {"m_mesh_res", {{"m_path", "Meshes/" + id}}}}})}};
}
// A list is a child object named after its item type, with the items inside its component. The
// name is what assigns the items to a type, so its spelling and case matter.
json List(const std::string& type, json items) {
    return {{"name", type},
            {"components", json::array({{{"type", "Zorvik.AvatarCustomizationPackageItemList"},
                                         {"fields", {{"m_list", {{"m_items", items}}}}}}})}};
}
json Pattern(const std::string& group, const std::string& name, const std::string& shortId) {
    return {{"m_name", name}, {"m_group", group}, {"m_short_ID", shortId}};
}
// fields is taken by value because the package name and default flag are added to it here, leaving
// the caller's JSON unchanged.
std::shared_ptr<Engine::Template> Package(const std::string& name, bool isDefault, json fields, json children) {
    fields["m_package_name"] = name;
    fields["m_is_default_package"] = isDefault;
    return Engine::Template::FromJson(
        {{"name", name},
         {"components", json::array({{{"type", "Zorvik.AvatarCustomizationPackage"}, {"fields", fields}}})},
         {"children", children}});
}

class Catalogue : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the harness must stay above profile,
    // whose initialiser already creates a GameObject. It is also destroyed after it.
    ZorvikTest::RuntimeHarness h{{.name = "avatar-catalogue"}};
    Zorvik::Profile* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    AvatarCustomizationDatabase* db = nullptr;

    void SetUp() override {
        // One item of package A starts out as seen, so the counts below can show that seen items
        // are left out.
        profile->profile = json{{"completed", {{"a2_A1", true}}}};
        auto* go = Engine::GameObject::Create("Db");
        auto* sets = go->AddComponent<Zorvik::ColorWheelColorSetList>();
        // Builds a colour set from plain numbers; a base of 0 stands for a wheel without a size.
        // The target name goes on the first option, so a set without options cannot have one.
        auto set = [](const std::string& name, int base, int options, const std::string& target = "") {
            auto s = std::make_shared<Zorvik::ColorWheelColorSet>();
            s->m_name = name;
            s->m_base_size = static_cast<Zorvik::ColorWheelColorSet::Size>(base);
            s->m_color_options.resize(static_cast<std::size_t>(options));
            if (!s->m_color_options.empty()) s->m_color_options[0].m_target_name = target;
            return s;
        };
        // HueFull points at Greys, which comes later in the list, so a redirect cannot be resolved
        // while the sets are still being walked for the first time. Greys has base 8 but 2
        // options, Wheelless has 0 and 0, Both has 0 and 1, and Lost names a set that does not
        // exist.
        sets->m_color_sets = {set("HueFull", 8, 8, "Greys"), set("Greys", 8, 2), set("Wheelless", 0, 0),
                              set("Both", 0, 1), set("Lost", 8, 8, "Missing")};
        db = go->AddComponent<AvatarCustomizationDatabase>();
        // The templates are assigned before the first frame because the database reads them when
        // it starts. Package A carries two groups called "Shared" and a child called "other"
        // beside "Other", to pin down which of them are found.
        db->m_stock_templates = {
            Package("A", false,
                    {{"m_pattern_groups",
                      json::array({{{"m_name", "Shared"}, {"m_is_primary", true},
                                    {"m_patterns", json::array({Pattern("Shared", "One", "a2_Ap")})}},
                                   {{"m_name", "Shared"}, {"m_is_primary", true},
                                    {"m_patterns", json::array({Pattern("Shared", "Hidden", "a2_Ah")})}}})},
                     {"m_blend_shape_groups",
                      json::array({{{"m_name", "Noses"},
                                    {"m_blend_groups", json::array({{{"m_id", "Nose1"}, {"m_short_ID", "a2_Ab"}}})}}})}},
                    json::array({List("Hair", json::array({Item("Dup", "a2_A1"), Item("A2", "a2_A2"),
                                                           Item("A3", "_DEFAULT")})),
                                 List("other", json::array({Item("Lower", "a2_Ao")})),
                                 List("Other", json::array({Item("Band", "a2_Aband")}))})),
            Package("B", true,
                    {{"m_pattern_groups",
                      json::array({{{"m_name", "Shared"}, {"m_is_primary", false},
                                    {"m_patterns", json::array({Pattern("Shared", "Two", "a2_Bp")})}},
                                   {{"m_name", "NULL"}, {"m_patterns", json::array({Pattern("NULL", "InNull", "a2_Bn")})}}})}},
                    json::array({List("Hair", json::array({Item("Dup", "a2_B1")})),
                                 List("Glasses", json::array({Item("Specs", "a2_Bg")}))})),
            Engine::Template::FromJson({{"name", "NotAPackage"}, {"components", json::array()}})};
        // This frame runs the database's start: packages are loaded, colour sets checked and the
        // first prefetches queued.
        h.StepFrames(1);
    }
};

TEST_F(Catalogue, LookUpsTakeTheFirstMatchAndAMissGivesANewPlaceholder) {
    ASSERT_EQ(db->m_stock_packages.size(), 2u) << "the template without a package component is skipped";
    // Both A and B offer a hair called "Dup". A comes first in the template list, so its short id
    // a2_A1 is the answer.
    const auto dup = db->getPackageItem(ItemType::Hair, "Dup");
    EXPECT_EQ(dup->m_short_ID, "a2_A1");
    EXPECT_TRUE(db->addPackageFromTemplate(Package("C", false, json::object(),
                                                   json::array({List("Hair", json::array({Item("Dup", "a2_C1")}))}))));
    // A template without a package component is reported to the caller as false instead of being
    // added empty.
    EXPECT_FALSE(db->addPackageFromTemplate(Engine::Template::FromJson({{"name", "X"}, {"components", json::array()}})));
    EXPECT_EQ(db->getPackageItem(ItemType::Hair, "Dup"), dup) << "an added package never overrides a stock item";
    std::vector<std::string> all;
    for (const auto& i : db->getAllCustomizationElements(ItemType::Hair)) all.push_back(i->m_short_ID);
    // The full list keeps duplicates and follows package order: three items from A, one from B,
    // then the one from the added C. Only look-ups by id stop at the first match.
    EXPECT_EQ(all, (std::vector<std::string>{"a2_A1", "a2_A2", "_DEFAULT", "a2_B1", "a2_C1"}));
    EXPECT_TRUE(db->getAllCustomizationElements(ItemType::INVALID).empty());

    // Callers get a usable object even on a miss, so they test the id for "NULL" and not the
    // pointer. Because each miss makes a new object, writing to one placeholder cannot affect the
    // next.
    const auto miss = db->getPackageItem(ItemType::Hair, "Nope");
    EXPECT_EQ(miss->m_id, "NULL");
    EXPECT_EQ(miss->m_name, "NONE");
    EXPECT_TRUE(miss->m_mesh_list.empty());
    EXPECT_NE(miss, db->getPackageItem(ItemType::Hair, "Nope")) << "a new placeholder each time";
    EXPECT_EQ(db->getFirstPackageItem(ItemType::Glasses)->m_id, "Specs");
    EXPECT_EQ(db->getFirstPackageItem(ItemType::Headwear)->m_id, "NULL");
    EXPECT_EQ(db->getPackageItem(ItemType::Other, "Band")->m_short_ID, "a2_Aband");
    EXPECT_EQ(db->getPackageItem(ItemType::Other, "Lower")->m_id, "NULL") << "a child named \"other\" is ignored";

    // Package B does hold a pattern InNull in a group named "NULL", so this result shows that the
    // name is turned away before any search. getFirstPatternInGroup has no such rule and finds
    // that same pattern below.
    EXPECT_EQ(db->getPattern("NULL", "InNull")->m_name, "NULL") << "no search for a NULL group";
    EXPECT_EQ(db->getPattern("Shared", "NULL")->m_name, "NULL");
    EXPECT_EQ(db->getPattern("Shared", "Two")->m_short_ID, "a2_Bp") << "non-primary groups are looked up too";
    EXPECT_EQ(db->getPattern("Shared", "Hidden")->m_name, "NULL") << "only the first group of a name per package";
    EXPECT_EQ(db->getFirstPatternInGroup("")->m_name, "NULL");
    EXPECT_EQ(db->getFirstPatternInGroup("NULL")->m_name, "InNull");
    auto names = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p->m_name);
        return out;
    };
    // The flag restricts the result to primary groups. "Two" drops out with true because B's
    // "Shared" group is not primary.
    EXPECT_EQ(names(db->getAllPatterns("Shared", false)), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(names(db->getAllPatterns("Shared", true)), (std::vector<std::string>{"One"}));
    EXPECT_EQ(db->getBlendShapeSet("Noses", "Nose1")->m_short_ID, "a2_Ab");
    EXPECT_EQ(db->getBlendShapeSet("Noses", "Nose2")->m_id, "NULL");
    EXPECT_EQ(db->getBlendShapeSet("Noses", "Nose2")->m_name, "NONE");
    // Colour sets have no placeholder: a miss is a null pointer, so the caller must check before
    // using it.
    EXPECT_EQ(db->getColorSet("Nope"), nullptr);
}

TEST_F(Catalogue, ColourSetsAreCheckedAndRedirectsResolvedAtStartUp) {
    h.ExpectLogged("Color Set: Greys - base size and color list size don't match!", Engine::LogType::Error);
    h.ExpectLogged("Color Set: Wheelless base wheel must have a size!", Engine::LogType::Error);
    h.ExpectLogged("Color Set: Both - base size and color list size don't match!", Engine::LogType::Error);
    h.ExpectLogged("Color Set: Both base wheel must have a size!", Engine::LogType::Error);
    // Wheelless has size 0 and 0 options, so its two sizes agree and only the missing wheel is
    // reported. Both has 0 and 1, which earns both messages.
    EXPECT_EQ(h.LogCount("Color Set: Wheelless - base size and color list size don't match!"), 0);
    EXPECT_EQ(db->getColorSet("HueFull")->m_color_options[0].m_target_colorset.lock(), db->getColorSet("Greys"));
    // A redirect to an unknown name stays an empty weak pointer, so users of m_target_colorset
    // must be ready for lock() to give null.
    EXPECT_EQ(db->getColorSet("Lost")->m_color_options[0].m_target_colorset.lock(), nullptr);
    EXPECT_EQ(db->getColorSet("Greys")->m_base_size, Zorvik::ColorWheelColorSet::Size::Small) << "nothing is refused";
}

TEST_F(Catalogue, NewItemsAreCountedAndAFullySeenPackageCompactsToOneFlag) {
    // A: "a2_A1" seen, "a2_A2" new, "_DEFAULT" never, "a2_Aband" new, the patterns of both primary "Shared"
    // groups new; the blend group is not primary, the "other" child not loaded. B is a default package.
    const auto& a = *db->m_stock_packages[0];
    const auto& b = *db->m_stock_packages[1];
    // The four are a2_A2, a2_Aband, a2_Ap and a2_Ah.
    EXPECT_EQ(db->getNewCustomizableCountFromPackage(a), 4);
    EXPECT_EQ(db->CachedNewCustomizablesRemaining(), 4) << "the default package does not count";
    // These are a2_B1 and a2_Bg. The patterns of B do not add to the count, as neither of its
    // groups is marked primary.
    EXPECT_EQ(db->getNewCustomizableCountFromPackage(b), 2) << "asked directly, its items count";
    EXPECT_EQ(db->getNewCustomizablesForItemType(ItemType::Hair), 1);
    // Counting covers both of A's "Shared" groups, One and Hidden, although a look-up by name sees
    // only the first group.
    EXPECT_EQ(db->getNewCustomizablesCountForPatternGroup("Shared"), 2);
    EXPECT_EQ(db->getNewCustomizablesCountForBlendGroup("Noses"), 0);
    const auto a2 = db->getPackageItem(ItemType::Hair, "A2");
    EXPECT_TRUE(db->isPackageItemNew(*a2, false));

    db->verifyAllPackagesNewState();
    EXPECT_FALSE(profile->HasCompleted("a2p_A")) << "not fully seen";
    // a2_Ao is set as well, though its list was never loaded, to show that compacting removes only
    // the flags of items the package really has.
    for (const char* seen : {"a2_A2", "a2_Aband", "a2_Ap", "a2_Ah", "a2_Ao"}) profile->SetCompleted(seen);
    db->verifyAllPackagesNewState();
    EXPECT_TRUE(profile->HasCompleted("a2p_A"));
    // The single flag a2p_A now replaces the item flags. Anything asking whether an item was seen
    // must look at the package flag too, or the whole package would appear new again.
    for (const char* gone : {"a2_A1", "a2_A2", "a2_Aband", "a2_Ap", "a2_Ah"}) EXPECT_FALSE(profile->HasCompleted(gone)) << gone;
    EXPECT_TRUE(profile->HasCompleted("a2_Ao")) << "not an item of the package";
    EXPECT_FALSE(profile->HasCompleted("a2p_B")) << "a default package is never compacted";
    // After compacting, the item flags are gone. The second run must recognise the package flag,
    // or it would take A for unseen.
    const json after = profile->GetCompleted();
    db->verifyAllPackagesNewState();
    EXPECT_EQ(profile->GetCompleted(), after) << "a second run changes nothing";
    EXPECT_FALSE(db->isPackageItemNew(*a2, true)) << "the package flag stands for all its items";
    EXPECT_FALSE(db->isPackageItemNew(*db->getPackageItem(ItemType::Hair, "A3"), true));
    h.ClearLog();
    // An item that belongs to no package counts as not new, and the error is logged. The log is
    // cleared first so that the message must come from this call.
    EXPECT_FALSE(db->isPackageItemNew(Zorvik::AvatarPackageItem(), false));
    h.ExpectLogged("PackageItem package_group is null! Shouldn't happen, has it been loaded properly?", Engine::LogType::Error);
    // Recounting stores the new total. A is covered by its package flag and B is a default
    // package, so nothing is left.
    db->updateNewCustomizablesCount(nullptr);
    EXPECT_EQ(db->CachedNewCustomizablesRemaining(), 0);
}

TEST_F(Catalogue, TheCountWaitsForTheProfileOnceAndTheEndOfOnboardingStopsTheWait) {
    // The Loaded message starts the wait. The second one, for another account, arrives while it is
    // still running and must not disturb it.
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Profile::Loaded>(std::string("account")));
    EXPECT_TRUE(db->newCountWaitRunning());
    Zorvik::ObjectSync::Publish(std::make_shared<Zorvik::Profile::Loaded>(std::string("account2")));
    h.StepSeconds(1);
    EXPECT_TRUE(db->newCountWaitRunning()) << "the profile is never ready here";
    // Marking the item does not touch the stored count. It stays at 4 until the wait is ended
    // below, and only then drops to 3.
    profile->SetCompleted("a2_A2");
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndOnboarding));
    EXPECT_TRUE(db->newCountWaitRunning()) << "without \"connection_tutorial\"";
    EXPECT_EQ(db->CachedNewCustomizablesRemaining(), 4);
    profile->SetCompleted("connection_tutorial");
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndTutorial));
    EXPECT_TRUE(db->newCountWaitRunning()) << "another state";
    // Ending the wait takes both the EndOnboarding state and the completed "connection_tutorial".
    // The two sends above each lacked one of them.
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndOnboarding));
    EXPECT_FALSE(db->newCountWaitRunning());
    EXPECT_EQ(db->CachedNewCustomizablesRemaining(), 3);
}

TEST_F(Catalogue, ThePrefetchQueueLoadsOneAtATimeBelowNormalPriorityOnlyWhileLoading) {
    using Engine::Application;
    using Engine::ThreadPriority;
    // The body corners queued at start-up, in order, strong.
    ASSERT_EQ(db->prefetchQueueLength(), 4u);
    EXPECT_EQ(db->StitchingBodyCorners()[0].m_path, "Avatar_2_0_Textures/AvatarBody_TL");
    EXPECT_EQ(db->StitchingBodyCorners()[3].m_path, "Avatar_2_0_Textures/AvatarBody_BR");
    EXPECT_FALSE(db->StitchingBodyCorners()[0].m_is_weak);
    // The start-up entries are drained first, so the lengths and priorities below come only from
    // the resources queued here.
    ASSERT_TRUE(h.RunUntil([&] { return db->prefetchQueueLength() == 0; }, 40));
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::Normal);

    // The pair differs in being weak: once fetched, a weak resource only remembers that it was
    // prefetched, while a strong one keeps the loaded object.
    Zorvik::DynamicResource weak("System/Database", true), strong("System/Backend");
    db->prefetchResource<Engine::Template>(weak);
    db->prefetchResource<Engine::Template>(weak);
    db->prefetchResource<Engine::Template>(strong);
    EXPECT_EQ(db->prefetchQueueLength(), 2u) << "the same resource is queued once";
    h.ClearLog();
    Zorvik::DynamicResource empty;
    // An empty path must be stopped before it reaches the loader, and the queue has to keep its
    // two entries.
    db->prefetchResource(empty);
    h.ExpectLogged("Trying to prefetch an empty resource! LoadAsync on \"\" loads ALL resources! Ignoring...",
                   Engine::LogType::Error);
    EXPECT_EQ(db->prefetchQueueLength(), 2u);

    std::vector<std::pair<std::size_t, ThreadPriority>> seen;
    // Each resource takes two frames, one to issue the load and one to finish it. An entry still
    // counts in the queue while its load runs, so the length falls only on the second. The fifth
    // frame shows that an idle queue leaves the priority at normal.
    for (int i = 0; i < 5; ++i) {
        h.StepFrames(1);
        seen.emplace_back(db->prefetchQueueLength(), Application::backgroundLoadingPriority());
    }
    // Issued (below normal), done (normal again), the next issued a frame later, done.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, ThreadPriority>>{{2, ThreadPriority::BelowNormal},
                                                                          {1, ThreadPriority::Normal},
                                                                          {1, ThreadPriority::BelowNormal},
                                                                          {0, ThreadPriority::Normal},
                                                                          {0, ThreadPriority::Normal}}));
    EXPECT_TRUE(weak.m_prefetched);
    EXPECT_FALSE(weak.m_resource);
    EXPECT_TRUE(strong.m_resource);
    // Only entries still waiting are compared for duplicates. m_prefetched does not keep a
    // resource out of the queue.
    db->prefetchResource<Engine::Template>(weak);
    EXPECT_EQ(db->prefetchQueueLength(), 1u) << "asked again once loaded, it is queued again";
}

}  // namespace
