// Loading an experience that is not for AR while in AR: the loader has the
// reality switch take the user to the magic window first, without a reload
// of its own, and then loads; once the place is in, the user is told with a
// dialog to acknowledge.

#include <gtest/gtest.h>

#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::ZorvikDynamicReality;
using Reality = ZorvikDynamicReality::Reality;

// The AR side, already placed.
struct PlacedAR : Zorvik::IARToggle {
    bool enabled = true;
    int disables = 0;
    bool isAREnabled() const override { return enabled; }
    bool isARSetupComplete() const override { return enabled; }
    Engine::Coroutine enableAR(bool) override {
        enabled = true;
        co_return;
    }
    Engine::Coroutine disableAR() override {
        ++disables;
        enabled = false;
        co_await Engine::NextFrame();
    }
    void checkARCompatible(std::function<void()> yes, std::function<void()>) override { yes(); }
    bool isSyncedToPlane() const override { return enabled; }
};

TEST(ExperienceLoaderReality, ANotARExperienceInARSwitchesToTheMagicWindowBeforeItLoads) {
    PlacedAR ar;
    ZorvikTest::ExperienceWorld w;
    w.h.Build([] { ZorvikTest::AddDialogHost(); });
    const std::string notice =
        Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_AR_DestinationNotSupported).value_or("?");
    ZorvikDynamicReality::setARToggler(&ar);
    ZorvikTest::SetCurrentReality(Reality::Augmented);
    ZorvikTest::SetTargetReality(Reality::Augmented);
    ASSERT_TRUE(w.library->GetFeatureSet("Gallery").notAR);
    w.h.ClearLog();
    w.library->Load("Gallery");
    w.h.StepFrames(1);
    w.h.ExpectLogged("Not AR experience being loaded into during AR session. Switch to Magic Window Started.");
    EXPECT_FALSE(ZorvikDynamicReality::RealitySetUpAndActive()) << "the load waits for the switch";
    EXPECT_NE(w.library->currentExperienceID, "Gallery");
    EXPECT_TRUE(w.h.RunUntil([] { return ZorvikDynamicReality::TargetReality() == Reality::MagicWindow; }, 200))
        << "after its fade-out";
    // The XR runtime of this world never comes up: the switch ends in the
    // magic window at its limit.
    ASSERT_TRUE(w.h.RunUntil([] { return ZorvikDynamicReality::RealitySetUpAndActive(); }, 1500));
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    EXPECT_EQ(ar.disables, 1);
    EXPECT_FALSE(ZorvikTest::DialogWithText(notice)) << "not before the place is in";
    EXPECT_TRUE(w.h.RunUntil([&] { return w.library->currentExperienceID == "Gallery"; }, 600));

    // The notice: one dialog with the OK button only, which closes it for good.
    ASSERT_TRUE(w.h.RunUntil([&] { return ZorvikTest::DialogWithText(notice) != nullptr; }, 120));
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u);
    Zorvik::DialogBox* dialog = ZorvikTest::DialogWithText(notice);
    for (auto other : {Zorvik::DialogButtons::cancel, Zorvik::DialogButtons::yes, Zorvik::DialogButtons::no}) {
        Zorvik::BubbleNode2* bubble = dialog->ButtonBubble(other);
        EXPECT_FALSE(bubble && bubble->gameObject()->activeInHierarchy()) << "only OK is offered";
    }
    ASSERT_TRUE(ZorvikTest::PressDialog(dialog, Zorvik::DialogButtons::OK));
    EXPECT_TRUE(w.h.RunUntil([&] { return ZorvikTest::DialogWithText(notice) == nullptr; }, 120));
    w.h.StepFrames(30);
    EXPECT_FALSE(ZorvikTest::DialogWithText(notice)) << "the notice is shown once";
}

}  // namespace
