#pragma once
// Installs what the places (experiences/, recording/) reach of the floors
// above them through calls (facts/PlacesSources.h, facts/LibrarySources.h):
// the bubble menu, tasks on the system menu's object, the playback's busy
// reason, the profiler's benchmark, the AR drop preview, the selfie
// camera's preview picture and the content library. Once per process, with
// the component registration.

namespace Zorvik {

void InstallPlacesSources();

}  // namespace Zorvik
