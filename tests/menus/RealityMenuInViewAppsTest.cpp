// The reality menu where its user looks: made from the shipped template as
// the reality switch makes it, once its user sits on his seat away from the
// world's origin, facing the world's forward, facing back towards the
// origin or turned a quarter, and on the phone's single view. Each reality
// it offers draws where a gaze or a finger finds it (LabelledBubbles::
// Pressable on what the screen shows), and on a headset a look at the
// virtual reality's finishes the menu. One signed-in app, read back as the
// screen shows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/SupportedControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"

namespace {

using Zorvik::DynamicRealityMenu;

using ZorvikTest::WhereDrawn;

DynamicRealityMenu* Menu() { return DynamicRealityMenu::exists() ? DynamicRealityMenu::instance() : nullptr; }
Zorvik::BubbleNode2* VRNode() { return Menu() ? Menu()->m_vr_node.get() : nullptr; }
Zorvik::BubbleNode2* PhoneNode() { return Menu() ? Menu()->m_mw_node.get() : nullptr; }

class RealityMenuInViewAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(RealityMenuInViewAppsTest, ItsRealitiesShowWhereTheirUserLooksHoweverHeIsTurnedOnHisSeat) {
    std::vector<ZorvikTest::InView> views(std::begin(ZorvikTest::kInViews), std::end(ZorvikTest::kInViews));
    views.insert(views.end(), std::begin(ZorvikTest::kTurnedInViews), std::end(ZorvikTest::kTurnedInViews));
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionApp& m = AddApp(view.app(), view.Options());
        ASSERT_TRUE(AllOnline());
        m.Do([&] {
            view.Seat();
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("DynamicRealityMenu"));
        });
        const bool shown =
            Run([&] {
                return m.Do([] { return ZorvikTest::PressableInView(VRNode()) && ZorvikTest::PressableInView(PhoneNode()); });
            }, 60 * 5);
        EXPECT_TRUE(shown) << "the virtual reality's draws " << m.Do([] { return WhereDrawn(VRNode()); })
                           << ", the phone's view's " << m.Do([] { return WhereDrawn(PhoneNode()); });
        if (shown && view.headset) {
            m.Do([] { VRNode()->OnSelect(Zorvik::SupportedControls::Gaze); });
            EXPECT_TRUE(Run([&] { return m.Do([] { return Menu() && Menu()->Finished(); }); }, 60 * 10))
                << "the look at the virtual reality's did not finish the menu";
        }
        StopLastApp();
    }
}

}  // namespace
