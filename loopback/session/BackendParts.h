#pragma once
// The backend side of one app run: the databases, the online monitor, the
// account and the document sync on one object, talking to a backend at a
// URL; and the profile parts on top (the queue, the profile, other users
// and, optionally, the account sync loop).

#include <string>

#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/Users.h"
#include "platform/engine/GameObject.h"
#include "storage/Database.h"

namespace ZorvikLoopback {

struct BackendParts {
    bool status = true;
    bool account = true;
    bool documents = false;
};

struct BackendObjects {
    Engine::GameObject* object = nullptr;
    Zorvik::Database* database = nullptr;
    Zorvik::ServerStatus* status = nullptr;
    Zorvik::Account* account = nullptr;
    Zorvik::DocumentSync* documents = nullptr;
};

// In the current runtime.
inline BackendObjects AddBackend(const std::string& url, BackendParts parts = {}) {
    Zorvik::Server::SetURL(url);
    BackendObjects o;
    o.object = Engine::GameObject::Create("Backend");
    o.database = o.object->AddComponent<Zorvik::Database>();
    if (parts.status) o.status = o.object->AddComponent<Zorvik::ServerStatus>();
    if (parts.account) o.account = o.object->AddComponent<Zorvik::Account>();
    if (parts.documents) o.documents = o.object->AddComponent<Zorvik::DocumentSync>();
    return o;
}

struct ProfileObjects {
    BackendObjects backend;
    Zorvik::ProfilePending* pending = nullptr;
    Zorvik::Profile* profile = nullptr;
    Zorvik::Users* users = nullptr;
    Zorvik::AccountSync* sync = nullptr;
};

inline ProfileObjects AddProfileBackend(const std::string& url, bool withSync = true) {
    ProfileObjects o;
    o.backend = AddBackend(url, {.status = true, .account = true, .documents = true});
    o.pending = o.backend.object->AddComponent<Zorvik::ProfilePending>();
    o.profile = o.backend.object->AddComponent<Zorvik::Profile>();
    o.users = o.backend.object->AddComponent<Zorvik::Users>();
    if (withSync) o.sync = o.backend.object->AddComponent<Zorvik::AccountSync>();
    return o;
}

}  // namespace ZorvikLoopback
