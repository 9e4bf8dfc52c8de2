/*
 * Checks how key=value text becomes an ordered table, how a missing value differs from an empty
 * one, and how the splash screen turns the table into one line. Text reaches BuildInfo in two
 * ways: the component reads BuildInfo.txt when it is added, or a test calls Read itself. Tests
 * that call Read run on temporary resources without that file, so their table starts empty. The
 * splash label stays blank until a BuildInfo exists, then fills localised patterns from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StartupTestSupport.h"
#include "platform/engine/GameObject.h"
#include "foundation/BuildInfo.h"
#include "startup/SplashBuildInfo.h"
#include "support/RuntimeHarness.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Zorvik::BuildInfo;

BuildInfo* MakeInfo() { return Engine::GameObject::Create("BuildInfo")->AddComponent<BuildInfo>(); }

// A runtime whose resources hold no BuildInfo: the build writes one into the
// app's resources, and these tests feed their own text.
struct NoBuildInfo {
    // The order of these two members matters. Members are initialised as declared, and the harness
    // takes its path from res; they are destroyed in reverse, so the harness is gone before the
    // folder it reads from.
    StartupTest::TempResources res;
    ZorvikTest::RuntimeHarness h{Options(res)};
    // Static because it runs while the fixture is still being constructed; it relies on its
    // argument alone.
    static ZorvikTest::HarnessOptions Options(const StartupTest::TempResources& r) {
        ZorvikTest::HarnessOptions o;
        o.resourcesPath = r.path();
        return o;
    }
};

TEST(BuildInfo, ReadsKeyValueLinesAsTheyStand) {
    NoBuildInfo fixture;
    BuildInfo* info = MakeInfo();
    // Traced line by line: "=skipped" has an empty key and is dropped, as is the line without an
    // equals sign. "a=b=c" splits at the first sign into "a" and "b=c". Nothing is trimmed, so the
    // space before the sign and the carriage return at the end both survive.
    info->Read("revision=r1234\n=skipped\nno equals sign\na=b=c\nkey with space = v \r\ndate=\ntime=12:00\n");
    const Entries expected = {
        {"revision", "r1234"}, {"a", "b=c"}, {"key with space ", " v \r"}, {"date", ""}, {"time", "12:00"}};
    EXPECT_EQ(info->info(), expected);
    EXPECT_EQ(info->Get("date"), "") << "an empty value is a value";
    EXPECT_EQ(info->GetVersion(), "???") << "a missing key";
    EXPECT_EQ(info->GetBuildID(), "r1234_???");
}

TEST(BuildInfo, ARepeatedKeyEndsTheReadingAndKeepsWhatCameBefore) {
    NoBuildInfo fixture;
    auto& h = fixture.h;
    BuildInfo* info = MakeInfo();
    // The second "build" stops the reading at that point: the first value 1 stays, and the date
    // line after it is never stored. The repeat is reported as a single error.
    info->Read("build=1\nversion=2.13.0\nbuild=2\ndate=today\n");
    EXPECT_EQ(info->info(), (Entries{{"build", "1"}, {"version", "2.13.0"}}));
    EXPECT_EQ(h.Messages(Engine::LogType::Error).size(), 1u);
}

TEST(BuildInfo, RevisionNumber) {
    NoBuildInfo fixture;
    struct Case {
        const char* text;
        int expected;
    };
    // A number needs the letter r followed by digits to the very end. "r1234" gives 1234, while
    // "r12x" gives 0 and not 12, the same answer as for a missing key.
    const Case cases[] = {
        {"revision=r1234", 1234}, {"revision=1234", 0}, {"", 0}, {"revision=r", 0}, {"revision=r12x", 0},
    };
    for (const Case& c : cases) {
        BuildInfo* info = MakeInfo();
        info->Read(c.text);
        EXPECT_EQ(info->GetRevisionNum(), c.expected) << "'" << c.text << "'";
    }
}

TEST(BuildInfo, WakeReadsTheResourceAndLogsTheTable) {
    StartupTest::TempResources res;
    res.Write("BuildInfo.txt", "revision=r7\nbuild=7\nversion=2.13.0\n");
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = res.path();
    ZorvikTest::RuntimeHarness h(o);
    // The resource is read while the component is being added, so the file has to be written
    // before this call and no frame needs to pass after it.
    BuildInfo* info = MakeInfo();
    EXPECT_EQ(info->GetBuild(), "7");
    h.ExpectLogged("BuildInfo: {revision=r7,build=7,version=2.13.0}");
}

TEST(BuildInfo, WithoutTheResourceEveryValueIsMissing) {
    StartupTest::TempResources res;
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = res.path();
    ZorvikTest::RuntimeHarness h(o);
    BuildInfo* info = MakeInfo();
    EXPECT_TRUE(info->info().empty());
    EXPECT_EQ(info->GetRevision(), "???");
    h.ExpectNoErrors();
}

TEST(SplashBuildInfo, LineWithAndWithoutAssetTag) {
    StartupTest::TempResources res;
    res.Write("strings/en.json",
              R"({"Menu_BuildVersion": "Build {0}", "Menu_AssetTag": "Tag {0}", "Menu_OperatingSystem": "OS {0}"})");
    res.Write("device.json", R"({"operatingSystem": "Android 13"})");
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = res.path();
    ZorvikTest::RuntimeHarness h(o);

    auto* label = Engine::GameObject::Create("Splash")->AddComponent<Zorvik::SplashBuildInfo>();
    h.StepFrames(2);
    EXPECT_EQ(label->BuildInfoLabel, "") << "waits for the build information";

    BuildInfo* info = MakeInfo();
    h.StepFrames(1);
    EXPECT_EQ(label->BuildInfoLabel, "Build ??? | Tag ??? | OS Android 13")
        << "a missing tag is not empty, so it shows";

    // The key is now present with an empty value, which drops the whole tag part along with its
    // separator. ComposeLine is called directly, so no frame is needed for the label to catch up.
    info->Read("version=2.13.5\nassetTag=\n");
    EXPECT_EQ(Zorvik::SplashBuildInfo::ComposeLine(), "Build 2.13.5 | OS Android 13");
}

}  // namespace
