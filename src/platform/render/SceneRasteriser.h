#pragma once
// The headless picture of a scene, drawn into a camera's target texture. It
// is made to be worked out by hand in a test, not to look like the scene:
//
// 1. Clear (the camera's viewport within the target, in whole pixels):
//    - Skybox with a sky material: each pixel takes the sky's colour in the
//      direction of the ray through the pixel's centre. The world axis that
//      direction lies most along picks the colour (ties go to x, then y):
//      +X "_RightColor", -X "_LeftColor", +Y "_UpColor", -Y "_DownColor",
//      +Z "_FrontColor", -Z "_BackColor". A colour the material lacks is its
//      "_Tint", else the camera's background colour.
//    - Skybox without a sky, and SolidColor: the background colour.
//    - Depth and Nothing: the target keeps what it holds.
// 2. Renderers: every enabled renderer of an active object whose layer is in
//    the camera's culling mask, with at least one material, is its world box
//    drawn as one flat rectangle in its first material's "_Color" (alpha as
//    given, no blending): the smallest screen rectangle holding the eight
//    corners' projections. A pixel is covered when its centre lies inside
//    (left and bottom edges inclusive). A box that crosses the near or far
//    plane is clipped to them first (its rectangle holds the projections of
//    the part between them: the camera may stand inside a box); a box wholly
//    nearer than the near plane or farther than the far plane is left out. Boxes are
//    drawn far to near by the view depth of their centres (equal depths in
//    scene order), so nearer ones cover farther ones.
//    The box: a mesh renderer's is its mesh filter's mesh bounds through the
//    object's transform (none without a mesh); a skinned mesh renderer's the
//    bounds of its current shape (BakeMesh: bones and blend shapes applied)
//    through its transform, not its localBounds, which are for culling (none
//    without a mesh or vertices); any other renderer's bounds().
// The view and projection are the camera's (its matrices, custom or not).

namespace Engine {

class Camera;
class Material;
class PixelSurface;

class SceneRasteriser {
public:
    // Draws the camera's picture into target (see above); sky: the material
    // the camera clears to when it clears to the skybox (may be null).
    static void Draw(const Camera& camera, const Material* sky, PixelSurface& target);
};

}  // namespace Engine
