#include "media/MovieCam.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieCam, "Zorvik.MovieCam");

namespace Zorvik {

void MovieCam::SetTileMap(std::shared_ptr<Engine::Texture2D> readBack) {
    tilemap = std::move(readBack);
    if (!tilemap) return;
    const std::vector<Engine::Color32> pixels = tilemap->GetPixels32();
    if (pixels.empty()) return;
    double r = 0, g = 0, b = 0;
    for (const Engine::Color32& p : pixels) {
        r += p.r;
        g += p.g;
        b += p.b;
    }
    const double n = 255.0 * static_cast<double>(pixels.size());
    AverageColour = Engine::Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1);
}

}  // namespace Zorvik
