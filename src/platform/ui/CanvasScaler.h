#pragma once
// Sets the scale factor of the canvas on its object. Constant pixel size
// keeps `scaleFactor`; scale with screen size compares the screen with
// `referenceResolution` and blends the width and height ratios in log space
// by `matchWidthOrHeight` (0: width, 1: height). A world-space canvas is
// left at 1: its size comes from its transform.

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector2.h"

namespace Engine {

class Canvas;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;

    // The factor the canvas gets now, by the mode and the screen size.
    float ComputeScaleFactor() const;
    // Applies it to the canvas on this object at once.
    void Handle();

    void OnEnable() override;
    void Update() override;
};

}  // namespace Engine
