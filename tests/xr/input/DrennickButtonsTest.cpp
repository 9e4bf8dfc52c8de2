// The remote's button handlers are switched off: registering one says so and
// the callback is never kept or called.

#include <gtest/gtest.h>

#include "support/RuntimeHarness.h"
#include "xr/input/DrennickButtons.h"

namespace {

TEST(DrennickButtons, EachRegistrationOnlyLogsThatItIsDisabled) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    struct Case {
        void (*add)(Zorvik::DrennickButtons::Callback);
        const char* logged;
    };
    const Case cases[] = {
        {&Zorvik::DrennickButtons::AddConfirmHandler, "DISABLED: AddConfirmHandler"},
        {&Zorvik::DrennickButtons::AddBackHandler, "DISABLED: AddBackHandler"},
        {&Zorvik::DrennickButtons::AddLongBackHandler, "DISABLED: AddLongBackHandler"},
    };
    int called = 0;
    for (const Case& c : cases) {
        c.add([&called] { ++called; });
        EXPECT_EQ(h.LogCount(c.logged), 1) << c.logged;
    }
    h.StepFrames(5);
    EXPECT_EQ(called, 0);
}

}  // namespace
