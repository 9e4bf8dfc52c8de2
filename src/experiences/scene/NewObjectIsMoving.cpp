/*
 * Gates a group of audio sources by movement. Start, put off by Awake until the scene has loaded,
 * finds the watched object and collects the sources; Update then reads the first source's change
 * flag and mutes or unmutes the whole group. While beingHandled is set, Update leaves both the
 * flags and the mutes alone.
 */
#include "experiences/scene/NewObjectIsMoving.h"

#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"

using Zorvik::NewObjectIsMoving;
ZORVIK_REGISTER_COMPONENT(NewObjectIsMoving, "Zorvik.NewObjectIsMoving",
                          Engine::Field("ObjectToTestName", &NewObjectIsMoving::ObjectToTestName));

namespace Zorvik {

namespace {
std::vector<Engine::Ref<Engine::AudioSource>> SourcesUnder(Engine::GameObject* go) {
    std::vector<Engine::Ref<Engine::AudioSource>> out;
    if (go)
        for (Engine::AudioSource* s : go->GetComponentsInChildren<Engine::AudioSource>(true)) out.emplace_back(s);
    return out;
}
}  // namespace

void NewObjectIsMoving::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void NewObjectIsMoving::Start() {
    GObj = Engine::Ref<Engine::GameObject>(ObjectToTestName.empty() ? nullptr : Engine::GameObject::Find(ObjectToTestName));
    if (!GObj) {
        Engine::Debug::LogError("Game object to try a check is moving either doesn't exist or is disabled");
        return;
    }
    KXAC = SourcesUnder(gameObject());
    // Sources under this object take precedence; those under the watched object are used only when
    // there are none here.
    if (KXAC.empty()) KXAC = SourcesUnder(GObj.get());
    if (KXAC.empty()) Engine::Debug::LogError("Audio Sources are null, fix this!");
}

void NewObjectIsMoving::SetMuted(bool muted) {
    for (const auto& s : KXAC)
        if (s) s->mute = muted;
}

void NewObjectIsMoving::Update() {
    if (beingHandled || !GObj || KXAC.empty() || !KXAC.front()) return;
    Engine::Transform* first = KXAC.front()->transform();
    if (first->hasChanged()) {
        GObj->transform()->SetHasChanged(false);
        // Cleared once seen, so the next Update asks about changes since this one; left set, it
        // would read as endless movement.
        first->SetHasChanged(false);
        isMoving = true;
        SetMuted(false);
    } else {
        isMoving = false;
        SetMuted(true);
    }
}

Engine::Coroutine NewObjectIsMoving::HandleIt() {
    beingHandled = true;
    co_await Engine::WaitForSeconds(0.25);
    beingHandled = false;
}

}  // namespace Zorvik
