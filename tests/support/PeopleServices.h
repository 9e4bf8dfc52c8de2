#pragma once
// The people services a signed-in app test builds in its runtime: the account
// sync, the server event stream and the friend requests, on one "People"
// object that lives across scene loads. Returns it for more components.

#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "people/FriendRequests.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace ZorvikTest {

inline Engine::GameObject* AddPeopleServices() {
    auto* go = Engine::GameObject::Create("People");
    Engine::Object::DontDestroyOnLoad(go);
    go->AddComponent<Zorvik::AccountSync>();
    go->AddComponent<Zorvik::ServerEvents>();
    go->AddComponent<Zorvik::FriendRequests>();
    return go;
}

}  // namespace ZorvikTest
