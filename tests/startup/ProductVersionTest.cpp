/*
 * Checks how a program version is worked out, split and compared, and which stream compatibility
 * label goes with it. The version under test comes from plain text, from two environment
 * variables, from a BuildInfo component or is left at its defaults, and the flags of an
 * OrbiqAutoLoader can switch the label. Environment changes affect the whole process, so they go
 * through a scoped guard that puts the earlier value back when a block or loop pass ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "recording/OrbiqAutoLoader.h"
#include "foundation/BuildInfo.h"
#include "foundation/ProductVersion.h"
#include "StartupTestSupport.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ProductVersion;
using SC = Zorvik::ProductVersion::StreamCompatibility;

// Sets (or clears) an environment variable for one test and restores it.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // from getenv. An unset variable leaves m_old empty, which the destructor can tell from
        // one that was set to "".
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ProductVersion, CompareVersionsPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so "2.10" is above "2.9". A missing, empty or non-numeric part
    // counts as 0: "2.13a" equals "2.0" because its whole second part becomes 0 and is not read as
    // 13.
    const Case cases[] = {
        {"2.10", "2.9", 1}, {"2.9", "2.10", -1}, {"2.13", "2.13.0", 0}, {"2.13.0", "2.13", 0},
        {"2.x", "2.0", 0},  {"2.13a", "2.0", 0}, {"2.13.1", "2.13", 1}, {"3", "2.99.99", 1},
        {"", "0.0", 0},     {"2.3", "2.13", -1}, {"10.0", "9.9", 1},    {"2..1", "2.0.1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductVersion::CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(ProductVersion, PartsOfAVersionText) {
    EXPECT_EQ(ProductVersion::GetMajor("2.13.4"), 2);
    EXPECT_EQ(ProductVersion::GetMinor("2.13.4"), 13);
    EXPECT_EQ(ProductVersion::GetRelease("2.13.4"), 4);
    EXPECT_EQ(ProductVersion::GetRelease("2.13"), 0) << "fewer parts give 0";
    EXPECT_EQ(ProductVersion::GetMinor("7"), 0);
    // Stricter than CompareVersions, which accepts the same "2.x" and treats it as "2.0".
    EXPECT_THROW(ProductVersion::GetMinor("2.x"), std::invalid_argument) << "a part that is not a number is an error";
}

TEST(ProductVersion, VersionNumbersFromTheEnvironment) {
    ZorvikTest::RuntimeHarness h;
    {
        // Both variables are cleared so that values from the calling shell cannot change the
        // defaults checked here.
        EnvVar major("ZORVIK_MAJOR_VERSION", std::nullopt);
        EnvVar minor("ZORVIK_MINOR_VERSION", std::nullopt);
        EXPECT_EQ(ProductVersion::MAJOR_MINOR_VERSION(), "2.13");
        EXPECT_EQ(ProductVersion::VERSION(), "2.13.0") << "no build information: MAJOR.MINOR.RELEASE";
        EXPECT_EQ(SC::GetCompatibilityString(), "2.10");
    }
    struct Case {
        const char* minor;
        const char* majorMinor;
        const char* label;
    };
    // A number is used even with spaces around it, so " 9 " gives "2.9". "word", "" and "1e3" are
    // refused and the minor falls back to 13, which brings back the default label.
    const Case cases[] = {
        {"14", "2.14", "2.9b"}, {"10", "2.10", "2.10"}, {"word", "2.13", "2.10"},
        {"", "2.13", "2.10"},   {" 9 ", "2.9", "2.9b"}, {"1e3", "2.13", "2.10"},
    };
    for (const Case& c : cases) {
        EnvVar minor("ZORVIK_MINOR_VERSION", std::string(c.minor));
        EXPECT_EQ(ProductVersion::MAJOR_MINOR_VERSION(), c.majorMinor) << "minor '" << c.minor << "'";
        EXPECT_EQ(SC::GetCompatibilityString(), c.label) << "minor '" << c.minor << "'";
    }
    EnvVar major("ZORVIK_MAJOR_VERSION", std::string("3"));
    EXPECT_EQ(ProductVersion::MAJOR(), 3);
    EXPECT_EQ(SC::GetCompatibilityString(), "2.9b");
}

TEST(ProductVersion, VersionComesFromTheBuildInformationWhenItExists) {
    // Declared before the harness, so it is destroyed after it and the resource path lasts as long
    // as the run that uses it.
    StartupTest::TempResources res;  // no BuildInfo of the build's: the test feeds its own
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = res.path();
    ZorvikTest::RuntimeHarness h(o);
    auto* go = Engine::GameObject::Create("Info");
    auto* info = go->AddComponent<Zorvik::BuildInfo>();
    EXPECT_EQ(ProductVersion::VERSION(), info->GetVersion());
    info->Read("version=2.14.7\n");
    EXPECT_EQ(ProductVersion::VERSION(), "2.14.7");
    EXPECT_TRUE(ProductVersion::IsAtLeast("2.14"));
    EXPECT_TRUE(ProductVersion::IsAtLeast("2.14.7"));
    EXPECT_FALSE(ProductVersion::IsAtLeast("2.15"));
    EXPECT_TRUE(ProductVersion::IsAtMost("2.14.7"));
    // 14 is above 9 as a number; a comparison as text would put "2.14.7" below "2.9" and pass it.
    EXPECT_FALSE(ProductVersion::IsAtMost("2.9"));
}

TEST(ProductVersion, WelcomeCastSwitchesTheCurrentLabel) {
    ZorvikTest::RuntimeHarness h;
    // With a minor of 14 the label would already be "2.9b" and the loader's switch could not be
    // seen.
    EnvVar minor("ZORVIK_MINOR_VERSION", std::nullopt);
    auto* loader = Engine::GameObject::Create("OrbiqAutoLoader")->AddComponent<Zorvik::OrbiqAutoLoader>();
    EXPECT_EQ(SC::GetCompatibilityString(), "2.10");
    loader->firstCastDestinationLoaded = true;
    EXPECT_EQ(SC::GetCompatibilityString(), "2.9b");
    loader->resetSession = true;
    EXPECT_EQ(SC::GetCompatibilityString(), "2.10") << "a session switch has begun";
    loader->resetSession = false;
    Engine::Object::DestroyImmediate(loader->gameObject());
    EXPECT_EQ(SC::GetCompatibilityString(), "2.10") << "the loader took its flags with it";
}

TEST(ProductVersion, LabelsOfRecordedClientVersions) {
    struct Case {
        const char* version;
        const char* label;
    };
    // The label depends on how the version is written: "2.13" and "2.13.0" compare as equal, yet
    // get "2.9b" and "2.10". Likewise "2.50" shares the label of "2.5", while "2.70" does not
    // share that of "2.7".
    const Case cases[] = {
        {"2.10", "2.9b"}, {"2.13", "2.9b"},  {"2.13.0", "2.10"}, {"2.5", "2.5p"},  {"2.50", "2.5p"},
        {"2.6.2", "2.6"}, {"2.7", "2.7"},    {"2.7.3", "2.7.1"}, {"2.70", "2.10"}, {"2.8.1", "2.8"},
        {"2.9", "2.9b"},  {"2.9.4", "2.9b"}, {"3.0", "2.10"},    {"", "2.10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SC::GetStreamCompatabilityStringForClientVersion(c.version), c.label) << "'" << c.version << "'";
}

}  // namespace
