#pragma once
// The gaze dot in the middle of the stereo view, a singleton under the live
// camera (the camera rig moves it to the left eye in stereo and to the mono
// rig otherwise). It sits at the depth of what lies ahead (the nearer of a
// physics ray and the gaze pointer's UI hit), fades in while something is hit,
// scales with its depth to keep its apparent size, and carries the progress
// ring that dwell widgets fill (SetProgress each frame while they count).
// Depth, alpha and the ring rise and fall per frame, not per second.
//
// Input blockers: while the gaze rests on an object tagged "InputBlocker"
// the reticule holds one count of the interaction controller's disabled
// input. Processing then forgets the look, so the count is taken and given
// back on alternate frames while the gaze stays there. The count is given
// back whenever the reticule stops updating (hidden, phone view, disabled
// or destroyed), so a blocker can never leave input switched off.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class MeshRenderer;
}

namespace Zorvik {

struct ViewModeChanged;

class Reticule : public Singleton<Reticule> {
public:
    static constexpr float MAX_DEPTH = 500;
    static constexpr const char* C_BLOCKER_TAG_NAME = "InputBlocker";

    int HitLayers = 0;
    Engine::Ref<Engine::GameObject> cursor;
    Engine::Ref<Engine::MeshRenderer> backdropRenderer;
    Engine::Ref<Engine::MeshRenderer> progressRenderer;
    float size = 1;
    bool hidden = false;
    float depth = MAX_DEPTH;
    float currentDepth = MAX_DEPTH;
    float currentAlpha = 0;
    float defaultDepth = MAX_DEPTH;
    Engine::Color color{1, 1, 1, 1};
    float progressTime = 0;
    float progressAlpha = 0;
    float progressValue = 0;
    bool wasOverBlocker = false;

    float DefaultDepth() const { return defaultDepth; }
    void SetDefaultDepth(float value);
    void SetProgress(float value);

    void Start() override;
    void OnDisable() override;
    void Update() override;

protected:
    void Teardown() override;

private:
    void ReleaseBlocker();
    void OnViewModeChanged(const void* sender, ViewModeChanged& args);
    Engine::MeshRenderer* CursorRenderer();

    Engine::Ref<Engine::MeshRenderer> m_cursorRenderer;
    bool m_subscribed = false;
};

}  // namespace Zorvik
