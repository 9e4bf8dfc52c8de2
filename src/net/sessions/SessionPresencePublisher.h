#pragma once
// Publishes this client's sessions on the hub for the reports below the
// session layer (backend/Presence.h): the session registry and the client
// state each publish theirs once, when their state is made.

namespace Zorvik {

void PublishSessionPresence();
void PublishClientPresence();

}  // namespace Zorvik
