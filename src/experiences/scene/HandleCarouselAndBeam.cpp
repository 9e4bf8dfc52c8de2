/*
 * Watches a flicker colour and writes it to a material once a start delay has run out. oldrgba
 * holds the last colour seen and decides whether a frame has anything to write. The sound
 * container is only looked up and kept here.
 */
#include "experiences/scene/HandleCarouselAndBeam.h"

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::HandleCarouselAndBeam;
ZORVIK_REGISTER_COMPONENT(HandleCarouselAndBeam, "Zorvik.HandleCarouselAndBeam",
                          Engine::Field("flickerer", &HandleCarouselAndBeam::flickerer),
                          Engine::Field("flickerRend", &HandleCarouselAndBeam::flickerRend),
                          Engine::Field("sfxname", &HandleCarouselAndBeam::sfxname));

namespace Zorvik {

void HandleCarouselAndBeam::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void HandleCarouselAndBeam::Start() {
    if (!sfxname.empty())
        if (Engine::GameObject* go = Engine::GameObject::Find(sfxname))
            sfx = Engine::Ref<KX_Audio_Container>(go->GetComponent<KX_Audio_Container>());
    // Update counts this down in frame time and writes no colour until it reaches 0 or less.
    delay = 1;
}

void HandleCarouselAndBeam::Update() {
    if (delay > 0) {
        delay -= static_cast<float>(Engine::Time::deltaTime());
        // The comparison colour keeps up during the wait, so the first write comes from a change
        // after it, not from one during it.
        if (flickerer) oldrgba = flickerer->rgba;
        return;
    }
    if (!flickerer || !flickerRend || flickerer->rgba == oldrgba) return;
    oldrgba = flickerer->rgba;
    flickerRend->material().SetColor("_Colour", oldrgba);
}

}  // namespace Zorvik
