#pragma once
// The app's avatar template (resources/System/NetAvatar) as the object layer
// makes it, with the UI's sound catalogue and notification queue in place so
// that the rez sounds resolve, and a small rezzable part that counts what it
// is told.

#include <memory>
#include <string>

#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/IRezzable.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BaseComponent.h"
#include "net/objects/NetIdentity.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Material.h"
#include "support/RuntimeHarness.h"

namespace LiveAvatarTest {

inline std::shared_ptr<Engine::Template> Tmpl(const std::string& path) {
    return Engine::Resources::Load<Engine::Template>(path);
}

// The UI sounds (UISFX) and the notification queue that answers for them.
inline void PlaceUISounds() {
    Engine::Instantiate(Tmpl("System/UISFX"));
    Engine::Instantiate(Tmpl("System/Notifications"));
}

struct Avatar {
    Engine::Ref<Engine::GameObject> go;
    Zorvik::ZorvikAvatar* root = nullptr;
    Zorvik::AvatarRezFx* fx = nullptr;
    Zorvik::NetIdentity* ident = nullptr;
    Engine::AudioSource* audio = nullptr;
    Engine::GameObject* quads = nullptr;
};

// An avatar from the template, owned by this client or another.
inline Avatar MakeAvatar(Zorvik::NetOwner owner) {
    Avatar a;
    a.go = Engine::Ref<Engine::GameObject>(Engine::Instantiate(Tmpl("System/NetAvatar")));
    a.root = a.go->GetComponent<Zorvik::ZorvikAvatar>();
    a.fx = a.go->GetComponent<Zorvik::AvatarRezFx>();
    a.ident = a.go->GetComponent<Zorvik::NetIdentity>();
    a.audio = a.go->GetComponent<Engine::AudioSource>();
    a.quads = a.fx->m_rezEffectQuads.get();
    a.ident->m_owner = owner;
    return a;
}

// A part that counts its rez notifications.
class CountingPart : public Zorvik::BaseComponent, public Zorvik::IRezzable {
public:
    int rezIns = 0;
    int rezzedOuts = 0;
    void onRezIn() override { ++rezIns; }
    void onRezzedOut() override { ++rezzedOuts; }
};

}  // namespace LiveAvatarTest
