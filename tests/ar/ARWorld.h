#pragma once
// AR as the app has it: the real reality switch with its head, camera rig
// and input handler (tests/xr/reality), the shipped platform object
// "Platforms/GoogleAR/ZorvikGoogleAR" whose adapter creates ARSupport from
// its resource on its first frame, and the AR runtime's script. Optionally
// the dialog layer, for the adapter's dialogs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ar/ARPlaneHandler.h"
#include "ar/ARPlaneManager.h"
#include "ar/ARSupport.h"
#include "ar/GoogleARSupport.h"
#include "platform/ar/ARScript.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "support/DialogAnswers.h"
#include "xr/reality/RealitySwitchFixture.h"

namespace ARTest {

using Reality = Zorvik::ZorvikDynamicReality::Reality;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

struct ARWorld : RealityTest::Switch {
    Zorvik::GoogleARSupport* adapter = nullptr;
    Zorvik::ARSupport* ar = nullptr;
    Engine::GameObject* platformObject = nullptr;

    static constexpr int kWidth = 1920, kHeight = 1080;

    explicit ARWorld(bool dialogs = false) : Switch(std::string(RealityTest::kViewer) + "}]}", false) {
        auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
        device.Set("screen.width", kWidth);
        device.Set("screen.height", kHeight);
        h.Build([&] {
            if (dialogs) ZorvikTest::AddDialogHost();
            platformObject =
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Platforms/GoogleAR/ZorvikGoogleAR"));
        });
        h.StepFrames(2);
        adapter = Zorvik::GoogleARSupport::exists() ? Zorvik::GoogleARSupport::instance() : nullptr;
        ar = Zorvik::ARSupport::exists() ? Zorvik::ARSupport::instance() : nullptr;
    }

    Engine::ARScript& script() { return Engine::ARScript::Current(); }
    Engine::Camera* camera() { return Zorvik::Head::instance()->MonoCamera(); }

    // Through the switch, without the start-up menu.
    void EnterAR() {
        dr->switchToAR(true);
        ASSERT_TRUE(h.RunUntil([&] { return Settled(); }));
    }
    void LeaveAR(ViewMode mode = ViewMode::Mono) {
        dr->switchToVR(true, mode);
        ASSERT_TRUE(h.RunUntil([&] { return Settled(); }));
    }

    // A surface the platform reports in the next frame.
    void AddSurface(std::uint64_t handle, Engine::Vector3 position, float extentX = 1, float extentZ = 1) {
        Engine::DetectedPlane plane;
        plane.CenterPose.position = position;
        plane.ExtentX = extentX;
        plane.ExtentZ = extentZ;
        plane.NativeHandle = handle;
        script().AddPlane(plane);
    }
    Zorvik::ARPlaneManager& planes() { return *ar->PlaneManager(); }
    std::vector<std::string> PlaneIds() {
        std::vector<std::string> ids;
        for (const auto& p : planes().PlaneInfos()) ids.push_back(p->m_id);
        return ids;
    }
};

}  // namespace ARTest
