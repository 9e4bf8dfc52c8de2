#pragma once
// A developer's CPU readout: the whole device's load each frame as a number
// and a scrolling graph of 300 bars, with each core's current and maximum
// clock (cores 0 to 7, read every 2 s):
//   cpu=050 cpus 1804/2803 1804/2803
// The load comes from the first line of "/proc/stat" (busy = user + nice +
// system + iowait + irq + softirq, idle = idle) over the time since the
// previous frame; the clocks from each core's cpufreq files. The kernel's
// files are read under `kernelRoot` ("/" unless set). While the counters
// stand still the previous load stays.

#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextMesh.h"

namespace Zorvik {

class NotifyCPU : public BaseComponent {
public:
    static constexpr int numPoints = 300;
    static constexpr int kMaxCores = 8;
    static constexpr double kClockInterval_s = 2.0;

    Engine::Ref<Engine::TextMesh> textMesh;
    std::string kernelRoot = "/";

    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<Engine::Vector3> meshVerts;
    int currentPointIndex = 0;
    float previousPercent = 0;
    double previousBusyCPU = 0;
    double previousIdleCPU = 0;

    // The clock text of this runtime ("---" until the first reading).
    static std::string& cpuClockStr();

    struct CpuTimes {
        double busy = 0;
        double idle = 0;
    };
    // Busy and idle from the stat file; {0, 0} (after the notice) when it
    // cannot be read.
    CpuTimes ReadCPUTimes() const;
    void UpdateCPUClockInfo();
    // The readout text for a load.
    static std::string LoadText(float load);

    void Start() override;
    void Update() override;

private:
    void DrawBar(float load);
};

}  // namespace Zorvik
