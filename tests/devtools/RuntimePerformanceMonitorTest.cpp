// The frame budget monitor on the simulated clock, through the frame loop's
// own phases: a camera's pass marks the start of rendering, a post-render
// callback of the test stands for the time the rendering takes, and the
// monitor's end-of-frame task takes the sample.

#include "devtools/RuntimePerformanceMonitor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/SystemMenu.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInReports.h"
#include "support/RuntimeHarness.h"

namespace {

using Monitor = Zorvik::RuntimePerformanceMonitor;
using Level = Monitor::PerformanceLevel;
using Family = Monitor::DeviceFamily;

class FrameBudget : public ::testing::Test {
protected:
    void SetUp() override {
        camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        monitor = Engine::GameObject::Create("Monitor")->AddComponent<Monitor>();
        // Rendering takes what the test says, between the pre-cull and the end of the frame.
        postRender = Engine::Camera::AddOnPostRender([this](Engine::Camera&) { Advance(renderTime_ms); });
        h.StepFrames(1);
    }
    void TearDown() override { Engine::Camera::RemoveCallback(postRender); }
    void Advance(double ms) { h.runtime().Service<Engine::TimeState>().AdvanceRealtime(ms / 1000.0); }

    ZorvikTest::RuntimeHarness h;
    Engine::Camera* camera = nullptr;
    Monitor* monitor = nullptr;
    int postRender = 0;
    double renderTime_ms = 0;
};

TEST_F(FrameBudget, TheAverageRenderTimeIsTheLastSampleUntilTenThenTheMeanOfTheLastTen) {
    for (int k = 1; k <= 12; ++k) {
        renderTime_ms = k;
        h.StepFrames(1);
        EXPECT_NEAR(monitor->LastRenderTime(), k, 1e-9) << "frame " << k;
        // Samples 0 ms (the first frame), then 1 ms .. k ms: the ring is full
        // from the 10th on, and then holds k - 9 .. k.
        const double expected = k < 9 ? k : k - 4.5;
        EXPECT_NEAR(monitor->AvgRenderTime(), expected, 1e-9) << "frame " << k;
        EXPECT_EQ(monitor->m_pool_ready, k >= 9) << "frame " << k;
    }
}

TEST_F(FrameBudget, ASliceGetsWhatIsLeftOfTheFrameAndNeverLessThanATenth) {
    const double T = monitor->TargetFrametime();
    ASSERT_EQ(T, 16.666666666666668);
    for (int i = 0; i < 10; ++i) {
        renderTime_ms = 5;
        h.StepFrames(1);
    }
    ASSERT_NEAR(monitor->AvgRenderTime(), 5, 1e-9);

    // A frame of 16.67 ms, 4 ms gone since the last one ended, 5 ms of rendering and a tenth of the
    // frame kept back: 6 ms left for work.
    Advance(4);
    monitor->notifyStartWork();
    EXPECT_NEAR(monitor->m_available_work_time, 6.0, 1e-9);
    EXPECT_FALSE(monitor->yieldForTargetFrametime());
    Advance(5.9);
    EXPECT_FALSE(monitor->yieldForTargetFrametime());
    Advance(0.2);
    EXPECT_TRUE(monitor->yieldForTargetFrametime());

    // A slice that begins after the target time has passed: exactly a tenth.
    Advance(20);
    monitor->notifyStartWork();
    EXPECT_EQ(monitor->m_available_work_time, 0.1 * T);

    // Strictly beyond: at start + budget exactly the slice goes on, a tick later it stops.
    Advance(5.0);
    monitor->m_available_work_time = monitor->getNowMilliseconds() - monitor->m_frame_start;
    ASSERT_EQ(monitor->m_frame_start + monitor->m_available_work_time, monitor->getNowMilliseconds());
    EXPECT_FALSE(monitor->yieldForTargetFrametime());
    Advance(0.0001);
    EXPECT_TRUE(monitor->yieldForTargetFrametime());
}

TEST_F(FrameBudget, AFrameWithoutACameraMeasuresFromTheLastPreCullSeen) {
    renderTime_ms = 3;
    h.StepFrames(1);
    ASSERT_NEAR(monitor->LastRenderTime(), 3, 1e-9);
    const double lastPreCull = monitor->m_pre_cull_time;
    camera->SetEnabled(false);
    Advance(7);  // between frames
    h.StepFrames(1);
    EXPECT_EQ(monitor->m_pre_cull_time, lastPreCull);
    // From that pre-cull: its pass, the time between the frames, the new frame's own step.
    EXPECT_NEAR(monitor->LastRenderTime(), 3 + 7 + 1000 * ZorvikTest::RuntimeHarness::kFrame, 1e-3);
    // Back with the camera: the frame's own pre-cull again, once per frame however many passes.
    camera->SetEnabled(true);
    Engine::GameObject::Create("Second camera")->AddComponent<Engine::Camera>();
    h.StepFrames(1);
    EXPECT_NEAR(monitor->LastRenderTime(), 2 * 3, 1e-9) << "the second camera's pass adds its 3 ms";
    EXPECT_TRUE(monitor->m_pre_cull_called) << "set by the frame's first pass, cleared after the next frame's updates";
}

TEST_F(FrameBudget, ADestroyedMonitorLeavesNoNoticeBehind) {
    Engine::Object::Destroy(monitor->gameObject());
    renderTime_ms = 2;
    h.StepFrames(3);
    EXPECT_FALSE(Monitor::exists());
    EXPECT_FALSE(Monitor::yieldForTargetFrametimeIfPresent());
    h.ExpectNoErrors();
}

TEST(FrameBudgetTargets, TheTargetFrameTimeByDeviceAndLevel) {
    struct Case {
        Family family;
        double normal, smoother, smooth;
    };
    const std::vector<Case> cases = {
        {Family::OculusRift, 22.22222222222222, 14.814814814814815, 11.11111111111111},
        {Family::PS4, 16.666666666666668, 11.11111111111111, 8.333333333333334},
        {Family::GearVRorCardboard, 33.333333333333336, 22.22222222222222, 16.666666666666668},
        {Family::Other, 16.666666666666668, 16.666666666666668, 16.666666666666668},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        EXPECT_EQ(Monitor::TargetFrametimeFor(c.family, Level::Normal), c.normal);
        EXPECT_EQ(Monitor::TargetFrametimeFor(c.family, Level::Smoother), c.smoother);
        EXPECT_EQ(Monitor::TargetFrametimeFor(c.family, Level::Smooth), c.smooth);
    }
    EXPECT_EQ(Monitor::BuildFamily(), Family::GearVRorCardboard);
    ZorvikTest::RuntimeHarness h;
    auto* m = Engine::GameObject::Create("Monitor")->AddComponent<Monitor>();
    EXPECT_EQ(m->m_smoothness, Level::Smooth);
    EXPECT_EQ(m->SmoothnessMult(), 2.0);
    m->m_smoothness = Level::Smoother;
    EXPECT_EQ(m->SmoothnessMult(), 1.5);
    EXPECT_EQ(m->TargetFrametime(), 22.22222222222222);
    m->m_smoothness = Level::Normal;
    EXPECT_EQ(m->SmoothnessMult(), 1.0);
}

// "Performance" every 30 s of real time, through the analytics route of the stand-in.
class PerformanceStats : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        Engine::GameObject::Create("SystemMenu")->AddComponent<Zorvik::SystemMenu>();
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
    }
    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> out;
        for (const auto& e : backend.Area<ZorvikTest::StandInReports>().Analytics())
            if (e.event == "Performance") out.push_back(nlohmann::json::parse(e.body));
        return out;
    }
    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
};

TEST_F(PerformanceStats, EveryThirtySecondsWithFiveKeysWhenTheBatteryIsUnknown) {
    Engine::GameObject::Create("Experiences")->AddComponent<Zorvik::ExperienceLibrary>();
    Engine::GameObject::Create("Monitor")->AddComponent<Monitor>();
    h.StepSeconds(29.5);
    EXPECT_TRUE(Events().empty());
    ASSERT_TRUE(h.RunUntil([&] { return Events().size() == 1; }, 120));
    const auto first = Events()[0];
    EXPECT_EQ(first.size(), 5u) << first.dump();
    EXPECT_EQ(first.value("ExperienceId", ""), "Library");
    EXPECT_EQ(first.value("IsStub", true), false);
    EXPECT_NEAR(first.value("FrameRate", 0.0), 60.0, 0.01);
    EXPECT_TRUE(first.contains("NumAvatars"));
    EXPECT_EQ(first.value("MemoryUsed", -1), 0);
    EXPECT_FALSE(first.contains("BatteryLevel"));

    // A known battery adds its pair.
    h.runtime().Service<Engine::DeviceDescription>().Set("battery.level", 0.5);
    h.StepSeconds(29.5);
    EXPECT_EQ(Events().size(), 1u);
    ASSERT_TRUE(h.RunUntil([&] { return Events().size() == 2; }, 120));
    EXPECT_EQ(Events()[1].size(), 6u);
    EXPECT_EQ(Events()[1].value("BatteryLevel", 0.0), 0.5);
}

}  // namespace
