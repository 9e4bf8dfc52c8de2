#pragma once
// Registers the component types of the bodies' floor (the avatars' assembly
// in avatar/assembly/: definitions, colours, clothes, the customisation
// catalogue; the voice chat in voice/, with the microphone's asset kind) and
// of the floors below it, once per process (later calls do nothing). The
// people's registration calls it first.

namespace Zorvik {

void RegisterBodiesComponents();

}  // namespace Zorvik
