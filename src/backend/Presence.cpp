/*
 * Each static question takes the current hub value and calls the function stored in it. With
 * nothing published, IsHost answers true and the others answer false or nullopt. Whoever publishes
 * a value must set the functions asked here, because calling an empty std::function throws.
 */
#include "backend/Presence.h"

#include "foundation/ObjectSync.h"

namespace Zorvik {

bool SessionPresence::IsHost() {
    const auto presence = ObjectSync::Get<SessionPresence>();
    return !presence || presence->isHost();
}

bool SessionPresence::IsSpectator() {
    const auto presence = ObjectSync::Get<SessionPresence>();
    return presence && presence->isSpectator();
}

bool RecordingPresence::IsPlaying() {
    const auto presence = ObjectSync::Get<RecordingPresence>();
    return presence && presence->playing();
}

bool RecordingPresence::IsMaking() {
    const auto presence = ObjectSync::Get<RecordingPresence>();
    return presence && presence->making();
}

bool ExperiencePresence::CurrentIsDynamic() {
    const auto presence = ObjectSync::Get<ExperiencePresence>();
    return presence && presence->currentIsDynamic();
}

std::optional<std::string> ExperiencePresence::CurrentExperienceID() {
    const auto presence = ObjectSync::Get<ExperiencePresence>();
    return presence ? presence->currentExperienceID() : std::nullopt;
}

}  // namespace Zorvik
