#pragma once
// The movie-screen camera's read-back: the current tile texture read back
// from the screen (none before the first read-back) and the average colour
// of the movie picture, which scene lights follow.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/math/Color.h"
#include "platform/render/Texture2D.h"

namespace Zorvik {

class MovieCam : public BaseComponent {
public:
    Engine::Color AverageColour{0, 0, 0, 1};
    std::shared_ptr<Engine::Texture2D> tilemap;

    // Takes a read-back of the screen: keeps it as the tile texture and sets
    // AverageColour to the mean of its pixels (opaque). A texture without
    // readable pixels keeps the colour as it was.
    void SetTileMap(std::shared_ptr<Engine::Texture2D> readBack);
};

}  // namespace Zorvik
