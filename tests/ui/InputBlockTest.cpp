// The shared input block: every block is released once, and an extra
// release banks nothing.

#include <gtest/gtest.h>

#include "support/RuntimeHarness.h"
#include "ui/input/InteractionController.h"

using namespace Zorvik;

namespace {

TEST(InteractionController, InputIsBlockedWhileAnyBlockIsHeldAndAnExtraReleaseBanksNothing) {
    ZorvikTest::RuntimeHarness h;
    InteractionController::EnableInput();
    InteractionController::DisableInput();
    InteractionController::DisableInput();
    InteractionController::EnableInput();
    EXPECT_TRUE(InteractionController::inputDisabled());
    InteractionController::EnableInput();
    EXPECT_FALSE(InteractionController::inputDisabled());
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
}

}  // namespace
