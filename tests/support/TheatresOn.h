#pragma once
// The theatre feature on in the current runtime and every experience of the
// library's list loaded, so the feed's theatre is among the places. Call in
// the app's runtime (inside SessionApp::Do).

#include <set>

#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ZorvikTest {

inline void ListEveryExperienceWithTheatres(Zorvik::ExperienceLibrary& library) {
    auto* go = Engine::GameObject::Create("Features");
    Engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<Zorvik::Features>()->enabledFeatures =
        std::set<Zorvik::Feature>{Zorvik::Feature::VideoTheatres20190814};
    library.LoadAllExperiences();
}

}  // namespace ZorvikTest
