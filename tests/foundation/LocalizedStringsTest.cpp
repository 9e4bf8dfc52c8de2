/*
 * Pins the numbers and names of the string ids, then checks how LocalString turns an id or a term
 * into text and how DetectCulture picks a language. An id is turned into its name, and the name is
 * the key into a JSON term table that belongs to the current runtime. Tests that look up a term
 * therefore build a Runtime and enter a RuntimeScope first. LocalStringTest points that runtime at
 * a small table it writes itself, while the shipped table is read through default options.
 */
#include "foundation/LocalizedStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "foundation/DetectCulture.h"
#include "foundation/LocalString.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/localization/LocalizationManager.h"

namespace {

using Zorvik::LocalizedStrings;
using Zorvik::LocalString;

// Values are fixed by place: stored layouts and callers that add 1 or 2 rely on them.
TEST(LocalizedStrings, IdsKeepTheirValues) {
    // Pairs an id with the number it must keep.
    struct Pin {
        LocalizedStrings id;
        int value;
    };
    // Many pins sit at the first or last id of a run, so an entry added or removed inside the run
    // moves the pins behind it and the test fails. For example, one id fewer between
    // Content_Library at 280 and Content_Video_Live at 311 would turn the latter into 310. The
    // pairs near the end of the list, such as 263 and 264, hold neighbours that must stay next to
    // each other.
    const Pin pins[] = {
        {LocalizedStrings::AvatarCustom_Random, 0},
        {LocalizedStrings::AvatarCustom_hoody_F, 132},
        {LocalizedStrings::AvatarCust_2_0_Entry, 133},
        {LocalizedStrings::AvatarCust_2_0_TT_Back_INDENT, 218},
        {LocalizedStrings::Connections_Title, 219},
        {LocalizedStrings::Connections_UnableToAccept, 279},
        {LocalizedStrings::Content_Library, 280},
        {LocalizedStrings::Content_Video_Live, 311},
        {LocalizedStrings::Experiences_Hub_name, 313},
        {LocalizedStrings::Experiences_eSports_description, 392},
        {LocalizedStrings::guid_5ee4831308824c04a8cff04330edc850, 393},
        {LocalizedStrings::guid_f735bd0af81d1734eb7c3548a4a1b251, 667},
        {LocalizedStrings::NOT_APPLICABLE_1, 668},
        {LocalizedStrings::guid_409c0f3e00254824f8a976dda7f550a2, 669},
        {LocalizedStrings::guid_4ef3041b2af268042b13b2ac655c56e2, 785},
        {LocalizedStrings::NOT_APPLICABLE_2, 786},
        {LocalizedStrings::NOT_APPLICABLE_3, 787},
        {LocalizedStrings::guid_f147e291a4d0f2a47a54070b37cd8fde, 788},
        {LocalizedStrings::guid_c80146c3a8c71724cbe4539f24462b8d, 792},
        {LocalizedStrings::NOT_APPLICABLE_4, 793},
        {LocalizedStrings::guid_cfd1ce55b326aec449eea452039be9b2, 794},
        {LocalizedStrings::guid_85ce61fab2ff0fd47bfd1443deccbb15, 972},
        {LocalizedStrings::Languages_Afrikaans, 973},
        {LocalizedStrings::Languages_Welsh, 1036},
        {LocalizedStrings::Menu_LeaveBubble, 1037},
        {LocalizedStrings::Menu_LinkFailed, 1133},
        {LocalizedStrings::User_Online, 1134},
        {LocalizedStrings::User_NotBusy, 1139},
        {LocalizedStrings::Menu_BusyHelpNotice, 1140},
        {LocalizedStrings::Menu_UseKeyboard, 1141},
        {LocalizedStrings::User_PhonecallStarted, 1142},
        {LocalizedStrings::User_PhonecallEnded, 1143},
        {LocalizedStrings::Menu_On, 1144},
        {LocalizedStrings::Menu_NOW_Pick_An_Avatar, 1284},
        {LocalizedStrings::Menu_Account_Recovery_Email_Title, 1310},
        {LocalizedStrings::Menu_Halloween2020_Button, 1367},
        {LocalizedStrings::Messaging_Someone, 1368},
        {LocalizedStrings::Messaging_NOW_LeaveGroup, 1385},
        {LocalizedStrings::Notifications_EnteredVR, 1386},
        {LocalizedStrings::Notifications_GroupieTimeOut, 1472},
        {LocalizedStrings::Notifcation_OrbiqTimedOut, 1473},
        {LocalizedStrings::Notifcation_OrbiqFull, 1476},
        {LocalizedStrings::Notifications_OrbiqIntroduction, 1477},
        {LocalizedStrings::Notifications_OrbiqWarning, 1478},
        {LocalizedStrings::Notification_WouldLikeToWatch, 1479},
        {LocalizedStrings::Notification_SettingsApplied, 1480},
        {LocalizedStrings::Notifications_RecordPlaybackTutorial, 1481},
        {LocalizedStrings::Notifications_Error_InvalidDurationInfo, 1554},
        {LocalizedStrings::Onboarding_ZorvikLogo, 1562},
        {LocalizedStrings::Onboarding_KeepLooking, 1653},
        {LocalizedStrings::Onboard_PermissionsBlock, 1654},
        {LocalizedStrings::Onboarding_RequiresPermissions, 1655},
        {LocalizedStrings::Onboarding_EnterCode, 1678},
        {LocalizedStrings::ISO_3166_2_AD, 1679},
        {LocalizedStrings::ISO_3166_2_ZW, 1927},
        {LocalizedStrings::ISO_3166_2_ZZ, 1928},
        {LocalizedStrings::Onboarding_Page1_Title, 1929},
        {LocalizedStrings::Onboarding_Carousel_Remind_Guest_MaybeLater, 2024},
        {LocalizedStrings::VideoShare_SnapChat_VideoTooLong_Dialog_Title, 2025},
        {LocalizedStrings::VideoShare_SnapChat_VideoTooLong_Dialog_Message, 2026},
        {LocalizedStrings::BodyTracking_Unavailable_Dialog_Title, 2027},
        {LocalizedStrings::BodyTracking_Rerecord, 2037},
        {LocalizedStrings::Onboarding_NOW_Permission_Speech_Recognition_plist, 2038},
        {LocalizedStrings::BodyTracking_EarlyAccess_Link, 2039},
        {LocalizedStrings::BodyTracking_StartRecording, 2042},
        {LocalizedStrings::MurnoKeyboard_Not_Installed_Title, 2043},
        {LocalizedStrings::MurnoKeyboard_Installed_Bottom_Button, 2054},
        {LocalizedStrings::Onboarding_Saving_Video_To_Library_Loading_Text, 2055},
        {LocalizedStrings::Onboarding_FUTX_PlayRecordPopup, 2066},
        {LocalizedStrings::Config_PLIST_MicrophoneUsage, 2067},
        {LocalizedStrings::Config_Mic_USB_Headset, 2072},
        {LocalizedStrings::Connections_BusyOn, 263},
        {LocalizedStrings::Connections_BusyOff, 264},
        {LocalizedStrings::Menu_WarnServerOffline, 1166},
        {LocalizedStrings::Menu_WarnCheckConnection, 1167},
        {LocalizedStrings::Notifications_Session_Killed_Reason, 1517},
        {LocalizedStrings::Notifications_Session_Killed_Reason_Unknown, 1518},
        {LocalizedStrings::Onboarding_MenuBall_Stereo, 1661},
        {LocalizedStrings::Onboarding_MenuBall_Mono, 1662},
        {LocalizedStrings::Menu_ConfirmExit, 1125},
        {LocalizedStrings::Content_Save, 300},
        {LocalizedStrings::Menu_Android_Default_Microphone, 1229},
        {LocalizedStrings::Notifications_ExperienceLoadFailed, 1502},
    };
    for (const Pin& p : pins) {
        // The name goes into the failure message because the two numbers alone would not tell
        // which id moved.
        EXPECT_EQ(static_cast<int>(p.id), p.value) << Zorvik::LocalizedStringsName(p.id);
    }
    // One past the highest id, 2072. Numbers without an id are included, so this is a loop bound
    // and not the number of ids.
    EXPECT_EQ(Zorvik::kLocalizedStringsCount, 2073);
}

TEST(LocalizedStrings, NeighboursAreReachedByAddingOneOrTwo) {
    // Adding an int to an id gives an id again, here 263 + 1 = 264. An entry placed between the
    // two would make such callers show the wrong text without any error.
    EXPECT_EQ(LocalizedStrings::Connections_BusyOn + 1, LocalizedStrings::Connections_BusyOff);
    EXPECT_EQ(LocalizedStrings::Menu_WarnServerOffline + 1, LocalizedStrings::Menu_WarnCheckConnection);
    EXPECT_EQ(LocalizedStrings::Notifications_Session_Killed_Reason + 1,
              LocalizedStrings::Notifications_Session_Killed_Reason_Unknown);
    EXPECT_EQ(LocalizedStrings::Onboarding_MenuBall_Stereo + 1, LocalizedStrings::Onboarding_MenuBall_Mono);
}

TEST(LocalizedStrings, NamesAndValuesMapBothWaysAndGapsStayEmpty) {
    // Counts the ids that have a name, to be compared with the total less the gaps.
    int named = 0;
    for (int v = 0; v < Zorvik::kLocalizedStringsCount; ++v) {
        const char* name = Zorvik::LocalizedStringsName(static_cast<LocalizedStrings>(v));
        // The numbers that no id uses: 312 alone, 25 from 1285 to 1309 and 7 from 1555 to 1561.
        // They agree with the pinned neighbours, such as 1284 and 1310.
        const bool gap = v == 312 || (v >= 1285 && v <= 1309) || (v >= 1555 && v <= 1561);
        // Fails in both directions: for a missing name outside the gaps and for a name inside one.
        // Giving an id to a gap number means changing this condition and the sum below.
        ASSERT_EQ(name == nullptr, gap) << v;
        if (!name) continue;
        ++named;
        auto back = Zorvik::LocalizedStringsFromName(name);
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(back.has_value()) << name;
        // Also shows that names are unique: if two ids shared one, the lookup could give back just
        // one of the two numbers.
        EXPECT_EQ(static_cast<int>(*back), v);
    }
    // Leaves 2040 named ids.
    EXPECT_EQ(named, 2073 - 1 - 25 - 7);
    // Numbers just outside either end give null, as the gaps do, so a caller must be ready for a
    // null name.
    EXPECT_EQ(Zorvik::LocalizedStringsName(static_cast<LocalizedStrings>(-1)), nullptr);
    EXPECT_EQ(Zorvik::LocalizedStringsName(static_cast<LocalizedStrings>(2073)), nullptr);
    // Lookup by name is case-sensitive; the same letters as in Menu_ConfirmExit are not enough.
    EXPECT_FALSE(Zorvik::LocalizedStringsFromName("menu_confirmexit").has_value());
    EXPECT_FALSE(Zorvik::LocalizedStringsFromName("").has_value());
}

// A runtime whose resources are a small term table written by the test.
class LocalStringTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs at the same time, and tests within one run, out
    // of each other's files. The test name can be read here because GoogleTest builds a fresh
    // fixture while its test is the current one.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zorvik-strings-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // An output stream creates a file but no folders, so the folder has to exist first.
        std::filesystem::create_directories(dir / "strings");
        // Two ordinary texts plus the awkward kinds: empty, null and not a string. The stream is a
        // temporary, so the file is closed and complete when this statement ends, before a runtime
        // can read it.
        std::ofstream(dir / "strings" / "en.json") << R"({
            "Connections_BusyOn": "Busy",
            "Connections_BusyOff": "Not busy",
            "Empty_Term": "",
            "Null_Term": null,
            "Number_Term": 5
        })";
    }
    // Removes the folder with everything below it, including whatever the runtime put under data.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Makes the test folder the resource root, so the table is found at strings/en.json below it.
    // Runtime data goes to a subfolder and is cleaned up along with the rest.
    Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.name = "strings";
        o.dataPath = dir / "data";
        o.resourcesPath = dir;
        return o;
    }
};

TEST_F(LocalStringTest, GetGivesTheTermsTextOrNone) {
    Engine::Runtime rt(Options());
    // LocalString takes no runtime argument and works on the one in scope. Declared after the
    // runtime, the scope is destroyed before it.
    Engine::RuntimeScope scope(rt);
    EXPECT_EQ(LocalString::Get(LocalizedStrings::Connections_BusyOn), "Busy");
    // The sum becomes Connections_BusyOff, and its name is then looked up like any other term.
    EXPECT_EQ(LocalString::Get(LocalizedStrings::Connections_BusyOn + 1), "Not busy");
    EXPECT_EQ(LocalString::Get("Connections_BusyOff"), "Not busy");
    EXPECT_EQ(LocalString::Get(LocalizedStrings::Menu_ConfirmExit), std::nullopt);  // not in this table
    EXPECT_EQ(LocalString::Get(static_cast<LocalizedStrings>(312)), std::nullopt);   // no such id
    // Null and number entries count as having no text, just like a term that is absent. An empty
    // string is a text and comes back as such, so callers can tell the two apart.
    EXPECT_EQ(LocalString::Get("Null_Term"), std::nullopt);
    EXPECT_EQ(LocalString::Get("Number_Term"), std::nullopt);
    EXPECT_EQ(LocalString::Get("Empty_Term"), "");
}

TEST_F(LocalStringTest, HasIsFalseForMissingAndEmptyTexts) {
    Engine::Runtime rt(Options());
    Engine::RuntimeScope scope(rt);
    // Has is stricter than Get: for Empty_Term Get returns "", while Has answers false.
    struct Case {
        const char* term;
        bool has;
    };
    for (const Case& c : {Case{"Connections_BusyOn", true}, Case{"Empty_Term", false}, Case{"Null_Term", false},
                          Case{"No_Such_Term", false}})
        EXPECT_EQ(LocalString::Has(c.term), c.has) << c.term;
}

TEST_F(LocalStringTest, ABrokenTermTableIsLoggedAndGivesNoTexts) {
    // Opening the stream empties the table written by SetUp. It must happen before the first
    // lookup, or the good table could be the one that is read.
    std::ofstream(dir / "strings" / "en.json") << "{ not json";
    Engine::Runtime rt(Options());
    Engine::RuntimeScope scope(rt);
    // Capture starts after the runtime is built and before the first Get, so the check below
    // relies on the table being parsed at lookup and not in the constructor.
    rt.Service<Engine::LogHub>().SetCapture(true);
    // A table that can't be parsed shows up as a missing text, not as an exception to the caller.
    EXPECT_EQ(LocalString::Get(LocalizedStrings::Connections_BusyOn), std::nullopt);
    EXPECT_FALSE(rt.Service<Engine::LogHub>().Captured().empty());
}

TEST(LocalString, GetJSONTakesTheEnglishMemberOrTheDefault) {
    using nlohmann::json;
    struct Case {
        json texts;
        const char* want;
    };
    // A null member counts as missing. A number is written out as text, so 3 gives "3", unlike a
    // number in the term table, which gives none. An array or a bare string has no members, and
    // "en" as an element or as the whole value does not count.
    const Case cases[] = {
        {json{{"en", "Hello"}, {"fr", "Bonjour"}}, "Hello"},
        {json{{"fr", "Bonjour"}, {"de", "Hallo"}}, "fallback"},
        {json::object(), "fallback"},
        {json{{"en", nullptr}}, "fallback"},
        {json{{"en", 3}}, "3"},
        {json::array({"en"}), "fallback"},
        {json("en"), "fallback"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalString::GetJSON(c.texts, "fallback"), c.want) << c.texts.dump();
}

// The shipped English table: every id a built screen shows has a text, in order.
TEST(LocalString, TheShippedEnglishTableAnswersByName) {
    // No resource path is set, so the lookups below go to the shipped table and not to one written
    // by a test.
    Engine::Runtime rt({.name = "en"});
    Engine::RuntimeScope scope(rt);
    // The texts below are English, so the language is checked first; otherwise a failure further
    // down could be blamed on the table.
    EXPECT_EQ(Engine::LocalizationManager::Instance().CurrentLanguageCode(), "en");
    // Uses Has and not Get, so a term that is present with an empty text fails too.
    for (auto id : {LocalizedStrings::Menu_ConfirmExit, LocalizedStrings::Notifications_ServerOff,
                    LocalizedStrings::Notifications_ServerOn, LocalizedStrings::Menu_Android_Default_Microphone,
                    LocalizedStrings::Config_Mic_BuiltIn, LocalizedStrings::ISO_3166_2_GB})
        EXPECT_TRUE(LocalString::Has(Zorvik::LocalizedStringsName(id))) << Zorvik::LocalizedStringsName(id);
    // The busy and not busy texts must differ, which catches one being copied over the other.
    EXPECT_NE(LocalString::Get(LocalizedStrings::Connections_BusyOn),
              LocalString::Get(LocalizedStrings::Connections_BusyOn + 1));
    EXPECT_EQ(LocalString::Get(LocalizedStrings::ISO_3166_2_GB), "United Kingdom");
}

TEST(DetectCulture, AnswersTheLanguageTagThenTheLanguageThenTheSystemLanguage) {
    struct Case {
        const char* device;
        const char* want;
        bool logged;
    };
    // The tag and the language are accepted silently. Falling back to the system language, or to
    // "Unknown" when there is no locale at all, still gives an answer but leaves a log entry.
    // Fields are removed one at a time from the front to show the order.
    const Case cases[] = {
        {R"({"locale": {"languageTag": "pt-BR", "language": "pt", "systemLanguage": "Portuguese"}})", "pt-BR", false},
        {R"({"locale": {"language": "pt", "systemLanguage": "Portuguese"}})", "pt", false},
        {R"({"locale": {"systemLanguage": "Portuguese"}})", "Portuguese", true},
        {R"({"screen": {}})", "Unknown", true},
    };
    for (const Case& c : cases) {
        // The device description goes in when the runtime is built, so every case needs a runtime
        // of its own. That also starts each case with an empty log.
        Engine::RuntimeOptions o;
        o.name = "culture";
        o.deviceDescription = c.device;
        Engine::Runtime rt(o);
        Engine::RuntimeScope scope(rt);
        rt.Service<Engine::LogHub>().SetCapture(true);
        EXPECT_EQ(Zorvik::DetectCulture::GetLanguageCode(), c.want) << c.device;
        auto logged = rt.Service<Engine::LogHub>().Captured();
        if (c.logged) {
            // Stops on failure, because the next line reads the first entry.
            ASSERT_EQ(logged.size(), 1u) << c.device;
            // rfind from position 0 can match only at the start, so this tests a prefix. What
            // follows the dash is left open.
            EXPECT_EQ(logged[0].message.rfind("Error retrieving language code - ", 0), 0u) << logged[0].message;
        } else {
            EXPECT_TRUE(logged.empty()) << c.device;
        }
    }
}

}  // namespace
