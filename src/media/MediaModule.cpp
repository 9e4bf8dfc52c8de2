/*
 * Ties the lifetime of the media providers to two load events: the pre-load event destroys them,
 * and the post-load event rebuilds the surface list and then creates providers for what it holds.
 * That list is the shared state. RegisterSurface adds to it, a destroyed surface takes itself out,
 * and the providers read it back through the type and priority queries.
 */
#include "media/MediaModule.h"

#include <algorithm>

#include "foundation/DelayStartExt.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "media/ImageProvider.h"
#include "media/MediaTypeExtensions.h"
#include "media/ProjectorRuntime.h"
#include "media/VideoProvider.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MediaModule, "Zorvik.MediaModule",
                          Engine::Field("VideoPlayerTemplate", &Zorvik::MediaModule::VideoPlayerTemplate),
                          Engine::Field("ImageProviderTemplate", &Zorvik::MediaModule::ImageProviderTemplate));

namespace Zorvik {

void MediaModule::Wake() {
    Singleton<MediaModule>::Wake();
    DelayStartExt::DelayStartForSceneLoad(this);
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &MediaModule::OnPreLoadExperience));
        EventHandlers::Add(MakeHandler(this, &MediaModule::OnPostLoadExperience));
        m_subscribed = true;
    }
    // Stays null when the object carries no ProjectorRuntime; MediaProvider::InitScreens tests for
    // that before it fills any slot.
    projector = Engine::Ref<ProjectorRuntime>(gameObject()->GetComponent<ProjectorRuntime>());
}

void MediaModule::Teardown() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MediaModule::OnPreLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &MediaModule::OnPostLoadExperience));
        m_subscribed = false;
    }
    Singleton<MediaModule>::Teardown();
}

// ImageProvider answers false, so in effect the video provider decides.
bool MediaModule::BlockingSystemMenu() {
    if (!exists()) return false;
    const MediaModule* m = instance();
    if (const VideoProvider* v = m->VideoProviderInstance.get(); v && v->BlockingSystemMenu()) return true;
    if (const ImageProvider* i = m->ImageProviderInstance.get(); i && i->BlockingSystemMenu()) return true;
    return false;
}

// Does not look for duplicates; ResetSurfaces avoids them by clearing the list first.
void MediaModule::RegisterSurface(MediaSurface* surface) {
    if (!surface) return;
    MediaSurfaces.emplace_back(surface);
    if (!surface->KeepActive) surface->gameObject()->SetActive(false);
}

// Compares raw pointers because the surface calls this from its own OnDestroy, and sweeps out refs
// that have gone null on the way.
void MediaModule::UnregisterSurface(MediaSurface* surface) {
    std::erase_if(MediaSurfaces, [surface](const Engine::Ref<MediaSurface>& s) {
        return !s || s.rawPointer() == surface;
    });
}

void MediaModule::ResetSurfaces() {
    MediaSurfaces.clear();
    for (MediaSurface* s : Engine::Object::FindObjectsOfType<MediaSurface>(true)) RegisterSurface(s);
}

MediaModule::SurfaceList MediaModule::GetSurfacesByType(MediaType mask) const {
    SurfaceList out;
    for (const auto& s : MediaSurfaces)
        if (s && MediaTypeExtensions::Within(s->MediaType, mask)) out.push_back(s);
    return out;
}

MediaModule::SurfaceList MediaModule::GetSurfacesByTypeAndPriority(MediaType mask, SurfacePriority priority) const {
    SurfaceList out;
    // The first query has already dropped null refs, so each one can be dereferenced here.
    for (auto& s : GetSurfacesByType(mask))
        if (s->Priority == priority) out.push_back(s);
    return out;
}

// The inherited MediaProvider::OnDestroy calls Cleanup as well, so a provider's Cleanup has to
// bear a second call.
void MediaModule::CleanupProviders() {
    if (VideoProvider* v = VideoProviderInstance.get()) {
        v->Cleanup();
        Engine::Object::Destroy(v);
    }
    VideoProviderInstance.reset();
    if (ImageProvider* i = ImageProviderInstance.get()) {
        i->Cleanup();
        Engine::Object::Destroy(i);
    }
    ImageProviderInstance.reset();
}

void MediaModule::OnPreLoadExperience(const void*, PreLoadExperience&) { CleanupProviders(); }

void MediaModule::OnPostLoadExperience(const void*, PostLoadExperience&) {
    ResetSurfaces();
    InitProviders();
}

// Relies on a fresh surface list. A scene with a single Image surface (4) gets no video provider,
// as 3 & 4 is 0, but gets an image provider, as 124 & 4 is 4. Screens are sorted before the player
// is built, the order MediaProvider::Init uses too.
void MediaModule::InitProviders() {
    if (!GetSurfacesByType(kVideoMediaTypes).empty()) {
        auto* v = gameObject()->AddComponent<VideoProvider>();
        VideoProviderInstance = Engine::Ref<VideoProvider>(v);
        v->InitScreens();
        v->InitPlayer();
    }
    if (!GetSurfacesByType(kImageMediaTypes).empty()) {
        auto* i = gameObject()->AddComponent<ImageProvider>();
        ImageProviderInstance = Engine::Ref<ImageProvider>(i);
        i->InitScreens();
        i->InitPlayer();
    }
}

}  // namespace Zorvik
