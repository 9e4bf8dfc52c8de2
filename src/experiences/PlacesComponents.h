#pragma once
// Registers the component types of the places' floor (experiences/ but its
// lighting: the experience registry, loader and downloader, the scene
// definitions and scene scripts, their clocks and timelines, with the
// timeline clip behaviours; recording/: the session recorder and its
// playbacks) and of the floors below it, once per process (later calls do
// nothing). The features' registration calls it first.

namespace Zorvik {

void RegisterPlacesComponents();

}  // namespace Zorvik
