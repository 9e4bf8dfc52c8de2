/*
 * Checks which language LocalizationManager starts in, how it looks up and lays out translations,
 * and that language codes can't reach files outside the strings folder. The fixture writes small
 * JSON tables to a temporary folder, and Options() points a runtime at them with a chosen device
 * language. Tests that use the tables create a Runtime and then a RuntimeScope before calling
 * Instance(), which works on the current runtime.
 */
#include "platform/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace {

using Engine::LocalizationManager;

class LocalizationManagerTest : public ::testing::Test {
protected:
    // Process id and test name keep parallel runs apart. The fixture is built while its test is
    // current, so current_test_info() is not null here.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zorvik-l10n-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // An ofstream doesn't create folders, so this has to come before the tables are written.
        std::filesystem::create_directories(dir / "strings");
        std::ofstream(dir / "strings" / "en.json") << R"({"Greeting": "Hello", "Count": "3 items"})";
        std::ofstream(dir / "strings" / "he.json") << R"({"Greeting": "שלום 12", "OnlyHebrew": "כן"})";
        // Outside the strings folder: a language code must not reach it.
        std::ofstream(dir / "secret.json") << R"({"Greeting": "leaked"})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Engine::RuntimeOptions Options(const std::string& language) {
        Engine::RuntimeOptions o;
        o.name = "l10n";
        o.dataPath = dir / "data";
        o.resourcesPath = dir;
        // The language goes into the JSON unescaped, so it must not contain quotes or backslashes.
        o.deviceDescription = R"({"locale": {"language": ")" + language + R"("}})";
        return o;
    }
};

TEST_F(LocalizationManagerTest, StartsInTheDevicesLanguageWhenThereIsATableForIt) {
    struct Case {
        const char* device;
        const char* want;
    };
    // Case is ignored, so "HE" finds the "he" table; "fr" has no table and falls back to "en".
    for (const Case& c : {Case{"he", "he"}, Case{"HE", "he"}, Case{"fr", "en"}, Case{"", "en"}}) {
        Engine::Runtime rt(Options(c.device));
        Engine::RuntimeScope scope(rt);
        EXPECT_EQ(LocalizationManager::Instance().CurrentLanguageCode(), c.want) << c.device;
    }
}

TEST_F(LocalizationManagerTest, FixesRightToLeftOnlyForRightToLeftLanguages) {
    Engine::Runtime rt(Options("he"));
    Engine::RuntimeScope scope(rt);
    auto& l10n = LocalizationManager::Instance();
    LocalizationManager::Options fix;
    fix.fixForRTL = true;
    EXPECT_EQ(l10n.GetTranslation("Greeting", {}), "שלום 12");
    EXPECT_EQ(l10n.GetTranslation("Greeting", fix), "12 םולש");
    // The default keeps digits in reading order, so "12" survived above; with false they are
    // reversed with the rest and become "21".
    fix.ignoreRTLnumbers = false;
    EXPECT_EQ(l10n.GetTranslation("Greeting", fix), "21 םולש");

    // The override holds for this lookup only. fixForRTL is still set, but "Hello" comes back
    // unchanged because the language used is not right-to-left.
    fix.overrideLanguage = "en";
    EXPECT_EQ(l10n.GetTranslation("Greeting", fix), "Hello");
    EXPECT_EQ(l10n.GetTranslation("OnlyHebrew", fix), std::nullopt);  // no fallback to another language

    ASSERT_TRUE(l10n.SetCurrentLanguage("en"));
    EXPECT_EQ(l10n.GetTranslation("Count", {}), "3 items");
    EXPECT_EQ(l10n.GetTranslation("OnlyHebrew", {}), std::nullopt);
}

TEST_F(LocalizationManagerTest, LanguageCodesCannotNameOtherFiles) {
    Engine::Runtime rt(Options("en"));
    Engine::RuntimeScope scope(rt);
    auto& l10n = LocalizationManager::Instance();
    // Joined to the strings folder, "../secret" would lead to secret.json and its "leaked" text;
    // "de" is a well-formed code that simply has no table.
    for (const char* code : {"../secret", "..", "strings/../../secret", "de", ""}) {
        EXPECT_FALSE(l10n.SetCurrentLanguage(code)) << code;
        LocalizationManager::Options o;
        o.overrideLanguage = code;
        if (*code) {
            EXPECT_EQ(l10n.GetTranslation("Greeting", o), std::nullopt) << code;
        }
    }
    // A refused switch leaves the current language as it was.
    EXPECT_EQ(l10n.CurrentLanguageCode(), "en");
}

TEST(LocalizationManager, KnowsTheRightToLeftLanguages) {
    // The part before the hyphen decides, whatever its case: "ar-EG" counts as "ar", but "arx"
    // only begins with those letters and doesn't match.
    for (const char* code : {"ar", "he", "fa", "ur", "ar-EG", "HE"}) EXPECT_TRUE(LocalizationManager::IsRTLLanguage(code)) << code;
    for (const char* code : {"en", "fr-FR", "", "arx"}) EXPECT_FALSE(LocalizationManager::IsRTLLanguage(code)) << code;
}

}  // namespace
