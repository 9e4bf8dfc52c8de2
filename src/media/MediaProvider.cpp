/*
 * Sorts the module's registered surfaces into a provider's lists, one supported kind at a time,
 * and points the matching projector slot at the first primary of each kind. Without a MediaModule
 * the queries come back empty and the lists stay empty.
 */
#include "media/MediaProvider.h"

#include "media/MediaModule.h"
#include "media/MediaTypeExtensions.h"
#include "media/ProjectorRuntime.h"

namespace Zorvik {

MediaProvider::SurfaceList MediaProvider::GetSurfaces(MediaType kind, SurfacePriority priority) {
    if (!MediaModule::exists()) return {};
    return MediaModule::instance()->GetSurfacesByTypeAndPriority(kind, priority);
}

void MediaProvider::InitScreens() {
    ResetPrimaryScreens();
    ResetSecondaryScreens();
    ResetDynamicScreens();
    ProjectorRuntime* projector = MediaModule::exists() ? MediaModule::instance()->Projector() : nullptr;
    // Each query asks for a single kind, and all of a surface's bits must lie within it, so a
    // surface marked Video | Video360 (3) fits neither 1 nor 2.
    for (MediaType m : MediaTypeExtensions::MaskToList(SupportedMediaTypes())) {
        SurfaceList primaries = GetSurfaces(m, SurfacePriority::Primary);
        if (!primaries.empty()) {
            const Engine::Ref<MediaSurface>& first = primaries.front();
            Engine::Ref<Engine::GameObject> go(first ? first->gameObject() : nullptr);
            // Kinds arrive in ascending order and a later one overwrites: with primaries for both
            // Image and Panorama, PrimaryScreen ends as the panorama's.
            switch (m) {
                case MediaType::Video:
                case MediaType::Image:
                case MediaType::Panorama:
                    PrimaryScreen = first;
                    break;
                default:
                    Primary360Screen = first;
                    break;
            }
            if (projector) {
                switch (m) {
                    case MediaType::Video: projector->videoScreen = go; break;
                    case MediaType::Image: projector->imagescreen = go; break;
                    case MediaType::Panorama: projector->panoramaStill = go; break;
                    case MediaType::Video360: projector->videoSphere = go; break;
                    case MediaType::Image360: projector->videoSphereStill = go; break;
                    default: break;  // the stereo halves have no slot
                }
            }
            // One primary per kind is kept; further ones are not listed.
            PrimaryScreens.push_back(first);
        }
        for (auto& s : GetSurfaces(m, SurfacePriority::Secondary)) SecondaryScreens.push_back(s);
        for (auto& s : GetSurfaces(m, SurfacePriority::Dynamic)) DynamicScreens.push_back(s);
    }
}

}  // namespace Zorvik
