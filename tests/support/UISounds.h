#pragma once
// The system menu's sound players and the app's sound catalogue for tests,
// and what those players were asked to play (read from the audio sources).
//
//   ZorvikTest::AddSystemMenuSounds();           // in the runtime's build
//   ... EXPECT_EQ(ZorvikTest::UISoundsPlayed().back(), ZorvikTest::UISoundName(Zorvik::UISound::success));

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/UISFXRecord.h"
#include "menus/SystemMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "ui/bubbles/UISFX.h"

namespace ZorvikTest {

// A system menu with its two one-shot players and its loop player, and the
// catalogue of the app's data ("System/UISFX"), both kept across scene loads.
inline Zorvik::SystemMenu* AddSystemMenuSounds() {
    auto* sounds = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
    Engine::Object::DontDestroyOnLoad(sounds);
    auto* go = Engine::GameObject::Create("SystemMenu");
    Engine::Object::DontDestroyOnLoad(go);
    auto player = [go](const char* name) {
        auto* child = Engine::GameObject::Create(name);
        child->transform()->SetParent(go->transform(), false);
        auto* source = child->AddComponent<Engine::AudioSource>();
        source->playOnAwake = false;
        return Engine::Ref<Engine::AudioSource>(source);
    };
    auto* menu = go->AddComponent<Zorvik::SystemMenu>();
    menu->singleShotSound = player("SingleShotSound");
    menu->singleShotSound2 = player("SingleShotSound2");
    menu->m_loopSound = player("LoopSound");
    return menu;
}

// The clip names of every one-shot the system menu's players were asked to
// play, oldest first.
inline std::vector<std::string> UISoundsPlayed() {
    std::vector<Engine::AudioSource::OneShotRequest> all;
    if (!Zorvik::SystemMenu::exists()) return {};
    Zorvik::SystemMenu* menu = Zorvik::SystemMenu::instance();
    for (Engine::AudioSource* source : {menu->singleShotSound.get(), menu->singleShotSound2.get()})
        if (source) all.insert(all.end(), source->oneShotRequests().begin(), source->oneShotRequests().end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
    std::vector<std::string> names;
    for (const auto& r : all) names.push_back(r.clip ? r.clip->name() : std::string());
    return names;
}

// The clip of the last one-shot that was not a notification's ping (a
// notice shown with a sound of its own plays that sound instead).
inline std::string LastUISound() {
    auto played = UISoundsPlayed();
    std::vector<std::string> pings;
    for (const auto& sfx : Zorvik::UISFX::instance()->notify)
        if (sfx.audio) pings.push_back(sfx.audio->name());
    std::erase_if(played, [&](const std::string& n) { return std::find(pings.begin(), pings.end(), n) != pings.end(); });
    return played.empty() ? std::string() : played.back();
}

// The clip name of the catalogue's record for the key.
inline std::string UISoundName(Zorvik::UISound sound) {
    const auto& audio = Zorvik::UISFX::instance()->Get(sound).audio;
    return audio ? audio->name() : std::string();
}

// How often the catalogue's record for the key was played once.
inline long CountUISound(Zorvik::UISound sound) {
    const auto played = UISoundsPlayed();
    return std::count(played.begin(), played.end(), UISoundName(sound));
}

// The clip the loop player plays now; empty when it plays nothing.
inline std::string LoopingUISound() {
    if (!Zorvik::SystemMenu::exists()) return {};
    Engine::AudioSource* loop = Zorvik::SystemMenu::instance()->m_loopSound.get();
    return loop && loop->isPlaying() && loop->clip ? loop->clip->name() : std::string();
}

}  // namespace ZorvikTest
