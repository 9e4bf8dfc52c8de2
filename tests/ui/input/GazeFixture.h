#pragma once
// The app's system menu (event system, gaze module, twist select, bubble
// gaze, sound players) and camera rig (head, gesture reader, interaction
// controller, reticule) from their templates, and a menu of bubbles on a
// world canvas two metres ahead of the view. The head pose is scripted onto
// the rig through the XR tracking, as a headset would move it.

#include <memory>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/xr/InputTracking.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleFixture.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "ui/input/Reticule.h"
#include "xr/XRSystemControl.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace GazeTest {

using BubbleTest::View;

// What the selections told analytics: "category/action/label".
struct AnalyticsJournal : Zorvik::IAnalyticsProvider {
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t) override {
        events.push_back(category + "/" + action + "/" + label.value_or(""));
    }
    void Dispose() override {}
    std::vector<std::string> events;
};

struct Rig {
    ZorvikTest::RuntimeHarness h;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    std::shared_ptr<AnalyticsJournal> analytics = std::make_shared<AnalyticsJournal>();
    std::unique_ptr<BubbleTest::Menu> menu;

    explicit Rig(View view = View::Stereo) {
        h.Log().SetCapture(true);
        BubbleTest::SetView(view);
        h.Build([] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        });
        Zorvik::Analytics::SetProvider(analytics);
        Ahead();
        h.StepFrames(1);
        menu = std::make_unique<BubbleTest::Menu>(view);
        // The menus' canvases take UI rays.
        menu->object->AddComponent<Engine::GraphicRaycaster>();
        PlaceAhead(menu->object);
    }
    ~Rig() { Zorvik::Analytics::SetProvider(nullptr); }

    Engine::Camera* Eye() const { return Engine::Camera::main(); }
    // A world canvas object two metres ahead of the view, facing it, 2 mm a unit.
    void PlaceAhead(Engine::GameObject* canvas) const {
        Engine::Transform* eye = Eye()->transform();
        canvas->transform()->SetPosition(eye->position() + eye->forward() * 2.0f);
        canvas->transform()->SetRotation(eye->rotation());
        canvas->transform()->SetLocalScale(Engine::Vector3(0.002f, 0.002f, 0.002f));
    }

    // Head poses: straight ahead, turned away from the menu, rolled.
    void Ahead() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::identity); }
    void Away() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(0, 90, 0)); }
    void Rolled(float degrees) { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(0, 0, degrees)); }

    // An isolated bubble at the canvas centre that writes down when it was selected.
    Zorvik::BubbleNode2* Bubble(const std::string& name, Zorvik::BubbleType type, std::vector<double>* selectedAt,
                                Engine::Vector2 at = {0, 0}) {
        Zorvik::BubbleNode2* b = menu->Bubble(name);
        b->InitIsolated(type, at);
        b->SetAction([selectedAt](Zorvik::BubbleNode2*) {
            if (selectedAt) selectedAt->push_back(Engine::Time::time());
        });
        return b;
    }
    bool Settle() { return BubbleTest::Settle(h, menu->object); }

    // A screen tap of the viewer: the "Tap" button for one frame.
    void Tap() {
        device.SetButton("Tap", true);
        h.StepFrames(1);
        device.SetButton("Tap", false);
        h.StepFrames(1);
    }
};

}  // namespace GazeTest
