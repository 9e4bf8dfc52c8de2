/*
 * Fills one of two lists in Start from the components found beneath this object; m_isToolkitSystem
 * decides which, and Start leaves the other untouched.
 */
#include "audio/ZorvikAudioMiniProfiler.h"

#include "audio/ZorvikAudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioMiniProfiler, "Zorvik.ZorvikAudioMiniProfiler",
                          Engine::Field("m_isToolkitSystem", &Zorvik::ZorvikAudioMiniProfiler::m_isToolkitSystem));

namespace Zorvik {

void ZorvikAudioMiniProfiler::GetZorvikAudioClipsRefsInScene() {
    // Entries are appended without clearing the list, so a second call would enter the same clips
    // again.
    for (ZorvikAudioClip* c : gameObject()->GetComponentsInChildren<ZorvikAudioClip>(false))
        m_listOfZorvikAudioClips.emplace_back(c);
}

void ZorvikAudioMiniProfiler::GetAudioSourceRefsInScene() {
    for (Engine::AudioSource* s : gameObject()->GetComponentsInChildren<Engine::AudioSource>(false))
        m_listOfAudioSources.emplace_back(s);
}

void ZorvikAudioMiniProfiler::Start() {
    if (m_isToolkitSystem)
        GetAudioSourceRefsInScene();
    else
        GetZorvikAudioClipsRefsInScene();
}

}  // namespace Zorvik
