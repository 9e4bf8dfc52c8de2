#pragma once
// A small camera that renders the movie screen into a tiny target and
// keeps the picture's average colour, so that scene lights can follow the
// movie. After each render the whole target is read into one of two tiles;
// with do_double_buffer the tiles alternate, so tilemap gives the tile that
// was not just written.

#include <array>
#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

namespace Engine {
class Material;
class RenderTexture;
}  // namespace Engine

namespace Zorvik {

class MovieCam : public BaseComponent, public Engine::CameraCallbacks {
public:
    // Side of the target made when the camera has none.
    static constexpr int kTargetSide = 8;
    // Layers 10, 11 and 15: what the camera adds to its culling mask.
    static constexpr int kMovieLayersMask = (1 << 10) | (1 << 11) | (1 << 15);
    static_assert(kMovieLayersMask == 0x8C00);
    // Below this many pixels a picture is too small to average.
    static constexpr int kMinPixels = 64;

    // --- scene data ---
    bool do_double_buffer = false;
    std::shared_ptr<Engine::Material> curMaterial;  // kept for the scene; not used

    // --- state ---
    int current_tile_index = 0;
    std::array<std::shared_ptr<Engine::Texture2D>, 2> tiles;
    Engine::Color AverageColour{0, 0, 0, 0};

    // The texture of the current tile; none before the tiles are made.
    const std::shared_ptr<Engine::Texture2D>& tilemap() const { return tiles[static_cast<std::size_t>(current_tile_index)]; }
    const std::shared_ptr<Engine::RenderTexture>& target() const { return m_target; }

    // Transparent black below kMinPixels pixels; else the mean of the
    // pixels, red, green and blue clamped to at most 1 (alpha not).
    static Engine::Color AverageOf(const Engine::Texture2D& texture);

    void Awake() override;
    void Start() override;
    void OnPostRender() override;

private:
    Engine::Ref<Engine::Camera> m_camera;
    std::shared_ptr<Engine::RenderTexture> m_target;
};

}  // namespace Zorvik
