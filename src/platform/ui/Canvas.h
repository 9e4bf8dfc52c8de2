#pragma once
// The root of a drawn interface: its elements are the RectTransforms below
// it. Scene data names it "Engine.Canvas".
//
// A root canvas in a screen-space mode takes its rectangle from the screen:
// Screen size / scaleFactor, pivot at the centre, placed at the screen's
// centre with scale scaleFactor, so one unit is scaleFactor pixels. A world
// canvas keeps the rectangle its RectTransform gives it. A camera-space root
// with a camera takes the camera's viewport in pixels / scaleFactor and sits
// planeDistance in front of the camera, facing along its view and scaled so
// that it fills the view: a canvas point then shows at the same pixel as on
// an overlay. Without a camera it is placed as an overlay.
//
// Draw order: a nested canvas draws with its root's sorting order unless it
// overrides sorting. Root canvases draw in ascending sorting order, screen
// overlays after every camera.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    Canvas() = default;
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    Ref<Camera> worldCamera;
    float scaleFactor = 1.0f;
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;

    // The topmost enabled canvas over this one (itself when none).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    // The order it draws in: its own when root or overriding, else its root's.
    int renderOrder() const;
    // The root's mode decides for nested canvases.
    RenderMode effectiveRenderMode() const { return rootCanvas()->renderMode; }

    // The camera pointer events on this canvas are cast through: none for a
    // screen overlay (screen points are canvas points) or a camera-space
    // canvas without a camera; for a world canvas its worldCamera, or the
    // main camera when it has none.
    Camera* eventCamera() const;

    // Brings a screen-space root's rectangle up to the screen.
    void UpdateScreenRect();

    // A root canvas lays out its tree each frame, after the updates.
    void Awake() override;
    void LateUpdate() override;

    // The canvas an element draws on: the nearest enabled canvas over it.
    static Canvas* Of(const GameObject* go);
    // Lays out every enabled canvas of the running runtime (layout groups,
    // size fitters, screen rectangles); size reads after it are current.
    static void ForceUpdateCanvases();

private:
    void LayOut();
};

}  // namespace Engine
