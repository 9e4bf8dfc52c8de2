// The widgets of the system menu's menus as the boot places them: boxes,
// sliders and tick boxes cloned from the global settings' templates, and the
// pips of a slider taken from the settings' pip pools and given back.

#include <gtest/gtest.h>

#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "startup/SystemGlobals.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/SliderPips.h"
#include "ui/panes/VRBox.h"
#include "ui/panes/VRSlider.h"

namespace {

using Zorvik::SystemGlobals;

// Boots the settings and the menu, has one NodeUI build a box, two sliders and a tick box, then
// tears the graph down and checks that the white pips are back. The steps share state: the pool
// count read before the first slider is the baseline for the later pool checks.
TEST(WidgetTemplatesBoot, WidgetsComeFromTheSettingsTemplatesAndPipsFromTheirPools) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* placed =
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    h.StepFrames(1);
    // Fatal asserts, because the lines below dereference these pointers.
    ASSERT_TRUE(placed && Zorvik::SystemMenu::exists());
    SystemGlobals* globals = placed->GetComponent<SystemGlobals>();
    Zorvik::NodeUI* ui = Zorvik::SystemMenu::instance()->modalDialogueBubbles.get();
    ASSERT_TRUE(globals && globals->PipPool && ui);

    Zorvik::VRBox* box = ui->CreateBox("Ask", {0, 0}, {400, 200}, Zorvik::DialogButtons::yesNo, -1, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform()->parent(), ui->overlayLines->transform());
    EXPECT_TRUE(Zorvik::VRBox::waitingForButton());

    // Must be read before CreateSlider takes any pips; read later, the difference of 6 would not
    // show.
    const int whiteFree = globals->PipPool->Find(SystemGlobals::WHITE_PIPS)->freeCount();
    Zorvik::VRSlider* slider = ui->CreateSlider("Volume", 50, nullptr, true, false, 0, 100);
    ASSERT_NE(slider, nullptr);
    // The cast gives null if the indicator is some other type, and the next assert stops the test
    // there.
    auto* pips = dynamic_cast<Zorvik::SliderPips*>(slider->indicator());
    ASSERT_NE(pips, nullptr);
    EXPECT_EQ(pips->numPips, 6);
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::WHITE_PIPS)->freeCount(), whiteFree - 6);
    // Compared with the white baseline, so this also relies on both pools starting with equally
    // many free pips.
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::BLACK_PIPS)->freeCount(), whiteFree - 6);
    EXPECT_EQ(pips->whitePips[0]->transform()->parent(), pips->transform());
    // Created after the pool counts are compared, so pips it may take cannot upset the minus 6
    // checks.
    EXPECT_NE(ui->CreateVideoVolumeSlider("Movie", 10, nullptr, false, true), nullptr);

    auto* holder = Engine::GameObject::Create("Options", ui->transform());
    EXPECT_NE(ui->CreateTickbox("Quality", holder->transform()), nullptr);

    ui->DestroyGraph();
    // Checked before any further frame is stepped, so the waiting flag has to drop within
    // DestroyGraph itself.
    EXPECT_FALSE(Zorvik::VRBox::waitingForButton());
    // The pip count is read only after two simulated seconds, so the return need not be immediate.
    h.StepSeconds(2);
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::WHITE_PIPS)->freeCount(), whiteFree) << "the pips went back";
    EXPECT_EQ(globals->PipPool->Find(SystemGlobals::WHITE_PIPS)->size(), 27);
    h.ExpectNoErrors();
}

}  // namespace
