#pragma once
// The manager of media in experiences, kept for the whole run on a boot
// object. After every experience load it collects the scene's media
// surfaces (those not marked KeepActive go off until a player shows them)
// and, by the kinds found, adds a video provider (kinds within Video |
// Video360) and an image provider (kinds within the still kinds) to its own
// object; before the next load both providers go. The system menu asks
// BlockingSystemMenu before it opens. Main thread only.

#include <memory>
#include <vector>

#include "facts/ExperienceLoadEvents.h"
#include "foundation/Singleton.h"
#include "media/MediaSurface.h"
#include "media/MediaType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace Zorvik {

class ImageProvider;
class ProjectorRuntime;
class VideoProvider;

class MediaModule : public Singleton<MediaModule> {
public:
    using SurfaceList = std::vector<Engine::Ref<MediaSurface>>;

    // --- scene data ---
    std::shared_ptr<Engine::Template> VideoPlayerTemplate;
    std::shared_ptr<Engine::Template> ImageProviderTemplate;

    // --- state ---
    Engine::Ref<ProjectorRuntime> projector;
    SurfaceList MediaSurfaces;
    Engine::Ref<VideoProvider> VideoProviderInstance;
    Engine::Ref<ImageProvider> ImageProviderInstance;

    // True while a provider that exists blocks the system menu.
    static bool BlockingSystemMenu();

    void RegisterSurface(MediaSurface* surface);
    void UnregisterSurface(MediaSurface* surface);
    // Empties the list and registers every surface of the loaded scenes.
    void ResetSurfaces();
    // Registered surfaces whose kinds all lie within mask.
    SurfaceList GetSurfacesByType(MediaType mask) const;
    SurfaceList GetSurfacesByTypeAndPriority(MediaType mask, SurfacePriority priority) const;
    ProjectorRuntime* Projector() const { return projector.get(); }
    void CleanupProviders();

protected:
    void Wake() override;
    void Teardown() override;

private:
    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);
    void InitProviders();
    bool m_subscribed = false;
};

}  // namespace Zorvik
