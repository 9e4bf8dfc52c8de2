/*
 * Keeps the pitch configuration in its concrete type and uses it to set the pitch of the set being
 * played.
 */
#include "audio/PitchModulator.h"

#include "platform/math/Random.h"

namespace Zorvik::ZorvikAudioTools {

void PitchModulator::OnConfigurationChanged() {
    // A configuration of another type fails the cast and leaves the earlier pitchConfig in use.
    if (auto typed = std::dynamic_pointer_cast<PitchModulatorConfig>(Configuration)) pitchConfig = typed;
}

void PitchModulator::Modulate(const std::shared_ptr<AudioSet>& current) {
    if (!pitchConfig || !current) return;
    for (const auto& entry : pitchConfig->SourceConfigurations) {
        // Sets match by pointer identity, so an equal copy of a set finds no entry.
        if (!entry || entry->Set != current) continue;
        const float pitch =
            entry->Randomise ? Engine::Random::Range(entry->MinimumPitch, entry->MaximumPitch) : entry->Pitch;
        current->SetPitch(pitch);
    }
}

}  // namespace Zorvik::ZorvikAudioTools
