#pragma once
// Base of the media module's providers: after an experience load a provider
// sorts the registered surfaces of the kinds it supports into its primary,
// secondary and dynamic lists (InitScreens), fills the projector's slots,
// then instantiates its player inside the experience (InitPlayer).

#include <vector>

#include "foundation/BaseComponent.h"
#include "media/MediaSurface.h"
#include "media/MediaType.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class MediaProvider : public BaseComponent {
public:
    using SurfaceList = std::vector<Engine::Ref<MediaSurface>>;

    virtual MediaType SupportedMediaTypes() const = 0;
    virtual bool BlockingSystemMenu() const = 0;
    virtual void InitPlayer() = 0;
    virtual void Cleanup() = 0;

    void Init() {
        InitScreens();
        InitPlayer();
    }
    void InitScreens();
    static SurfaceList GetSurfaces(MediaType kind, SurfacePriority priority);
    void ResetPrimaryScreens() { PrimaryScreens.clear(); }
    void ResetSecondaryScreens() { SecondaryScreens.clear(); }
    void ResetDynamicScreens() { DynamicScreens.clear(); }

    Engine::Ref<MediaSurface> PrimaryScreen;
    Engine::Ref<MediaSurface> Primary360Screen;
    SurfaceList PrimaryScreens;
    SurfaceList SecondaryScreens;
    SurfaceList DynamicScreens;

    void OnDestroy() override { Cleanup(); }
};

}  // namespace Zorvik
