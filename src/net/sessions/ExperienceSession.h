#pragma once
// This client's role in the active shared session. Without the replicated
// object layer (not in this build yet) there is no attached session, and a
// client alone is its own host and no spectator.

namespace Zorvik {

class ExperienceSession {
public:
    static bool GetIsHost();
    static bool GetIsSpectator();
};

}  // namespace Zorvik
