#pragma once
// Installs what the toolkit's floor reaches of the floors above it through
// calls (facts/MenuSources.h, facts/ScreenSources.h): the system menu and the
// mini menu, the onboarding, the messaging, the connection screen, the
// content library and the experience root. Once per process, with the
// component registration. What the sound toolkit reaches, and the avatars'
// assembly and the voice, the tools' floor installs (devtools/ToolsSources.h):
// their answers come from every floor up to the tools.

namespace Zorvik {

void InstallToolkitSources();

// Installs what the people's screens reach of the floors above them through
// calls (facts/PeopleSources.h): the system menu's toggles, busy reason,
// tutorial mirror and async-action holder, the content library's published
// files, the tutorials and the welcome cast. Once per process, with the
// component registration.
void InstallPeopleSources();

// Installs what the media reach of the floors above them through calls
// (facts/MediaSources.h): the other menus, the current experience's seats,
// the theatres, experience loads, the phone-view ball, the content library's
// files, the gallery's thumbnails and the movie disclaimer. Once per
// process, with the component registration.
void InstallMediaSources();

}  // namespace Zorvik
