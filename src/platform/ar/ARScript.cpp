/*
 * Plays the AR device from scripted data. The constructor overlays the device description on the
 * defaults and hooks Step into the frame loop. Planes, points and requests given between steps
 * wait in queues; Step then publishes the surfaces and points and finishes the tasks that are due.
 * Readers see one stable set from one Step to the next.
 */
#include "platform/ar/ARScript.h"

#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
// The step runs before the behaviours' updates.
constexpr int kStepOrder = 20;
}  // namespace

ARScript::ARScript(Runtime& runtime) : m_runtime(runtime) {
    const DeviceDescription& device = runtime.Service<DeviceDescription>();
    if (auto ar = device.Find("ar"); ar && ar->is_object()) {
        const std::string a = ar->value("availability", std::string());
        ApkAvailabilityStatus availabilityValue{};
        if (!a.empty()) {
            // Parsed into a local first, so an unknown name only logs a warning and the default
            // answer stays.
            if (ParseAvailability(a, availabilityValue))
                availability = availabilityValue;
            else
                Debug::LogWarning("AR runtime: unknown availability '" + a + "' in the device description");
        }
        const std::string i = ar->value("installation", std::string());
        ApkInstallationStatus installationValue{};
        if (!i.empty()) {
            if (ParseInstallation(i, installationValue))
                installation = installationValue;
            else
                Debug::LogWarning("AR runtime: unknown installation '" + i + "' in the device description");
        }
        const std::string s = ar->value("status", std::string());
        SessionStatus statusValue{};
        if (!s.empty()) {
            if (ParseSessionStatus(s, statusValue))
                status = statusValue;
            else
                Debug::LogWarning("AR runtime: unknown status '" + s + "' in the device description");
        }
        if (auto p = ar->find("pixelIntensity"); p != ar->end() && p->is_number()) pixelIntensity = p->get<float>();
    }
    // The hook captures this, so the object must stay at its address and remove the hook before it
    // dies.
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::EarlyUpdate, kStepOrder, [this] { Step(); });
}

ARScript::~ARScript() { m_runtime.Service<FrameLoop>().RemoveHook(m_hook); }

ARScript& ARScript::Current() { return Runtime::Get().Service<ARScript>(); }

void ARScript::AddPlane(const DetectedPlane& plane) { m_queuedPlanes.push_back(plane); }

// A second call before the next Step replaces the first cloud, whereas planes add up.
void ARScript::SetPointCloud(std::vector<Vector3> points) { m_queuedPoints = std::move(points); }

bool ARScript::PointsUpdatedThisFrame() const { return m_pointsFrame == Time::frameCount(); }

ARAsyncTaskPtr<ApkAvailabilityStatus> ARScript::StartAvailabilityCheck() {
    ++availabilityChecks;
    auto task = std::make_shared<ARAsyncTask<ApkAvailabilityStatus>>(ApkAvailabilityStatus::UnknownChecking);
    // With a delay of 1, a check made in frame 5 is due in frame 6.
    m_checks.push_back({task, Time::frameCount() + availabilityDelay_frames});
    return task;
}

ARAsyncTaskPtr<ApkInstallationStatus> ARScript::StartInstallRequest() {
    ++installRequests;
    auto task = std::make_shared<ARAsyncTask<ApkInstallationStatus>>(ApkInstallationStatus::Requested);
    m_installs.push_back({task, Time::frameCount() + installationDelay_frames});
    return task;
}

void ARScript::Step() {
    const std::int64_t frame = Time::frameCount();
    m_newPlanes.clear();
    // The swap empties the queue for the next frame; without the clear before it, the previous
    // frame's planes would go back into the queue and be reported again.
    m_newPlanes.swap(m_queuedPlanes);
    m_allPlanes.insert(m_allPlanes.end(), m_newPlanes.begin(), m_newPlanes.end());
    if (m_queuedPoints) {
        m_points = std::move(*m_queuedPoints);
        // A moved-from optional still holds a value, so without the reset the next Step would
        // count as another update.
        m_queuedPoints.reset();
        m_pointsFrame = frame;
    }
    // Answers: a finished install first, so a check answered in the same
    // frame already sees it.
    std::vector<Pending<ApkInstallationStatus>> installs;
    // The loop walks a local list, so entries put back, or requests added meanwhile, go to the
    // member list without disturbing the iteration.
    installs.swap(m_installs);
    for (auto& p : installs) {
        // Not due yet, or no answer set: the request goes back and is tried again in the next
        // Step.
        if (frame < p.dueFrame || !installation) {
            m_installs.push_back(std::move(p));
            continue;
        }
        if (*installation == ApkInstallationStatus::Success) availability = ApkAvailabilityStatus::SupportedInstalled;
        p.task->Finish(*installation);
    }
    std::vector<Pending<ApkAvailabilityStatus>> checks;
    checks.swap(m_checks);
    for (auto& p : checks) {
        if (frame < p.dueFrame || !availability) {
            m_checks.push_back(std::move(p));
            continue;
        }
        p.task->Finish(*availability);
    }
}

}  // namespace Engine
