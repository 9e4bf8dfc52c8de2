// The selection wheel on a headset where its user selects from it: opened
// before him, it turns to face him however he sits, so its centre bubble
// draws wholly in his eye's view at a pointer's aim. A signed-in app on a
// relay on loopback with the backend stand-in; the wheel from the app's own
// template and global settings, read back as the eye sees it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WheelGlobals.h"
#include "menus/SelectionWheel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiReadBack.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

const Engine::Camera* Eye() {
    Engine::Transform* t = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    return t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
}

class SelectionWheelInViewAppsTest : public ZorvikTest::SessionAppsTest {};

// Opened 1.5 m ahead of a headset user seated facing forward, back or a
// quarter round, the wheel's centre bubble stands where his gaze selects it.
TEST_F(SelectionWheelInViewAppsTest, OpenedBeforeAHeadsetUserSeatedAnyWayRoundTheWheelFacesHim) {
    const ZorvikTest::InView views[] = {ZorvikTest::kInViews[0], ZorvikTest::kTurnedInViews[0],
                                        ZorvikTest::kTurnedInViews[1]};
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionAppOptions o = view.Options();
        o.build = [] { WheelTest::InstallShippedGlobals(); };
        SessionApp& m = AddApp(view.app(), std::move(o));
        ASSERT_TRUE(AllOnline());
        Engine::Ref<SelectionWheel> wheel;
        m.Do([&] {
            view.Seat();
            const Engine::Camera* eye = Eye();
            ASSERT_NE(eye, nullptr);
            Engine::Vector3 ahead = eye->transform()->forward();
            ahead.y = 0;
            const Engine::Vector3 at = eye->transform()->position() + ahead.normalized() * 1.5f;
            wheel = Engine::Ref<SelectionWheel>(SelectionWheel::Create(at, 1.0f, {}));
            ASSERT_TRUE(wheel);
            std::vector<SelectionWheel::Option> options;
            for (const char* label : {"One", "Two", "Three"}) options.push_back({label, nullptr, [] {}});
            wheel->OpenAt(at, std::move(options), std::nullopt, std::nullopt);
        });
        ASSERT_TRUE(Run([&] { return m.Do([&] { return wheel && wheel->wheelState == SelectionWheel::State::Opened; }); },
                        60 * 5));
        const auto pointable = [&] {
            const Engine::Camera* eye = Eye();
            const BubbleNode2* centre = wheel ? wheel->centerBubble.get() : nullptr;
            return eye && centre && LabelledBubbles::Pointable(Engine::UiReadBack::OfCamera(eye), centre, *eye);
        };
        EXPECT_TRUE(Run([&] { return m.Do(pointable); }, 60 * 5))
            << "the wheel's centre is not where his gaze selects it, drawn "
            << m.Do([&] { return ZorvikTest::WhereDrawn(wheel ? wheel->centerBubble.get() : nullptr); });
    }
}

}  // namespace
