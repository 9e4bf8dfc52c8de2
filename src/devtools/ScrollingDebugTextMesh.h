#pragma once
// A debug text that scrolls by gaze: while the main camera's gaze passes
// within 2 units of where the text started, looking more than 0.5 below
// that point raises the text (1 unit per second, unscaled) as long as its
// bottom is below the start height, and looking more than 0.5 above lowers
// it as long as its top is above. The text's bounds are those of its
// generated mesh (the mesh filter's) in world space, else its renderer's.

#include "foundation/BaseComponent.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ScrollingDebugTextMesh : public BaseComponent {
public:
    static constexpr float kGazeRadius = 2;
    static constexpr float kDeadBand = 0.5f;
    static constexpr float kScrollSpeed = 1;  // units per second

    Engine::Vector3 m_startPos;

    void Start() override;
    void Update() override;

private:
    Engine::Bounds TextBounds() const;
};

}  // namespace Zorvik
