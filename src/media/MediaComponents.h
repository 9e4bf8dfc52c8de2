#pragma once
// Registers the component types of the media's floor (media/: the movie
// theatres, their screens, menus and flows, the video and image players;
// experiences/lighting/: the scene lights and light-probe layers) and of the
// floors below it, once per process (later calls do nothing). The places'
// registration calls it first.

namespace Zorvik {

void RegisterMediaComponents();

}  // namespace Zorvik
