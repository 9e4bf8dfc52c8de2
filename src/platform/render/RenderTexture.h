#pragma once
// A texture that cameras and copies render into: a 2D target, or a cube map
// of six square faces (Camera::RenderToCubemap). Headless, each face is a
// PixelSurface holding what the target was cleared and copied to.
//
// The current render target (active()) is what Texture2D::ReadPixels reads:
// none means the screen (RenderTarget::ScreenSurface). As in the engine,
// Graphics::Blit into a render texture makes it the active target, and every
// camera pass renders to the screen, so the screen is current during a pass.
// A cube map read or written as a 2D target is its first face (+X).
//
// Render textures are resources too: a ".rendertexture" file of JSON
//   {"width": 1024, "height": 1024, "depth": 24, "format": "ARGB32",
//    "antiAliasing": 4, "sRGB": false}
// (depth, format, antiAliasing and sRGB optional), shared by its holders.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/render/PixelSurface.h"
#include "platform/render/Texture.h"

namespace Engine {

struct ResourceFile;

// The engine's values.
enum class TextureDimension { Tex2D = 2, Cube = 4 };
// The engine's values of the formats this build uses.
enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, Default = 7 };
enum class CubemapFace { PositiveX = 0, NegativeX = 1, PositiveY = 2, NegativeY = 3, PositiveZ = 4, NegativeZ = 5 };

// Flags that keep an object out of saved scene data and the hierarchy (the
// engine's values).
enum class HideFlags { None = 0, HideInHierarchy = 1, DontSaveInEditor = 4, DontSave = 52, HideAndDontSave = 61 };

class RenderTexture : public Texture {
public:
    // Throws std::invalid_argument for a size below 1 x 1 or above the
    // texture cap, or a cube map whose faces are not square.
    RenderTexture(int width, int height, int depth, TextureDimension dimension = TextureDimension::Tex2D,
                  std::string name = {});

    TextureDimension dimension() const noexcept { return m_dimension; }
    bool isCubemap() const noexcept { return m_dimension == TextureDimension::Cube; }
    // Bits of the depth buffer (0, 16, 24 or 32 as asked).
    int depth() const noexcept { return m_depth; }
    HideFlags hideFlags = HideFlags::None;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    // Samples per pixel (1, 2, 4 or 8); what is read back is the resolved
    // picture, which headless is the picture itself.
    int antiAliasing = 1;
    // Colour values are stored as sRGB (the linear colour space's targets).
    bool sRGB = false;

    // The resource kind (".rendertexture"); registered with the render components.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);

    // One face per cube face, else one. A bad face is std::out_of_range.
    PixelSurface& Face(CubemapFace face = CubemapFace::PositiveX);
    const PixelSurface& Face(CubemapFace face = CubemapFace::PositiveX) const;
    int faceCount() const noexcept { return static_cast<int>(m_faces.size()); }

    // Frees the colour buffers; a later use makes them again (cleared to
    // transparent black).
    void Release();
    bool released() const noexcept { return m_released; }

    // The current render target; null: the screen.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

    // Render textures alive in the process.
    static long LiveInstances() noexcept { return LiveCounter<RenderTexture>::Live(); }

private:
    void Make() const;

    LiveCounter<RenderTexture> m_liveCounter;
    TextureDimension m_dimension;
    int m_depth;
    mutable bool m_released = false;
    mutable std::vector<PixelSurface> m_faces;
};

// The targets of the current runtime's rendering.
class RenderTarget {
public:
    // The screen's colour buffer, Screen::width() x Screen::height() (made
    // again at a new size when the screen's size changed), opaque black at start.
    static PixelSurface& ScreenSurface();
    // What reads and writes of "the current target" use: the active render
    // texture's first face, else the screen.
    static PixelSurface& CurrentSurface();
    // The size of the current target, in pixels.
    static int currentWidth() { return CurrentSurface().width(); }
    static int currentHeight() { return CurrentSurface().height(); }

    // A camera clears the part of its target its viewport covers: to its
    // background colour for the solid-colour and skybox modes (no sky is
    // drawn headless), not at all for depth-only and nothing.
    static void ClearForCamera(PixelSurface& target, int clearFlags, const Color32& background, float x, float y,
                               float width, float height);
};

}  // namespace Engine
