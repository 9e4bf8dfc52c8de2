// AR in the app as shipped: the boot places the AR platform object, whose
// adapter creates AR support from its resource; and on the stock device
// description the AR check, made as the reality menu makes it, answers not
// supported with the not-supported dialog.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ar/ARSupport.h"
#include "ar/GoogleARSupport.h"
#include "foundation/LocalString.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/AppProcess.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"

namespace {

#ifndef ZORVIK_APP_BINARY
#error "the build gives this test program the path of the zorvik binary"
#endif

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

TEST(ZorvikAR, TheBootCreatesARSupportThroughTheAdapter) {
    // The app runs as a child process here, so the adapter's work can be judged only by what it
    // logs. The line waited for is the last of the four checked below, so the stop cannot cut the
    // sequence short.
    TempFolder data;
    AppProcess run(ZORVIK_APP_BINARY, {"--data", (data.path() / "d").string()});
    ASSERT_TRUE(run.WaitForLine("GoogleAR - Enablng session")) << run.Joined();
    EXPECT_EQ(run.Stop(), 0);
    // Each search starts one past the previous hit, so the four lines must stand in this order,
    // though other lines may lie between them.
    long at = 0;
    for (const char* line : {"GoogleAR - Enable", "GoogleAR - Enabling AR support", "AR Support - All OK",
                             "GoogleAR - Enablng session"}) {
        const long found = run.Find(line, at);
        ASSERT_GE(found, 0) << "\"" << line << "\" missing or out of order; log:\n" << run.Joined();
        at = found + 1;
    }
    EXPECT_LT(run.Find("GoogleAR - References dropped off! Disabling! No AR for you!"), 0);
}

TEST(ZorvikAR, OnTheStockDeviceTheARCheckAnswersNotSupported) {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "device.json");
    std::stringstream text;
    text << in.rdbuf();
    ZorvikTest::HarnessOptions options;
    options.deviceDescription = text.str();
    ZorvikTest::RuntimeHarness h(options);
    // Filled inside the Build callback, which captures it by reference, and used once the scene
    // stands.
    Zorvik::ZorvikDynamicReality* dr = nullptr;
    h.Build([&] {
        dr = ZorvikTest::EnsureRealitySwitch();
        ZorvikTest::AddDialogHost();
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Platforms/GoogleAR/ZorvikGoogleAR"));
    });
    h.StepFrames(2);
    ASSERT_TRUE(Zorvik::ARSupport::exists());
    int supported = 0, notSupported = 0;
    dr->StartCoroutine(dr->DelayedARCheck([&] { ++supported; }, [&] { ++notSupported; }));
    // Taken from the same localized string the dialog is expected to show, so a new wording of
    // that string needs no change here.
    const std::string message =
        Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_ArCore_Not_Supported).value_or(std::string());
    // The dialog must be answered before the not-supported callback is awaited: the test finds it
    // by its text, presses OK, and only then runs on until the counter moves.
    ASSERT_TRUE(h.RunUntil([&] { return ZorvikTest::DialogWithText(message) != nullptr; }, 60));
    h.ExpectLogged("CheckApkAvailability result: UnsupportedDeviceNotCapable");
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(message), Zorvik::DialogButtons::OK));
    ASSERT_TRUE(h.RunUntil([&] { return notSupported > 0; }, 60));
    // RunUntil stops at the first callback. The extra frames give a repeated callback, or a late
    // supported one, time to show up in the exact counts below.
    h.StepFrames(5);
    EXPECT_EQ(notSupported, 1);
    EXPECT_EQ(supported, 0);
}

}  // namespace
