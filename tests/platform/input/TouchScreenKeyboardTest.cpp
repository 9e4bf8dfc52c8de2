// The phone's on-screen keyboard as the app sees it and as a device (or a
// test) drives it.

#include "platform/input/TouchScreenKeyboard.h"

#include <gtest/gtest.h>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::TouchScreenKeyboard;
using Status = Engine::TouchScreenKeyboard::Status;

TEST(TouchScreenKeyboard, OnlyADeviceThatHasOneOpensIt) {
    ZorvikTest::RuntimeHarness h;
    // The flag is changed within one runtime and the very next call sees it, so support is looked
    // up when asked for and not fixed at startup.
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("input.touchScreenKeyboard", false);
    EXPECT_FALSE(TouchScreenKeyboard::isSupported());
    // An unsupported keyboard gives an empty result, not an exception, so callers must test what
    // Open returns.
    EXPECT_FALSE(TouchScreenKeyboard::Open("x"));
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("input.touchScreenKeyboard", true);
    EXPECT_TRUE(TouchScreenKeyboard::isSupported());
    EXPECT_TRUE(TouchScreenKeyboard::Open("x"));
    TouchScreenKeyboard::SetSupported(false);
    EXPECT_FALSE(TouchScreenKeyboard::Open("x"));
}

TEST(TouchScreenKeyboard, TheUserTypesAndFinishesOnce) {
    ZorvikTest::RuntimeHarness h;
    TouchScreenKeyboard::SetSupported(true);
    TouchScreenKeyboard::Options options;
    options.type = Engine::TouchScreenKeyboardType::EmailAddress;
    options.placeholder = "Over 32 characters will be cropped";
    auto kb = TouchScreenKeyboard::Open("me", options);
    ASSERT_TRUE(kb);
    EXPECT_EQ(kb->options().type, Engine::TouchScreenKeyboardType::EmailAddress);
    EXPECT_EQ(kb->status(), Status::Visible);
    ASSERT_EQ(TouchScreenKeyboard::Current(), kb);
    // Current() is the device's side and kb the app's side of the same object, so what is typed
    // here is read back through kb below.
    TouchScreenKeyboard::Current()->Type("me@home");
    TouchScreenKeyboard::Current()->Finish(Status::Done);
    EXPECT_EQ(kb->text(), "me@home");
    EXPECT_EQ(kb->status(), Status::Done);
    // Finishing clears Current(), but the app's kb stays usable and keeps its text and status.
    EXPECT_FALSE(TouchScreenKeyboard::Current());
    // Finished: nothing more changes it.
    kb->Type("other");
    kb->Finish(Status::Canceled);
    EXPECT_EQ(kb->text(), "me@home");
    EXPECT_EQ(kb->status(), Status::Done);
}

// At most one keyboard is current. Opening "b" ends "a" with LostFocus, and Close() from the app
// ends with LostFocus as well, not with Done or Canceled.
TEST(TouchScreenKeyboard, ASecondOpenOrCloseLosesTheFirst) {
    ZorvikTest::RuntimeHarness h;
    TouchScreenKeyboard::SetSupported(true);
    auto first = TouchScreenKeyboard::Open("a");
    auto second = TouchScreenKeyboard::Open("b");
    EXPECT_EQ(first->status(), Status::LostFocus);
    EXPECT_EQ(TouchScreenKeyboard::Current(), second);
    second->Close();
    EXPECT_EQ(second->status(), Status::LostFocus);
    EXPECT_FALSE(TouchScreenKeyboard::Current());
}

}  // namespace
