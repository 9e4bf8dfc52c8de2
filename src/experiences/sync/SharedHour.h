#pragma once
// The hour every member's clock shows: the session host's local hour,
// stamped into the session payload under "HTime" (a date-time), while the
// minutes stay each device's own. Shared by the grandfather clock and the
// hourly jingle.

#include <memory>

#include "foundation/DateTime.h"

namespace Zorvik {

class NetSession;

class SharedHour {
public:
    static constexpr const char* kPayloadKey = "HTime";

    // The session once the object layer has one (taken once).
    std::weak_ptr<NetSession> session;
    // The date-time last read from the payload.
    DateTime sharedRealTime;
    bool haveSharedTime = false;

    // The shared hour (0-23) last read.
    int hour = 0;

    // Reads "HTime": a new value is stored and `hour` follows it. Nothing
    // while there is no session or no entry; an entry of another type is
    // ignored with a log line (once).
    void Read();
    // With a session: true when its updateHostTime flag was set (now
    // cleared; the caller reads the time). The host restamps "HTime" when
    // `hours` is neither the local hour nor the local hour and a half.
    bool SessionCheck(float hours);
    // Takes the object layer's session when it has one; true once taken.
    bool TakeSession();

    static int HourOf(const DateTime& t);
    static int LocalHour();
    static int LocalMinute();

private:
    bool m_loggedWrongType = false;
};

}  // namespace Zorvik
