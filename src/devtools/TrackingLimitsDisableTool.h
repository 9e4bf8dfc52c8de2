#pragma once
// Switches off the tracking-limit visuals for developers: at once and then
// every second for as long as it lives, it deactivates the positional
// tracking support's out-of-bounds view (once that support has made one from
// its template) and stops the local avatar's combined body mesh from
// rendering (found once, then kept).

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class TrackingLimitsDisableTool : public BaseComponent {
public:
    static constexpr double kInterval_s = 1;

    Engine::Ref<Engine::Transform> bodyAndOutfit;
    Engine::Ref<Engine::SkinnedMeshRenderer> bodyAndOutfitMesh;

    void Start() override;
    // One round of the task.
    void DisableLimits();

private:
    Engine::Coroutine Run();
};

}  // namespace Zorvik
