/*
 * Cuts one wide strip texture into twelve cube faces at start, builds a cube map and a sky
 * material for each eye, and swaps those materials on the skybox from render to render. Start does
 * all the costly pixel work once; OnPreRender only assigns a ready material. The two materials
 * double as the success flag, because Start creates them last.
 */
#include "media/TextureStereoCubemaps.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "platform/render/TextureScale.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TextureStereoCubemaps, "Zorvik.TextureStereoCubemaps",
                          Engine::Field("texture", &Zorvik::TextureStereoCubemaps::texture));

namespace Zorvik {

namespace {
// Columns [x0, x0 + w) of all rows of the strip.
std::vector<Engine::Color32> Columns(const std::vector<Engine::Color32>& strip, int stripWidth, int height, int x0,
                                     int w) {
    // The caller must keep x0 + w within stripWidth, or a row's copy would run on into the next
    // row. Row order is kept, so the result is a w by height image.
    std::vector<Engine::Color32> out;
    out.reserve(std::size_t(w) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto row = strip.begin() + std::ptrdiff_t(y) * stripWidth;
        out.insert(out.end(), row + x0, row + x0 + w);
    }
    return out;
}
}  // namespace

void TextureStereoCubemaps::Start() {
    leftCamera = true;
    skybox = Engine::Ref<Engine::Skybox>(gameObject()->GetComponent<Engine::Skybox>());
    if (!texture) {
        Engine::Debug::LogError("TextureStereoCubemaps: no texture, the sky stays as it was");
        return;
    }
    const int width = texture->width(), height = texture->height();
    // Integer division drops spare columns: a width of 12288 gives 6144 per eye and 1024 per face,
    // while a width of 11 gives 5 per eye and 0 per face, which is refused below.
    const int half = width / 2;
    const int faceWidth = half / 6;
    Engine::Debug::Log("texture.width" + std::to_string(width) + " width:" + std::to_string(half) +
                       " faceWidth:" + std::to_string(faceWidth) + " height:" + std::to_string(height));
    if (faceWidth < 1) {
        Engine::Debug::LogError("TextureStereoCubemaps: the texture is " + std::to_string(width) +
                                " pixels wide, too narrow for six faces per eye; the sky stays as it was");
        return;
    }
    std::vector<Engine::Color32> strip;
    // GetPixels32 can throw for a texture it cannot read; catching it here leaves the skybox
    // untouched and both materials null.
    try {
        strip = texture->GetPixels32();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("TextureStereoCubemaps: the texture cannot be read (") + e.what() +
                                "); the sky stays as it was");
        return;
    }
    const int size = cubemapSize;
    leftCubemap = std::make_shared<Engine::Cubemap>(size, texture->format(), false, "Left");
    rightCubemap = std::make_shared<Engine::Cubemap>(size, texture->format(), false, "Right");
    // The face number is also the strip position. With faces 1024 wide, face 2 starts at column
    // 2048 for the left eye and at 6144 + 2048 = 8192 for the right.
    for (int b = 0; b < Engine::Cubemap::kFaces; ++b) {
        const auto face = static_cast<Engine::CubemapFace>(b);
        const auto leftFace = Columns(strip, width, height, faceWidth * b, faceWidth);
        leftCubemap->SetPixels32(Engine::TextureScale::Point(leftFace, faceWidth, height, size, size), face);
        const auto rightFace = Columns(strip, width, height, half + faceWidth * b, faceWidth);
        rightCubemap->SetPixels32(Engine::TextureScale::Point(rightFace, faceWidth, height, size, size), face);
    }
    leftCubemap->Apply();
    rightCubemap->Apply();
    const auto shader = Engine::Shader::Find("Skybox/Cubemap");
    // If the shader is not found, the material is built from the shader's name instead, so both
    // materials exist from here on.
    leftMaterial = shader ? std::make_shared<Engine::Material>(shader) : std::make_shared<Engine::Material>("Skybox/Cubemap");
    rightMaterial = shader ? std::make_shared<Engine::Material>(shader) : std::make_shared<Engine::Material>("Skybox/Cubemap");
    leftMaterial->SetTexture("_Tex", leftCubemap);
    rightMaterial->SetTexture("_Tex", rightCubemap);
}

void TextureStereoCubemaps::OnPreRender() {
    // Null materials mean Start gave up, so the skybox keeps its own material.
    if (!leftMaterial || !rightMaterial) return;
    if (skybox) skybox->material = leftCamera ? leftMaterial : rightMaterial;
    // The flag carries over from frame to frame, so the eyes match only while the renders come in
    // left and right pairs.
    leftCamera = !leftCamera;
}

}  // namespace Zorvik
