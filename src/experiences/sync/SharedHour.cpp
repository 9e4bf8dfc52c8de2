/*
 * Keeps a clock hour in step with a date-time held in the session payload. TakeSession has to
 * succeed first; until then Read and SessionCheck change nothing. Read turns the stamp into an
 * hour, and SessionCheck lets the host ask for a new stamp when the hour shown no longer fits its
 * local time.
 */
#include "experiences/sync/SharedHour.h"

#include <ctime>

#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

int SharedHour::HourOf(const DateTime& t) {
    // 90000 s is hour 25, which gives 1.
    const std::int64_t seconds = t.Ticks() / DateTime::kTicksPerSecond;
    return static_cast<int>((seconds / 3600) % 24);
}

int SharedHour::LocalHour() { return Engine::Time::LocalNow().tm_hour; }
int SharedHour::LocalMinute() { return Engine::Time::LocalNow().tm_min; }

bool SharedHour::TakeSession() {
    // The weak pointer does not keep the session alive; once it has expired, a call takes the
    // current one.
    if (!session.expired()) return true;
    if (!NetObjects::exists()) return false;
    std::shared_ptr<NetSession> current = NetObjects::instance()->SessionPtr();
    if (!current) return false;
    session = current;
    return true;
}

void SharedHour::Read() {
    std::shared_ptr<NetSession> s = session.lock();
    if (!s) return;
    const auto it = s->info.m_payload.find(kPayloadKey);
    if (it == s->info.m_payload.end()) return;
    const DateTime* stamp = it->second.As<DateTime>();
    if (!stamp) {
        // Another type under the key (a peer's or another build's record): the hour stays.
        if (!m_loggedWrongType) Engine::Debug::LogWarning("Session payload \"HTime\" is not a date-time; ignored");
        m_loggedWrongType = true;
        return;
    }
    if (!haveSharedTime || !(*stamp == sharedRealTime)) {
        sharedRealTime = *stamp;
        haveSharedTime = true;
    }
    hour = HourOf(sharedRealTime);
}

bool SharedHour::SessionCheck(float hours) {
    std::shared_ptr<NetSession> s = session.lock();
    if (!s) return false;
    // Copied and cleared before the host part, so a flag raised there would be kept for the next
    // call.
    const bool flagged = s->updateHostTime;
    s->updateHostTime = false;
    if (s->AmHost()) {
        const float local = static_cast<float>(LocalHour());
        if (hours != local && hours != local + 0.5f) s->UpdateHostClockTime(true);
    }
    return flagged;
}

}  // namespace Zorvik
