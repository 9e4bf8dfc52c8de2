#pragma once
// Publishes this client's sessions on the hub for the reports below the
// session layer (backend/Presence.h), once, when the session registry's or
// the client's state is made (whichever comes first).

namespace Zorvik {

void PublishSessionPresence();

}  // namespace Zorvik
