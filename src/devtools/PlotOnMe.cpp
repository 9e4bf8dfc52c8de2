#include "devtools/PlotOnMe.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlotOnMe, "Zorvik.PlotOnMe", Engine::Field("paperSize", &Zorvik::PlotOnMe::paperSize));

namespace Zorvik {

namespace {
int Side(float v) { return std::clamp(static_cast<int>(v), 1, Engine::Texture2D::kMaxSide); }
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

PlotOnMe* PlotOnMe::Find() { return Engine::Object::FindObjectOfType<PlotOnMe>(); }

const std::shared_ptr<Engine::Texture2D>& PlotOnMe::texture() {
    if (!m_texture) Clear();
    return m_texture;
}

void PlotOnMe::Clear() {
    const int w = Side(paperSize.x);
    const int h = Side(paperSize.y);
    m_texture = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32, false);
    m_texture->SetPixels32(std::vector<Engine::Color32>(static_cast<std::size_t>(w) * h, Engine::Color32(0, 0, 0, 0)));
    m_texture->Apply(false);
}

void PlotOnMe::Plot(int x, int y, float r, float g, float b, float a) {
    const auto& tex = texture();
    const int w = tex->MipWidth(0);
    const int h = tex->MipHeight(0);
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::vector<Engine::Color32> pixels = tex->GetPixels32(0);
    pixels[static_cast<std::size_t>(y) * w + x] = Engine::Color32(Byte(r), Byte(g), Byte(b), Byte(a));
    tex->SetPixels32(pixels);
    tex->Apply(false);
}

}  // namespace Zorvik
