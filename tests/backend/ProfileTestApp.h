#pragma once
// The backend side of a run with the profile parts on top: the queue, the
// profile, other users and (optionally) the account sync loop.

#include <string>

#include "backend/AccountSync.h"
#include "backend/BackendTestApp.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/Users.h"

namespace ZorvikTest {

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

}  // namespace ZorvikTest
