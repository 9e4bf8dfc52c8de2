// The app binary's first start offers the reality menu, headless: the person
// holding the device taps the bubble the device description names
// ("person.realityMenuChoice") once it shows, and the start goes on in that
// reality; a label the menu does not offer is named once, with what the menu
// offers, and the app waits there as it does with no choice at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/BackendStandIn.h"
#include "support/AppProcess.h"

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

namespace {

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

std::string StepLine(const std::string& step) { return "<color=yellow>Initialising stage step " + step + "</color>"; }

const std::string kPermissionsScreen = "########  WaitForAndroidPermissions.RunScreen";

long Count(const AppProcess& run, const std::string& text) {
    return std::count(run.lines().begin(), run.lines().end(), text);
}

long CountStarting(const AppProcess& run, const std::string& prefix) {
    return std::count_if(run.lines().begin(), run.lines().end(),
                         [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// The stock device whose person taps `choice` (JSON null: no choice at all).
nlohmann::json DeviceChoosing(const nlohmann::json& choice) {
    nlohmann::json device = ZorvikTest::PersonsDevice();
    if (choice.is_null())
        device.erase("person");
    else
        device["person"]["realityMenuChoice"] = choice;
    return device;
}

struct Tapped {
    const char* name;
    const char* label;
    // What the reality switch logs once the tapped reality is set.
    const char* reality;
};

void PrintTo(const Tapped& c, std::ostream* os) { *os << '"' << c.label << '"'; }

class ZorvikRealityMenuTap : public ::testing::TestWithParam<Tapped> {};

TEST_P(ZorvikRealityMenuTap, TheNamedBubbleIsTappedOnceAndTheStartGoesOnInItsReality) {
    const Tapped& c = GetParam();
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    TempFolder folder;
    const std::string set = std::string("Logging reality ") + c.reality;
    AppProcess run(ZORVIK_APP_BINARY, {"--data", (folder.path() / "data").string(), "--backend", backend.URL(),
                                       "--device", ZorvikTest::WriteDevice(folder.path(), DeviceChoosing(c.label)).string()});
    const bool onward = run.WaitUntil([&] {
        const long at = run.Find(set);
        return at >= 0 && run.Find(kPermissionsScreen, at) >= 0;
    });
    EXPECT_EQ(run.Stop(), 0);
    backend.Stop();
    ASSERT_TRUE(onward) << "no " << c.reality << " reality or no permissions screen after it; log:\n" << run.Joined();

    // The menu's step waits; the tap sets the reality, and only then the start goes on.
    const std::string tap = std::string("Person: taps \"") + c.label + "\" on the reality menu";
    long at = 0;
    for (const std::string& line : {StepLine("SelectReality"), tap, set, StepLine("StartupChecks"), kPermissionsScreen}) {
        const long found = run.Find(line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << run.Joined();
        at = found + 1;
    }
    EXPECT_EQ(Count(run, tap), 1);
    EXPECT_EQ(CountStarting(run, "Logging reality "), 1) << run.Joined();
    EXPECT_EQ(CountStarting(run, "Person: "), 1) << run.Joined();
}

INSTANTIATE_TEST_SUITE_P(Choices, ZorvikRealityMenuTap,
                         ::testing::Values(Tapped{"MagicWindow", "Magic Window", "MagicWindow"},
                                           Tapped{"VirtualReality", "Virtual Reality", "Virtual"}),
                         [](const ::testing::TestParamInfo<Tapped>& p) { return std::string(p.param.name); });

struct Waiting {
    const char* name;
    nlohmann::json choice;
    // The one line the choice gets in the log; empty: none.
    std::string told;
};

void PrintTo(const Waiting& c, std::ostream* os) {
    const std::string text = c.choice.dump();
    *os << (text.size() <= 40 ? text : text.substr(0, 20) + "... (" + std::to_string(text.size()) + " bytes)");
}

class ZorvikRealityMenuWait : public ::testing::TestWithParam<Waiting> {};

// A bounded run, long enough for the menu to show (about 500 frames here).
TEST_P(ZorvikRealityMenuWait, NoRealityIsSetAndTheStartWaitsAtTheMenu) {
    const Waiting& c = GetParam();
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    TempFolder folder;
    AppProcess run(ZORVIK_APP_BINARY, {"--frames", "1200", "--data", (folder.path() / "data").string(), "--backend",
                                       backend.URL(), "--device",
                                       ZorvikTest::WriteDevice(folder.path(), DeviceChoosing(c.choice)).string()});
    EXPECT_EQ(run.Wait(), 0);
    backend.Stop();
    ASSERT_GE(run.Find(StepLine("SelectReality")), 0) << "the start never reached the reality menu; log:\n" << run.Joined();
    // What the person does and says: only the one line for the choice, no tap.
    std::vector<std::string> said;
    for (const std::string& line : run.lines())
        if (line.rfind("Person: ", 0) == 0 || line.rfind("Device description: person.", 0) == 0) said.push_back(line);
    EXPECT_EQ(said, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told}) << run.Joined();
    EXPECT_EQ(CountStarting(run, "Logging reality "), 0) << run.Joined();
    EXPECT_LT(run.Find(StepLine("StartupChecks")), 0) << run.Joined();
}

const std::string kNotAText =
    "Device description: person.realityMenuChoice is not the label of a bubble (a text of 1 to 120 bytes without "
    "control characters); nobody taps on the reality menu";

INSTANTIATE_TEST_SUITE_P(
    Choices, ZorvikRealityMenuWait,
    ::testing::Values(
        Waiting{"NotOnTheMenu", "Hologram",
                "Person: \"Hologram\" (person.realityMenuChoice) is not on the reality menu; it offers "
                "[Virtual Reality] [Magic Window] [Augmented Reality]"},
        // Only the whole label is a bubble's.
        Waiting{"PartOfALabel", "Magic",
                "Person: \"Magic\" (person.realityMenuChoice) is not on the reality menu; it offers "
                "[Virtual Reality] [Magic Window] [Augmented Reality]"},
        Waiting{"NotAText", 3, kNotAText}, Waiting{"Empty", "", kNotAText},
        Waiting{"LongerThanAnyLabel", std::string(121, 'x'), kNotAText},
        // A line break would put a line of the description's own in the log.
        Waiting{"ALineBreak", "Hologram\nzorvik [Log] Logging reality MagicWindow", kNotAText},
        // Without a choice nobody taps: the app waits at the menu.
        Waiting{"NoChoice", nullptr, ""}),
    [](const ::testing::TestParamInfo<Waiting>& p) { return std::string(p.param.name); });

}  // namespace
