#pragma once
// Installs what the floors below reach of the tools' floor (ar/, devtools/,
// avatar/editor/), and the calls whose answers come from every floor up to
// the tools. Once per process, with the tools' component registration.

namespace Zorvik {

// The avatar editor for the menus and the tutorials (facts/AvatarEditorSources.h):
// whether it is up and editing, opening it, a broadcast in its message box.
void InstallAvatarEditorSources();

// Augmented reality for the menus and the library (facts/ARSources.h): the
// start-up menu, the surface planes, the adjustment menu, the audio debug box.
void InstallARSources();

// The developer tools for the menus, the library and the onboarding
// (facts/DevToolSources.h): the options menu's studio entries, the test
// avatars, the running benchmark, the remote debug log.
void InstallDevToolSources();

// What the avatars' assembly and the voice reach of the floors above them
// (facts/BodySources.h): the avatar editor, the AR recording menu, the
// session recording, the performance monitor, the experience loader and the
// template stubs.
void InstallBodySources();

// What the sound toolkit reaches of the floors above it (facts/SoundSources.h):
// the sub-scene loader, the scene's definition and centre, the voices, the
// animation sync, the welcome cast, the headphone detection and the
// developers' plotting surface.
void InstallSoundSources();

}  // namespace Zorvik
