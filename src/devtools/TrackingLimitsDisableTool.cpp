/*
 * Runs an endless coroutine from Start that repeats DisableLimits at a fixed interval. Repeating
 * matters because the bounds view and the avatar may appear, or be switched back on, after the
 * first round.
 */
#include "devtools/TrackingLimitsDisableTool.h"

#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TrackingLimitsDisableTool, "Zorvik.TrackingLimitsDisableTool");

namespace Zorvik {

void TrackingLimitsDisableTool::Start() { StartCoroutine(Run()); }

Engine::Coroutine TrackingLimitsDisableTool::Run() {
    while (true) {
        DisableLimits();
        co_await Engine::WaitForSeconds(kInterval_s);
    }
}

void TrackingLimitsDisableTool::DisableLimits() {
    if (PositionalTrackingSupport::exists()) {
        PositionalTrackingSupport* support = PositionalTrackingSupport::instance();
        // The template is tested first, so the handle isn't even asked for without one.
        if (support->OutOfBoundsTemplate && support->GetBoundsHandle())
            support->GetBoundsHandle()->gameObject()->SetActive(false);
    }
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    // No avatar yet: try again next round.
    if (!avatar || !avatar->GetAvatarCustomisation()) return;
    // Looked up again only while the Ref is empty, so a failed search is retried next round.
    if (!bodyAndOutfit)
        bodyAndOutfit = Engine::Ref<Engine::Transform>(
            avatar->GetAvatarCustomisation()->transform()->Find("Body and Outfit Combined"));
    if (bodyAndOutfit && !bodyAndOutfitMesh)
        bodyAndOutfitMesh =
            Engine::Ref<Engine::SkinnedMeshRenderer>(bodyAndOutfit->GetComponent<Engine::SkinnedMeshRenderer>());
    // Disables just the renderer; the object stays active.
    if (bodyAndOutfitMesh) bodyAndOutfitMesh->enabled = false;
}

}  // namespace Zorvik
