// The stored graphics quality: reading (and the old key), switching, and the
// engine level it selects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "experiences/GraphicsQuality.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "platform/engine/GameObject.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"
#include "support/NotificationDriver.h"

namespace {

using namespace Zorvik;

// Drives the stored graphics quality through static calls, so the state the tests share lies in
// the preference store and the engine's quality level, not in an object. The fixture listens for
// change events before anything else is set up, then by default creates the database and runs
// frames until preferences can be read. Passing false stops short of that and leaves the not-ready
// state for a test. Each test writes a quality, by switching or by storing a name directly, then
// checks what is read back, how many events arrived and what was logged.
struct Prefs {
    ZorvikTest::RuntimeHarness h;
    int changes = 0;
    // The handler captures this, so the count lands in the very object that registered it; a
    // copied Prefs would still count into the first.
    Handler<void(const void*, GraphicsQuality::Changed&)> counter{
        HandlerKey(this, 1), [this](const void*, GraphicsQuality::Changed&) { ++changes; }};

    explicit Prefs(bool open = true) {
        // Added before the early return, so the tests without a database can also prove that no
        // event was sent.
        EventHandlers::Add(counter);
        if (!open) return;
        h.Build([] { Engine::GameObject::Create("Database")->AddComponent<Database>(); });
        // Both conditions are needed: until preferences are ready, reads fall back to SD and Set
        // refuses, which would hide what the other tests check.
        h.RunUntil([] { return Database::instance()->HasOpened() && DBPrefs::ready(); });
    }
};

TEST(GraphicsQuality, BeforeTheDatabasesOpenTheQualityIsSDAndNothingIsStored) {
    Prefs p(false);
    EXPECT_EQ(GraphicsQuality::Get(), "SD");
    p.h.ExpectLogged("Database not yet ready, returning SD");
    // false asks for HD. It would be a real change from SD, so the refusal comes from the missing
    // storage.
    EXPECT_FALSE(GraphicsQuality::Set(false));
    EXPECT_EQ(p.changes, 0);
}

TEST(GraphicsQuality, TheOldKeyIsCopiedOnTheFirstRead) {
    Prefs p;
    DBPrefs::SetString(GraphicsQuality::OLD_KEY, std::string("HD"));
    EXPECT_FALSE(DBPrefs::HasKey(GraphicsQuality::KEY));
    EXPECT_EQ(GraphicsQuality::Get(), "HD");
    EXPECT_EQ(DBPrefs::GetString(GraphicsQuality::KEY), std::optional<std::string>("HD"));
    // The new key wins from then on.
    DBPrefs::SetString(GraphicsQuality::OLD_KEY, std::string("SD"));
    // KEY already holds HD from the first read, so SD under the old key is no longer looked at.
    EXPECT_TRUE(GraphicsQuality::IsHD());
}

TEST(GraphicsQuality, AStoredNameThatIsNeitherIsNeitherSDNorHD) {
    Prefs p;
    // "Ultra" shows that an unknown name is stored and returned as it is, and "sd" that the
    // comparison respects case. Both answer false to IsSD and IsHD.
    for (const char* name : {"SD", "HD", "Ultra", "sd"}) {
        SCOPED_TRACE(name);
        GraphicsQuality::SetDesired(name);
        EXPECT_EQ(GraphicsQuality::Get(), name);
        EXPECT_EQ(GraphicsQuality::IsSD(), std::string(name) == "SD");
        EXPECT_EQ(GraphicsQuality::IsHD(), std::string(name) == "HD");
    }
    EXPECT_EQ(p.changes, 0) << "SetDesired sends nothing";
}

TEST(GraphicsQuality, SetChangesOnlyWhatDiffersAndAnnouncesIt) {
    Prefs p;
    // Nothing is stored yet, which reads as SD, so asking for SD changes nothing and sends no
    // event.
    EXPECT_FALSE(GraphicsQuality::Set(true)) << "already SD";
    EXPECT_EQ(p.changes, 0);
    EXPECT_TRUE(GraphicsQuality::Set(false));
    EXPECT_EQ(p.changes, 1);
    EXPECT_EQ(GraphicsQuality::Get(), "HD");
    p.h.ExpectLogged("Setting graphics quality to HD");
    EXPECT_FALSE(GraphicsQuality::Set(false));
    EXPECT_EQ(p.changes, 1);
}

TEST(GraphicsQuality, SetWhileAnExperienceLoadsIsRefusedWithANotification) {
    Prefs p;
    ExperienceLibrary* library = nullptr;
    p.h.Build([&] {
        ZorvikTest::NotificationDriver::Add();
        library = Engine::GameObject::Create("Library")->AddComponent<ExperienceLibrary>();
    });
    Zorvik::ExperienceLoader::instance()->IsLoading = true;
    // The same call succeeds below once IsLoading is false, so the flag alone causes the refusal.
    EXPECT_FALSE(GraphicsQuality::Set(false));
    EXPECT_EQ(GraphicsQuality::Get(), "SD");
    EXPECT_EQ(p.changes, 0);
    // Comparing the whole list also proves that the refusal is shown exactly once.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(),
              std::vector<std::string>{Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_QualityNotChangedDueToLoading).value()});
    Zorvik::ExperienceLoader::instance()->IsLoading = false;
    EXPECT_TRUE(GraphicsQuality::Set(false));
}

TEST(GraphicsQuality, ApplySelectsTheEngineLevelOfTheStoredQuality) {
    Prefs p;
    struct Case {
        const char* stored;
        const char* level;  // null: not found, level unchanged
    };
    // Starts at level HD so that the first case, SD to "Good", has to move the level.
    GraphicsQuality::SetDesired("HD");
    GraphicsQuality::Apply(false);
    ASSERT_EQ(GraphicsQuality::CurrentQualityLevelName(), "HD");
    // Order matters, since each case starts from the level the last one left: SD gives "Good", HD
    // gives "HD", "Ultra" stays at "HD", and "Good" matches an engine level by its own name.
    for (const Case& c : {Case{"SD", "Good"}, Case{"HD", "HD"}, Case{"Ultra", nullptr}, Case{"Good", "Good"}}) {
        SCOPED_TRACE(c.stored);
        const std::string before = GraphicsQuality::CurrentQualityLevelName();
        // Cleared for each case, so the expected line must come from this Apply and not from an
        // earlier one.
        p.h.ClearLog();
        GraphicsQuality::SetDesired(c.stored);
        GraphicsQuality::Apply(false);
        if (c.level) {
            EXPECT_EQ(GraphicsQuality::CurrentQualityLevelName(), c.level);
            p.h.ExpectLogged(std::string("Applying ") + c.level + " quality");
        } else {
            EXPECT_EQ(GraphicsQuality::CurrentQualityLevelName(), before);
            p.h.ExpectLogged(std::string("Quality level '") + c.stored + "' not found", Engine::LogType::Error);
        }
    }
}

}  // namespace
