#pragma once
// Registers the audio module's component types and its resource kinds (WAV
// files as AudioClip, ".mixer" files as AudioMixer), once per process (later
// calls do nothing). Programs call it before their first scene loads.

namespace Engine {

void RegisterAudioComponents();

}  // namespace Engine
