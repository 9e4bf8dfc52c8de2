/*
 * Keeps a picture that is edited pixel by pixel and shown as the object's main texture. Clear
 * makes the picture, Plot changes one pixel in it and sets DoApply, and Update uploads the changes
 * at the end of the frame, so many plots in a frame cost one upload.
 */
#include "devtools/PlotOnMe.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/math/Color32.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MaterialSlotRenderer.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PlotOnMe, "Zorvik.PlotOnMe",
                          Engine::Field("paperSize", &Zorvik::PlotOnMe::paperSize));

namespace Zorvik {

namespace {
// Keeps a side within what a texture can have, so a paper size of 0 still gives one pixel.
int Side(float v) { return std::clamp(static_cast<int>(v), 1, Engine::Texture2D::kMaxSide); }
// Clamps first, then rounds to nearest: 0.5 becomes 128 and 1.7 becomes 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

PlotOnMe* PlotOnMe::Find() { return Engine::Object::FindObjectOfType<PlotOnMe>(); }

void PlotOnMe::Start() { Clear(); }

void PlotOnMe::Clear() {
    const int w = Side(paperSize.x);
    const int h = Side(paperSize.y);
    textureMap = std::make_shared<Engine::Texture2D>(w, h, Engine::TextureFormat::ARGB32, false, true);
    textureMap->SetPixels32(std::vector<Engine::Color32>(static_cast<std::size_t>(w) * h, Engine::Color32(0, 0, 0, 0)));
    textureMap->Apply(false);
    DoApply = false;
    // Without a renderer the picture still exists and takes plots, but it is not shown.
    if (auto* renderer = GetComponent<Engine::MaterialSlotRenderer>())
        renderer->material().SetTexture("_MainTex", textureMap);
}

void PlotOnMe::Plot(int x, int y, float r, float g, float b, float a) {
    if (!textureMap) return;
    // The paper's size, and the picture's own should the size change after it was made.
    const int width = std::min(static_cast<int>(paperSize.x), textureMap->MipWidth(0));
    const int height = std::min(static_cast<int>(paperSize.y), textureMap->MipHeight(0));
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    lastPlot = Engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    std::vector<Engine::Color32> pixels = textureMap->GetPixels32(0);
    // The row step is the picture's own width, not the clipped one: at 256 wide, the point (3, 2)
    // is pixel 515.
    pixels[static_cast<std::size_t>(y) * textureMap->MipWidth(0) + x] =
        Engine::Color32(Byte(r), Byte(g), Byte(b), Byte(a));
    textureMap->SetPixels32(pixels);
    DoApply = true;
}

void PlotOnMe::Apply() {
    if (textureMap) textureMap->Apply(false);
    DoApply = false;
}

void PlotOnMe::Update() {
    if (ZorvikInput::GetMouseButton0() && Head::exists()) {
        Engine::Transform* head = Head::instance()->transform();
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(head->position(), head->forward(), hit, kPaintRayLength, kPaintLayerMask) &&
            hit.collider && hit.collider->gameObject()->name() == gameObject()->name()) {
            const float r = Engine::Random::Range(0.0f, 1.0f);
            const float g = Engine::Random::Range(0.0f, 1.0f);
            const float b = Engine::Random::Range(0.0f, 1.0f);
            // A texture coordinate of 0.5 on a 256-pixel side gives 128. Exactly 1 gives 256,
            // which Plot ignores.
            Plot(static_cast<int>(hit.textureCoord.x * paperSize.x), static_cast<int>(hit.textureCoord.y * paperSize.y),
                 r, g, b, 1.0f);
        }
    }
    // Comes after the painting so that a pixel painted in this frame is uploaded in the same
    // frame.
    if (DoApply) Apply();
}

}  // namespace Zorvik
