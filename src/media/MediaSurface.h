#pragma once
// A screen, sphere or panel of an experience that can show media: which
// kinds (MediaType flags), how important it is among the surfaces of its
// kind, and whether it stays active once the media module has registered it
// (else it stays off until a player shows it). No per-frame work; when torn
// down it leaves the module's list.

#include "foundation/BaseComponent.h"
#include "media/MediaType.h"

namespace Zorvik {

class MediaSurface : public BaseComponent {
public:
    // --- scene data ---
    bool KeepActive = false;
    SurfacePriority Priority = SurfacePriority::Primary;
    Zorvik::MediaType MediaType = Zorvik::MediaType::None;

    void OnDestroy() override;
};

}  // namespace Zorvik
