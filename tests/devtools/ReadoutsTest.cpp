// The CPU readout on fixture kernel files (a root folder of the test's own),
// and the frame-rate notice.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devtools/NotifyCPU.h"
#include "devtools/NotifyFPS.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TextMesh.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

// Opening the stream truncates the file, so each call replaces the whole content. The temporary
// stream closes at the end of the statement, before a later frame reads the file.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class CpuReadout : public ::testing::Test {
protected:
    void SetUp() override {
        root = h.dataPath() / "kernel";
        // The files exist before the component is built, so its first read finds them.
        Stat(100, 100);
        Core(0, 1804000, 2803000);
        Core(1, 1804000, 2803000);
        auto* go = Engine::GameObject::Create("CPU");
        text = Engine::GameObject::Create("Readout", go->transform())->AddComponent<Engine::TextMesh>();
        h.Build([&] {
            cpu = go->AddComponent<Zorvik::NotifyCPU>();
            cpu->kernelRoot = root.string();
            cpu->textMesh = Engine::Ref<Engine::TextMesh>(text);
        });
    }
    // The first line as the kernel writes it: user nice system idle iowait irq softirq steal ...
    void Stat(long busy, long idle) {
        // Busy is everything but idle, iowait included: the fixed fields 10 + 10 + 5 + 3 + 2 make
        // 30, so Stat(100, 100) writes user 70. Pass at least 30 for busy, or user turns negative.
        // The cpu0 line holds other numbers, which would spoil the result if it were read.
        Write(root / "proc/stat", "cpu  " + std::to_string(busy - 30) + " 10 10 " + std::to_string(idle) +
                                      " 5 3 2 0 0 0\ncpu0 1 2 3 4 5 6 7 0 0 0\n");
    }
    void Core(int n, long cur_kHz, long max_kHz) {
        const fs::path dir = root / "sys/devices/system/cpu" / ("cpu" + std::to_string(n)) / "cpufreq";
        Write(dir / "scaling_cur_freq", std::to_string(cur_kHz) + "\n");
        Write(dir / "cpuinfo_max_freq", std::to_string(max_kHz) + "\n");
    }

    ZorvikTest::RuntimeHarness h;
    fs::path root;
    Engine::TextMesh* text = nullptr;
    Zorvik::NotifyCPU* cpu = nullptr;
};

TEST_F(CpuReadout, HalfLoadReadsFiftyTheLoadStaysWhileTheCountersStandStill) {
    h.StepFrames(1);
    EXPECT_EQ(text->text, "") << "the first frame only reads the counters";
    EXPECT_EQ(text->transform()->localScale().x, 3.0f);
    // The counters are running totals, so the load comes from differences: busy and idle each grow
    // by 100, which is 100 / 200 = 50 %.
    Stat(200, 200);
    h.StepFrames(1);
    EXPECT_EQ(text->text, "cpu=050 ---");
    h.StepFrames(1);  // the same counters: nothing new to divide by
    EXPECT_EQ(text->text, "cpu=050 ---");
    Stat(279, 1121);  // 79 busy of 1000: 7.9 %
    h.StepFrames(1);
    // The load is cut, not rounded: 7.9 % shows as 007.
    EXPECT_EQ(text->text, "cpu=007 ---");

    // The graph: 300 bars of 4 vertices and 2 triangles, the first from 0 % to 50 %.
    auto* filter = cpu->gameObject()->GetComponent<Engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Engine::Mesh* mesh = filter->mesh();
    ASSERT_EQ(mesh->vertexCount(), 1200);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 1800u);
    const auto v = mesh->vertices();
    // Half a bar's width, as 300 bars share a graph one unit wide. The first bar is centred on x =
    // -0.5 and is 2 * e wide. Its height starts at -0.5 for 0 %, and 50 % ends at 0.0, with e
    // added beyond both ends.
    constexpr float e = 1.0f / 600.0f;
    EXPECT_FLOAT_EQ(v[0].x, -0.5f + e);
    EXPECT_FLOAT_EQ(v[0].y, -0.5f - e);
    EXPECT_FLOAT_EQ(v[2].x, -0.5f - e);
    EXPECT_FLOAT_EQ(v[2].y, 0.0f + e);
    // Four frames give three points: the first frame draws none, but the one with unchanged
    // counters still adds its own.
    EXPECT_EQ(cpu->currentPointIndex, 3);
}

TEST_F(CpuReadout, TheCoreClocksAreReadEveryTwoSecondsUpToTheFirstCoreWithoutFiles) {
    h.StepFrames(1);
    EXPECT_EQ(Zorvik::NotifyCPU::cpuClockStr(), "---");
    h.StepSeconds(2.05);
    EXPECT_EQ(Zorvik::NotifyCPU::cpuClockStr(), "cpus 1804/2803 1804/2803");
    Stat(1000, 1000);
    h.StepFrames(1);
    EXPECT_EQ(text->text.substr(8), "cpus 1804/2803 1804/2803");
    // The kHz value is divided by 1000 and cut, so 998999 shows as 998.
    Core(1, 998999, 2803000);
    Core(3, 1000000, 2000000);  // after a gap at core 2: not read
    // One second after the last read is too early; the 1.05 seconds that follow pass the
    // two-second interval.
    h.StepSeconds(1.0);
    EXPECT_EQ(Zorvik::NotifyCPU::cpuClockStr(), "cpus 1804/2803 1804/2803");
    h.StepSeconds(1.05);
    EXPECT_EQ(Zorvik::NotifyCPU::cpuClockStr(), "cpus 1804/2803 998/2803");
}

TEST_F(CpuReadout, AnUnreadableStatFileDrawsNothingAndSaysSo) {
    h.Build([] { ZorvikTest::NotificationDriver::Add(); });
    ZorvikTest::NotificationDriver::Resume();
    h.StepFrames(2);
    const std::string before = text->text;
    fs::remove(root / "proc/stat");
    h.StepFrames(2);
    EXPECT_EQ(text->text, before);
    Write(root / "proc/stat", "");
    h.StepFrames(1);
    const auto shown = ZorvikTest::NotificationDriver::Shown();
    // Two frames without the file give one notice each, while the empty file has a different
    // notice of its own.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "/proc/stat exception"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "No /proc/stat"), 1);
    Stat(5000, 5000);
    h.StepFrames(1);
    EXPECT_EQ(text->text, before) << "the frame after a failed read draws nothing";
}

TEST(FrameRateReadout, EveryTenSecondsTheFramesOverTheTime) {
    ZorvikTest::RuntimeHarness h;
    h.Build([] { ZorvikTest::NotificationDriver::Add(); });
    ZorvikTest::NotificationDriver::Resume();
    h.Build([] { Engine::GameObject::Create("FPS")->AddComponent<Zorvik::NotifyFPS>(); });
    auto fps = [] {
        std::vector<std::string> out;
        for (const auto& s : ZorvikTest::NotificationDriver::Shown())
            if (s.ends_with(" FPS")) out.push_back(s);
        return out;
    };
    constexpr double dt = 1.0 / 30.0;
    // The notice is due every ten seconds: 9.9 + 0.3 = 10.2 passes the first mark, and 9.0 more
    // make 19.2, still short of the next.
    h.StepSeconds(9.9, dt);
    EXPECT_TRUE(fps().empty()) << "the first check only starts the measurement";
    h.StepSeconds(0.3, dt);
    ASSERT_EQ(fps().size(), 1u);
    EXPECT_EQ(fps()[0], "30.0 FPS");
    h.StepSeconds(9.0, dt);
    EXPECT_EQ(fps().size(), 1u);
}

}  // namespace
