#pragma once
// Rendering into render targets and reading them back, as the engine's
// camera, graphics and texture calls do (Camera.RenderToCubemap,
// Graphics.Blit with a target, Texture2D.ReadPixels). Kept in one class
// beside those classes; what the targets hold is RenderTexture.h's.

#include <memory>

#include "platform/math/Rect.h"

namespace Engine {

class Camera;
class Material;
class RenderTexture;
class Texture;
class Texture2D;

class RenderCapture {
public:
    // Renders the six faces of a cube render texture from the camera's
    // position (faceMask: bit n for face n): each face is cleared as the
    // camera clears (RenderTarget::ClearForCamera, whole faces); no callbacks
    // run and no pass is recorded. The camera need not be enabled. False,
    // logging an error, for a texture that is not a cube map.
    static bool RenderToCubemap(Camera& camera, RenderTexture& cubemap, int faceMask = 63);

    // Draws a texture onto a render target (null: the screen) and makes that
    // target the active one, as the engine does. With a material, the source
    // becomes its main texture first and the copy is recorded in the running
    // pass (if any). What lands in the target: a cube map source is unwrapped
    // into an equirectangular panorama over the whole target (longitude
    // across from -180 degrees, latitude up; the panorama material's
    // mapping); a 2D source is scaled onto it (nearest pixel); a source
    // copied onto itself stays as it is. A cube target is written in its
    // first face.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                     Material* material = nullptr, int pass = -1);

    // Copies a rectangle of the current render target (pixels from its
    // lower-left corner) into the CPU copy of the texture's level 0 at
    // (destX, destY); Apply uploads it. The part outside the target or the
    // texture is left out, with the error "Trying to read pixels out of
    // bounds" logged, as the engine does. Throws std::runtime_error once the
    // texture is no longer readable.
    static void ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY);
};

}  // namespace Engine
