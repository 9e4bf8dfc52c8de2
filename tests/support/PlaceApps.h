#pragma once
// An app of a session test that loads the shipped places: past onboarding,
// with the audio system the places' mixers wait for.

#include "audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/SessionApp.h"

namespace ZorvikTest {

inline SessionAppOptions OnboardedWithAudio() {
    SessionAppOptions o;
    o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}}}};
    o.build = [] {
        auto* audio = Engine::GameObject::Create("AudioSystem");
        Engine::Object::DontDestroyOnLoad(audio);
        audio->AddComponent<Zorvik::AudioSystem>();
    };
    return o;
}

}  // namespace ZorvikTest
