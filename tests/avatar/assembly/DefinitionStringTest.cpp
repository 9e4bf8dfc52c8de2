#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "avatar/assembly/definition/AvatarCustomisation.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "foundation/EventHandlers.h"
#include "net/objects/NetIdentity.h"
#include "platform/crypto/Base64.h"

namespace {

using namespace AvatarTest;
using Zorvik::SetDefinitionType;

const char* kVersionError = "Could not determine avatar customizaton version! Spawning default!";
const char* kUpgradeError = "Unexpected! Avatar failed to upgrade to current version! Hiding avatar just in case!";

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

class DefinitionString : public ::testing::Test {
protected:
    ZorvikTest::RuntimeHarness h{{.name = "avatar-definition"}};
    Zorvik::AvatarCustomizationDatabase* db = PlaceDatabase(h);
};

TEST_F(DefinitionString, TheStockDatabaseLoadsWithoutErrors) {
    ASSERT_TRUE(db);
    h.ExpectNoErrors();
    ASSERT_EQ(db->m_stock_packages.size(), 1u);
    EXPECT_EQ(db->DefaultHairBandCover()->m_id, "Base_Package_Hair_ShortPartR_Band");
    EXPECT_EQ(db->GetAvatarGesturesList().size(), 4u);
    for (const char* set : {"HueFull", "HueFullEmpty", "HairColor", "SkinColors", "EyeColors", "LipsColors"})
        EXPECT_TRUE(db->getColorSet(set)) << set;
}

TEST_F(DefinitionString, TheVersion4TestAvatarReadsAndWritesBackByteIdentical) {
    Avatar a = MakeAvatar(false);
    a.clothes->setDefinition(TestAvatarV4(), SetDefinitionType::NoRejig, true);
    EXPECT_EQ(a.clothes->getDefinition(), TestAvatarV4());
    EXPECT_EQ(a.clothes->m_body_type_index, 3);
    EXPECT_EQ(a.clothes->m_skin_color_index, 4);
    EXPECT_EQ(a.clothes->m_hair.m_item->m_id, "Base_Package_Hair_FringeSweep");
    EXPECT_EQ(a.clothes->m_eyes.m_blend_set->m_id, "Base_Package_Eyes_Style_12");
    EXPECT_EQ(a.clothes->m_glasses.m_state, Zorvik::Glasses::GlassesState::Transparent);
    EXPECT_FALSE(a.rez->IsForcedInvisible());
    h.ExpectNoErrors();
}

TEST_F(DefinitionString, TheVersion1TestAvatarReadsIntoTheVersion4StateBarWhatItsTextSays) {
    Avatar a = MakeAvatar(false);
    a.clothes->setDefinition(TestAvatarV1(), SetDefinitionType::NoRejig, true);
    std::string expected = TestAvatarV4();
    expected = Replace(expected, "\":!\":!", kFF + kFF + "!" + kFF + kFF + "!");
    expected = Replace(expected, "*" + kFE + "!*" + kFE + "!", "6" + kFE + "!7" + kFE + "!");
    expected = Replace(expected, "NULL!*" + kFE + "!NULL!", "NULL!." + kFE + "!NULL!");
    EXPECT_EQ(a.clothes->CustomizationVersion(), 4);
    // The default headwear is the first headwear item, no pattern, three first "HueFull" codes, addition on.
    EXPECT_EQ(a.clothes->getDefinition(), expected);
    EXPECT_EQ(a.clothes->m_overtop.m_item->m_id, "NULL") << "as its text says; written as the first overtop";
    EXPECT_FALSE(a.rez->IsForcedInvisible());
    h.ExpectNoErrors();
}

struct Case {
    const char* name;
    std::string text;
    bool throws;
    const char* logged;  // an error line, or null
    bool hidden;
    std::function<void(const Zorvik::ChangeClothes&)> check;
};

TEST_F(DefinitionString, MalformedAndEdgeStringsLandInAWellDefinedState) {
    const std::string v4 = TestAvatarV4();
    const std::string body = Body(v4).substr(3);  // entries 2 to 24
    ASSERT_EQ(db->m_archetype_list.size(), 2u);
    ASSERT_EQ(db->m_archetype_list[0].m_list.size(), 2u);
    ASSERT_EQ(db->m_archetype_list[1].m_list.size(), 1u);
    const std::vector<Case> cases = {
        {"no '!'", "V4", true, nullptr, false, [](auto& c) { EXPECT_EQ(c.m_undertop.m_item->m_id, "Base_Package_Tshirt_Base"); }},
        {"empty", "", false, nullptr, false, [](auto& c) { EXPECT_EQ(c.m_age_index, 0); }},
        {"not a version", "X4!" + body, false, kVersionError, false,
         [](auto& c) { EXPECT_EQ(c.m_hair.m_item->m_id, "NULL") << "only the default outfit"; }},
        {"version 9", "V9!" + v4.substr(3), false, kUpgradeError, true,
         [](auto& c) { EXPECT_EQ(c.m_hair.m_item->m_id, "Base_Package_Hair_FringeSweep"); }},
        {"version 0 and a headwear block", "V0!Base_Package_Beanie!Beanie!Style 1!RD!RD!RD!1!", false, kUpgradeError, true,
         [](auto& c) {
             EXPECT_EQ(c.m_headwear.m_item->m_id, "Base_Package_Beanie");
             EXPECT_EQ(c.m_hair.m_item->m_id, "NULL");
             EXPECT_EQ(c.m_undertop.m_item->m_id, "Base_Package_Tshirt_Base") << "the default outfit";
         }},
        {"'!!' for an id", Replace(v4, "Base_Package_Glasses_Brains!", "!"), false, nullptr, false,
         [](auto& c) {
             EXPECT_EQ(c.m_glasses.m_item->m_id, "NULL");
             EXPECT_EQ(c.m_hair.m_item->m_id, "Base_Package_Hair_FringeSweep") << "the next field is read next";
         }},
        {"'!!' for the age", "V4!!3!4!0!", true, nullptr, false, [](auto& c) { EXPECT_EQ(c.m_body_type_index, 0); }},
        {"a byte over 255", "V4!256!3!", true, nullptr, false, [](auto&) {}},
        {"a byte over 255 in a whole string", Replace(v4, "V4!0!3!", "V4!256!3!"), true, nullptr, false,
         [](auto& c) { EXPECT_EQ(c.m_body_type_index, 0) << "nothing after the bad byte is read"; }},
        {"a unit above U+00FF", Replace(v4, "Zorvik!RD!", "Zorvik!R\xC4\x80!"), true, nullptr, false,
         [](auto& c) {
             EXPECT_EQ(c.m_undertop.m_item->m_id, "Base_Package_Tshirt_Base") << "read before the error";
             EXPECT_EQ(c.m_overtop.m_item->m_id, "NULL") << "not read";
         }},
        {"a colour past the end", "V4!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!", true, nullptr, false,
         [](auto& c) { EXPECT_EQ(c.m_age_index, 0); }},
        {"a version-2 tail of four fields", "V2!" + Body(v4).substr(3) + "Base_Package_Beanie!R:!RD!R/!", false, nullptr,
         false,
         [](auto& c) {
             EXPECT_EQ(c.CustomizationVersion(), 4);
             EXPECT_EQ(c.m_headwear.m_item->m_id, "Base_Package_Beanie");
             EXPECT_EQ(c.m_headwear.m_colors[0].m_accent2.ToString(), "R/");
             EXPECT_FALSE(c.m_headwear.m_show_addition);
         }},
        {"a version-2 tail of seven fields", "V2!" + Body(v4).substr(3) + "Base_Package_Beanie!Beanie!Style 1!RD!RD!RD!1!",
         false, nullptr, false,
         [](auto& c) {
             EXPECT_EQ(c.m_headwear.m_item->m_id, "Base_Package_Beanie");
             EXPECT_EQ(c.m_headwear.m_patterns[0]->m_name, "Style 1");
             EXPECT_TRUE(c.m_headwear.m_show_addition);
         }},
        {"a version-2 string without headwear", "V2!" + Body(v4).substr(3), true, nullptr, false,
         [](auto& c) {
             EXPECT_EQ(c.m_headwear.m_colors[0].m_main.ToString(), "R:") << "the default headwear's colours";
             EXPECT_EQ(c.CustomizationVersion(), 2);
         }},
        // A one-character rest never shrinks: the colour search ends there instead of spinning.
        {"a version-2 tail ending in one character", "V2!" + Body(v4).substr(3) + "Base_Package_Beanie!XXX!x", true,
         nullptr, false, [](auto& c) { EXPECT_EQ(c.m_headwear.m_colors[0].m_main.ToString(), "R:"); }},
        {"archetype out of range", Replace("V3!" + v4.substr(3), "!0!1!NULL!", "!9!1!NULL!"), true, nullptr, false,
         [](auto& c) { EXPECT_EQ(c.CustomizationVersion(), 3); }},
        // The stock groups hold two and one archetypes: each index equal to its group's size.
        {"archetype index at group 0's size", Replace("V3!" + v4.substr(3), "!0!1!NULL!", "!0!2!NULL!"), true, nullptr,
         false, [](auto& c) { EXPECT_EQ(c.CustomizationVersion(), 3); }},
        {"archetype index at group 1's size", Replace("V3!" + v4.substr(3), "!0!1!NULL!", "!1!1!NULL!"), true, nullptr,
         false, [](auto& c) { EXPECT_EQ(c.CustomizationVersion(), 3); }},
        {"archetype group at the list's size", Replace("V3!" + v4.substr(3), "!0!1!NULL!", "!2!0!NULL!"), true, nullptr,
         false, [](auto& c) { EXPECT_EQ(c.CustomizationVersion(), 3); }},
        {"invalid UTF-8", "V4!\xFF\xFE!", false, "Avatar definition is not valid UTF-8! Ignoring it.", false,
         [](auto& c) { EXPECT_EQ(c.m_hair.m_item->m_id, "NULL"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        h.ClearLog();
        Avatar a = MakeAvatar(false, k.name);
        bool threw = false;
        try {
            a.clothes->setDefinition(k.text, SetDefinitionType::WithRejig, true);
        } catch (const Zorvik::DefinitionReadError&) {
            threw = true;
        }
        EXPECT_EQ(threw, k.throws);
        const std::string logged = k.logged ? k.logged : "";
        EXPECT_EQ(h.LogCount(kVersionError, Engine::LogType::Error), logged == kVersionError ? 1 : 0);
        EXPECT_EQ(h.LogCount(kUpgradeError, Engine::LogType::Error), logged == kUpgradeError ? 1 : 0);
        if (k.logged) h.ExpectLogged(k.logged, Engine::LogType::Error);
        EXPECT_EQ(a.rez->IsForcedInvisible(), k.hidden);
        EXPECT_EQ(a.clothes->rejigCount(), threw || k.text.empty() || logged == kVersionError || k.name == std::string("invalid UTF-8")
                                               ? 0
                                               : 1)
            << "a failed read rebuilds nothing";
        k.check(*a.clothes);
    }
}

TEST_F(DefinitionString, AUniqueTextureGarmentIsWrittenAndReadAsOnePatternField) {
    Avatar a = MakeAvatar(false);
    const std::string logo = Replace(TestAvatarV4(), "Base_Package_Tshirt_Base!TShirt!Zorvik!", "Base_Package_Tshirt_Logo!UNIQUE!");
    a.clothes->setDefinition(logo, SetDefinitionType::NoRejig, true);
    EXPECT_EQ(a.clothes->getDefinition(), logo);
    h.ExpectNoErrors();
}

// The profile ------------------------------------------------------------------

class ProfileAvatar : public DefinitionString {
protected:
    Zorvik::Profile* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    void Flags(bool onboarded) {
        profile->profile = nlohmann::json::object();
        (*profile->profile)["completed"] = nlohmann::json::object();
        if (onboarded) (*profile->profile)["completed"] = {{"onboarding", true}, {"onboard_avatar", true}};
    }
    std::string Stored() const {
        const auto it = profile->profile->find("avatar2Spec");
        return it == profile->profile->end() ? std::string() : it->get<std::string>();
    }
};

TEST_F(ProfileAvatar, ALocalVersion3StringIsStoredBackAsVersion4AndARemoteOneWritesNothing) {
    Flags(true);
    const std::string v3 = "V3!" + TestAvatarV4().substr(3);
    Avatar remote = MakeAvatar(false, "Remote");
    remote.clothes->setDefinition(v3, SetDefinitionType::NoRejig, true);
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(remote.clothes->CustomizationVersion(), 4);

    Avatar local = MakeAvatar(true, "Local");
    local.clothes->setDefinition(v3, SetDefinitionType::NoRejig, false);
    EXPECT_EQ(Stored(), "") << "not allowed to save";
    local.clothes->setDefinition(v3, SetDefinitionType::NoRejig, true);
    const std::string stored = profile->avatar2Spec();
    EXPECT_EQ(stored.rfind("V4!", 0), 0u);
    EXPECT_EQ(stored, TestAvatarV4());
    // Base64 of the UTF-8 bytes: U+00FE survives the profile.
    const auto bytes = Engine::Base64::Decode(Stored());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TestAvatarV4());

    profile->profile->erase("avatar2Spec");
    local.clothes->setDefinition(TestAvatarV4(), SetDefinitionType::NoRejig, true);
    EXPECT_EQ(Stored(), "") << "a version-4 string is not saved again";
}

TEST_F(ProfileAvatar, ProfileChangesApplyTheDefinitionOnceAndOnlyToTheOnboardedLocalAvatarOutsideTheEditor) {
    Flags(true);
    profile->SetAvatar2Spec(TestAvatarV4());
    Avatar local = MakeAvatar(true, "Local");
    auto* custom = local.root->gameObject()->AddComponent<Zorvik::AvatarCustomisation>();
    Avatar remote = MakeAvatar(false, "Remote");
    remote.root->gameObject()->AddComponent<Zorvik::NetIdentity>()->m_owner = Zorvik::NetOwner::Remote;
    remote.root->gameObject()->AddComponent<Zorvik::AvatarCustomisation>();

    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(true));
    EXPECT_EQ(local.clothes->getDefinition(), TestAvatarV4());
    EXPECT_TRUE(local.clothes->m_hasValidCustomisation);
    EXPECT_EQ(remote.clothes->m_hair.m_item->m_id, "NULL") << "a remote member's avatar";

    local.clothes->m_age_index = 2;
    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(true));
    EXPECT_EQ(local.clothes->m_age_index, 2) << "the same definition applies once";

    const std::string other = Replace(TestAvatarV4(), "V4!0!3!", "V4!1!3!");
    profile->SetAvatar2Spec(other);
    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(false));
    EXPECT_EQ(local.clothes->m_age_index, 2) << "profile not ready";
    auto* editor = Engine::GameObject::Create("Editor")->AddComponent<Zorvik::AvatarCustomizationMenu2>();
    // Open: the controller's opening sets menuOpen (its first frame has not run here).
    editor->menuOpen = true;
    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(true));
    EXPECT_EQ(local.clothes->m_age_index, 2) << "the editor is open";
    Engine::Object::DestroyImmediate(editor->gameObject());
    Flags(false);
    profile->SetAvatar2Spec(other);
    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(true));
    EXPECT_EQ(local.clothes->m_age_index, 2) << "onboarding not done";
    Flags(true);
    profile->SetAvatar2Spec(other);
    Zorvik::EventHandlers::Send(profile, Zorvik::Profile::Updated(true));
    EXPECT_EQ(local.clothes->m_age_index, 1);
    EXPECT_EQ(custom->m_current2Data.avatar2Data, other);
}

TEST_F(ProfileAvatar, TheTestAvatarGoesThroughTheProfileUnchanged) {
    Flags(true);
    // The version-4 test avatar with the empty-slot accents: U+00FE and U+00FF both.
    const std::string both = Replace(TestAvatarV4(), "\":!\":!", kFF + kFF + "!" + kFF + kFF + "!");
    profile->SetAvatar2Spec(both);
    const auto bytes = Engine::Base64::Decode(Stored());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), both) << "stored as Base64 of its UTF-8";
    Avatar local = MakeAvatar(true);
    local.root->gameObject()->AddComponent<Zorvik::AvatarCustomisation>()->SetFromProfile();
    EXPECT_EQ(local.clothes->getDefinition(), both);
}

TEST_F(ProfileAvatar, AFailingReadIsLoggedWithItsError) {
    Flags(true);
    profile->SetAvatar2Spec("V4!300!");
    Avatar local = MakeAvatar(true);
    auto* custom = local.root->gameObject()->AddComponent<Zorvik::AvatarCustomisation>();
    h.ClearLog();
    custom->SetFromProfile();
    h.ExpectLogged("Unable to apply CustomisationNot a byte value: \"300\"", Engine::LogType::Error);
    EXPECT_FALSE(local.clothes->m_hasValidCustomisation);
}

}  // namespace
