#pragma once
// Installs what the toolkit's floor reaches of the floors above it through
// calls (facts/MenuSources.h, facts/ScreenSources.h, facts/SoundSources.h):
// the system menu and the mini menu, the onboarding, the messaging, the
// connection screen, the content library, the experience root, and what the
// sound toolkit reaches. Once per process, with the component registration.

namespace Zorvik {

void InstallToolkitSources();

// Installs what the avatars' assembly and the voice reach of the floors above
// them through calls (facts/BodySources.h): the avatar editor, the AR
// recording menu, the session recording, the performance monitor, the
// experience loader and the template stubs. Once per process, with the
// component registration.
void InstallBodySources();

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
