/*
 * Averages the movie picture on the CPU: Start makes two tiles the size of the camera's target,
 * and each OnPostRender copies the target into the current tile and reduces it to AverageColour.
 * Awake has to run first, since Start works on the camera and target it leaves behind. A missing
 * camera, target or tile turns the later steps into no-ops.
 */
#include "media/MovieCam.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"

using Zorvik::MovieCam;
ZORVIK_REGISTER_COMPONENT(MovieCam, "Zorvik.MovieCam", Engine::Field("do_double_buffer", &MovieCam::do_double_buffer),
                          Engine::Field("curMaterial", &MovieCam::curMaterial));

namespace Zorvik {

void MovieCam::Awake() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    m_camera = Engine::Ref<Engine::Camera>(camera);
    // A target set in the scene is kept. The default of 8 by 8 gives exactly the 64 pixels
    // AverageOf asks for; a smaller side would leave the average at transparent black.
    if (camera && !camera->targetTexture) {
        auto target = std::make_shared<Engine::RenderTexture>(kTargetSide, kTargetSide, 24);
        target->format = Engine::RenderTextureFormat::ARGB32;
        camera->targetTexture = std::move(target);
    }
}

void MovieCam::Start() {
    Engine::Camera* camera = m_camera.get();
    if (!camera) return;
    camera->SetEnabled(true);
    camera->cullingMask |= kMovieLayersMask;
    m_target = camera->targetTexture;
    if (!m_target) return;
    const int w = m_target->width();
    const int h = m_target->height();
    try {
        for (auto& tile : tiles) {
            tile = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::ARGB32, false, true);
        }
    } catch (const std::exception&) {
        // Drops a first tile made before the second one failed, so tilemap is null for either
        // index and OnPostRender returns early.
        tiles = {};
        Engine::Debug::Log("Error: Couldn't create tiles: " + std::to_string(w) + " * " + std::to_string(h));
    }
}

void MovieCam::OnPostRender() {
    Engine::Texture2D* tile = tilemap().get();
    if (!m_target || !tile) return;
    Engine::RenderTexture::SetActive(m_target);
    Engine::RenderCapture::ReadPixels(*tile, Engine::Rect(0, 0, static_cast<float>(m_target->width()),
                                                          static_cast<float>(m_target->height())),
                                      0, 0);
    tile->Apply(false);
    AverageColour = AverageOf(*tile);
    // Flips 0 to 1 and 1 to 0, and only after the averaging above has finished with the tile just
    // written.
    if (do_double_buffer) current_tile_index = 1 - current_tile_index;
}

Engine::Color MovieCam::AverageOf(const Engine::Texture2D& texture) {
    const std::vector<Engine::Color32> pixels = texture.GetPixels32();
    if (pixels.size() < static_cast<std::size_t>(kMinPixels)) return Engine::Color(0, 0, 0, 0);
    double r = 0, g = 0, b = 0, a = 0;
    for (const Engine::Color32& p : pixels) {
        r += p.r;
        g += p.g;
        b += p.b;
        a += p.a;
    }
    // Channels run from 0 to 255, so this divisor gives a mean from 0 to 1: 64 pixels of red 51
    // sum to 3264, and 3264 / 16320 is 0.2. The size check above keeps it from being zero.
    const double n = 255.0 * static_cast<double>(pixels.size());
    auto clamp1 = [](double v) { return static_cast<float>(std::min(v, 1.0)); };
    return Engine::Color(clamp1(r / n), clamp1(g / n), clamp1(b / n), static_cast<float>(a / n));
}

}  // namespace Zorvik
