/*
 * Draws one random offset and sets it as the play time of the set it is given.
 */
#include "audio/ClipOffset.h"

#include "platform/math/Random.h"

namespace Zorvik::ZorvikAudioTools {

float ClipOffset::RandomJitterAmount() const { return Engine::Random::Range(MinOffset(), MaxOffset()); }

void ClipOffset::OnConfigurationChanged() {
    // A configuration of another type is ignored, so the previous clipConfig stays in use.
    if (auto typed = std::dynamic_pointer_cast<ClipOffsetConfig>(Configuration)) clipConfig = typed;
}

void ClipOffset::Modulate(const std::shared_ptr<AudioSet>& current) {
    if (current) current->SetTime(RandomJitterAmount());
}

}  // namespace Zorvik::ZorvikAudioTools
