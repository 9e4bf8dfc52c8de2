#pragma once
// What an interface shows, read back as a user would see it: every graphic
// that draws, in draw order (the first underneath), with its path, kind,
// sprite, text, colour, place on screen and whether it takes pointer rays.
// Tests of screens assert on it; Dump() gives the same as text.
//
//   UiReadBack shown = UiReadBack::OfScreen();
//   const UiReadBackItem* title = shown.FindText("Settings");
//   EXPECT_NEAR(title->screenRect.y, 900, 1);
//
// OfCanvas reads one root canvas (its nested canvases included); OfCamera the
// camera-space canvases of a camera and the world canvases it sees (its
// culling mask, at least partly in front of it); OfScreen every enabled
// camera by depth and then the screen overlays.
//
// Draw order: camera and world canvases of one camera by sorting order, then
// farthest first; overlays by sorting order; a nested canvas that overrides
// sorting draws with its own order among its root canvas's batches; inside
// a canvas, hierarchy order (a parent under its children), components in order.
//
// An item is listed when its graphic draws (enabled, active, on a canvas,
// not the hidden graphic of a mask). `visible` adds: some alpha left, and not
// wholly cut away by a mask (its centre or a corner inside every mask).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Camera;
class Canvas;
class Graphic;
class ScreenProjection;

struct UiReadBackItem {
    // "/Root/Child/Leaf" by object names.
    std::string path;
    // The graphic's component name without its namespace ("Image", "Text", "RichTextLabel").
    std::string kind;
    // The image's sprite name; empty for none or for other graphics.
    std::string sprite;
    // The resolved text (Graphic::ReadBackText): empty for graphics without text.
    std::string text;
    // Colour times renderer tint, alpha with the canvas groups'.
    Color color;
    float alpha = 0;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> worldCorners{};
    // Through its camera (screen pixels, y up); canvas points for overlays.
    Rect screenRect;
    // Every corner lies in front of the camera.
    bool inFront = true;
    bool visible = true;
    // A ray target under a raycaster, with every canvas group over it blocking rays.
    bool takesRays = false;
    int sortingOrder = 0;
    // Its place in the whole read-back.
    int drawIndex = 0;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
};

class UiReadBack {
public:
    static UiReadBack OfCanvas(const Canvas* canvas);
    static UiReadBack OfCamera(const Camera* camera);
    static UiReadBack OfScreen();

    const std::vector<UiReadBackItem>& items() const noexcept { return m_items; }
    std::size_t size() const noexcept { return m_items.size(); }

    // The first item whose path is `path`, or ends with "/" + path (so
    // "Panel/Title" finds "/Menu/Panel/Title"); null when none.
    const UiReadBackItem* Find(std::string_view path) const;
    // The first item whose text is `text` exactly; else the first containing it.
    const UiReadBackItem* FindText(std::string_view text) const;
    // Every item whose path starts with `pathPrefix` (the object and those below it).
    std::vector<const UiReadBackItem*> Under(std::string_view pathPrefix) const;
    // The visible texts in draw order.
    std::vector<std::string> Texts() const;

    // One line per item.
    std::string Dump() const;

    static std::string PathOf(const GameObject* go);

private:
    // The root canvas's graphics as seen through `projection`, the camera's
    // taken once for the whole read-back.
    void AddCanvas(const Canvas* root, const ScreenProjection& projection);
    void Finish();

    struct Batch {
        const Canvas* canvas;
        int order;
        float distance;
        int sequence;
    };
    std::vector<UiReadBackItem> m_items;
};

}  // namespace Engine
