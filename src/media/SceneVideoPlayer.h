#pragma once
// The shared in-scene video player. So far only what the scene's show
// button asks of it: stopping the movie.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SceneVideoPlayer : public BaseComponent {
public:
    // The movie the host plays, and its pause and lag state.
    std::string hostMovieName;
    bool hostPaused = false;
    float hostLag_s = 0;

    // Clears the host movie, pause and lag, and switches the player off.
    void StopMovie();
};

}  // namespace Zorvik
