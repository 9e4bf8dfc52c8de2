/*
 * Holds colour buffers that cameras and copies render into, and decides which surface counts as
 * the current target. A texture makes its faces when constructed and again on the first Face call
 * after Release, so callers needn't check for a released one. The active texture and the screen
 * surface live in one per-runtime state: with no active texture, reads and writes of the current
 * target fall through to the screen, which is checked against the Screen size on each request.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {
// Both start empty: a null active target means the screen, and the screen surface waits for its
// first use, when its size is read.
struct RenderTargetState {
    std::shared_ptr<RenderTexture> active;
    std::optional<PixelSurface> screen;
};
RenderTargetState& State() { return Runtime::Get().Service<RenderTargetState>(); }

void CheckSide(int side) {
    if (side < 1 || side > Texture2D::kMaxSide) throw std::invalid_argument("render texture size out of range");
}
}  // namespace

// Sizes are checked before Make, so a refused size never gets as far as allocating faces.
RenderTexture::RenderTexture(int width, int height, int depth, TextureDimension dimension, std::string name)
    : Texture(std::move(name), width, height), m_dimension(dimension), m_depth(depth) {
    CheckSide(width);
    CheckSide(height);
    if (dimension == TextureDimension::Cube && width != height)
        throw std::invalid_argument("cube render texture faces must be square");
    Make();
}

void RenderTexture::Make() const {
    // Existing faces are left alone, so calling this before each access costs little and keeps the
    // picture. It is const, on mutable members, so that the const Face can also bring back
    // released buffers.
    if (!m_faces.empty()) return;
    const int faces = isCubemap() ? 6 : 1;
    for (int i = 0; i < faces; ++i) m_faces.emplace_back(width(), height(), Color32(0, 0, 0, 0));
    m_released = false;
}

PixelSurface& RenderTexture::Face(CubemapFace face) {
    Make();
    const auto i = static_cast<std::size_t>(face);
    // A 2D target has one face, so index 0 passes and index 1 throws; a negative value becomes a
    // huge unsigned index and throws too.
    if (i >= m_faces.size()) throw std::out_of_range("render texture has no such face");
    return m_faces[i];
}

const PixelSurface& RenderTexture::Face(CubemapFace face) const {
    Make();
    const auto i = static_cast<std::size_t>(face);
    if (i >= m_faces.size()) throw std::out_of_range("render texture has no such face");
    return m_faces[i];
}

void RenderTexture::Release() {
    // References obtained from Face are invalid after this. The width and height stay, which is
    // what lets Make rebuild the faces; faceCount() is 0 until then.
    m_faces.clear();
    m_faces.shrink_to_fit();
    m_released = true;
}

std::shared_ptr<Asset> RenderTexture::FromFile(const ResourceFile& file) {
    const auto j = nlohmann::json::parse(file.contents);
    // The object test comes first because the lookups after it need an object. A size written as
    // 1024.0 is refused, since it isn't an integer in JSON.
    if (!j.is_object() || !j.contains("width") || !j.contains("height") || !j["width"].is_number_integer() ||
        !j["height"].is_number_integer())
        throw std::invalid_argument("a render texture is a JSON object with an integer width and height");
    const int depth = j.value("depth", 24);
    auto rt = std::make_shared<RenderTexture>(j["width"].get<int>(), j["height"].get<int>(), depth,
                                              TextureDimension::Tex2D, file.name);
    const std::string format = j.value("format", std::string("ARGB32"));
    if (format == "ARGB32")
        rt->format = RenderTextureFormat::ARGB32;
    else if (format == "Default")
        rt->format = RenderTextureFormat::Default;
    else if (format == "Depth")
        rt->format = RenderTextureFormat::Depth;
    else
        throw std::invalid_argument("unknown render texture format " + format);
    rt->antiAliasing = j.value("antiAliasing", 1);
    if (rt->antiAliasing != 1 && rt->antiAliasing != 2 && rt->antiAliasing != 4 && rt->antiAliasing != 8)
        throw std::invalid_argument("antiAliasing is 1, 2, 4 or 8 samples");
    rt->sRGB = j.value("sRGB", false);
    return rt;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return State().active; }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { State().active = std::move(target); }

PixelSurface& RenderTarget::ScreenSurface() {
    auto& state = State();
    // A screen reporting 0 x 0 still gets a 1 x 1 surface, so callers have a pixel to work with.
    const int w = std::max(1, Screen::width());
    const int h = std::max(1, Screen::height());
    if (!state.screen)
        state.screen.emplace(w, h);
    else if (state.screen->width() != w || state.screen->height() != h)
        state.screen->Resize(w, h);
    return *state.screen;
}

PixelSurface& RenderTarget::CurrentSurface() {
    // The local pointer ends with this call, but the state still holds the texture, so the
    // returned reference outlives it until the active target is replaced or released.
    if (auto target = State().active) return target->Face();
    return ScreenSurface();
}

void RenderTarget::ClearForCamera(PixelSurface& target, int clearFlags, const Color32& background, float x, float y,
                                  float width, float height) {
    const auto flags = static_cast<CameraClearFlags>(clearFlags);
    if (flags != CameraClearFlags::SolidColor && flags != CameraClearFlags::Skybox) return;
    // The viewport is given in fractions of the target: on a width of 10, x = 0.25 gives 2.5,
    // rounded away from zero to 3, and width = 0.5 gives 5 pixels.
    const int px = static_cast<int>(std::lround(x * target.width()));
    const int py = static_cast<int>(std::lround(y * target.height()));
    const int pw = static_cast<int>(std::lround(width * target.width()));
    const int ph = static_cast<int>(std::lround(height * target.height()));
    target.FillRect(px, py, pw, ph, background);
}

}  // namespace Engine
