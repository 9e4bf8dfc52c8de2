#pragma once
// Casts pointers against the graphics of its canvas. Scene data names it
// "Engine.GraphicRaycaster"; it sits on a canvas's object.
//
// A screen position is cast through the canvas's event camera (Canvas.h):
// outside the camera's viewport nothing is hit; without a camera (screen
// overlays, a camera canvas without its camera) the position is a canvas
// point. A pointer's world ray, when set, is cast as it is.
//
// A graphic is hit when it is active and enabled, a raycast target, under
// this canvas (or under a nested canvas without a raycaster of its own), the
// point lies inside its rectangle and inside every enabled Mask and
// RectMask2D over it, every enabled hit filter on its object accepts the
// point (ICanvasRaycastFilter.h), and the canvas groups over it block rays (a group that
// does not block lets the ray through to what lies behind). With
// ignoreReversedGraphics, graphics facing away from the ray are skipped; so
// are graphics behind the ray's origin. Hits carry the graphic's draw depth
// (on top is deeper), its canvas's sorting order and, through a camera, the
// distance along the ray.

#include <vector>

#include "platform/ui/BaseRaycaster.h"

namespace Engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
public:
    GraphicRaycaster() = default;
    ~GraphicRaycaster() override;

    bool ignoreReversedGraphics = true;

    Canvas* canvas() const;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

    void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;

    // The graphics this raycaster casts against, in draw order (the first
    // draws first, underneath).
    std::vector<Graphic*> CandidateGraphics() const;

private:
    std::vector<Graphic*> m_scratch;
};

}  // namespace Engine
