/*
 * Names the backend's component types once in a macro list and expands that list twice, first to
 * declare something for each type and then to call it. The calls run inside a function that
 * registers the storage components ahead of them.
 */
#include "backend/BackendComponents.h"

#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/DebugMessage.h"
#include "backend/DocumentSync.h"
#include "backend/ErrorReporter.h"
#include "backend/Facebook.h"
#include "backend/Features.h"
#include "backend/GAProvider.h"
#include "backend/HttpServer.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/ProfilePictureFetcher.h"
#include "backend/ServerEvents.h"
#include "backend/ServerStatus.h"
#include "backend/ServerStatusNotifier.h"
#include "backend/Subdomain.h"
#include "backend/Users.h"
#include "platform/engine/ComponentRegistry.h"
#include "storage/StorageComponents.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_BACKEND_COMPONENTS(X) \
    X(Zorvik::Account)               \
    X(Zorvik::AccountSync)           \
    X(Zorvik::DebugMessage)          \
    X(Zorvik::DocumentSync)          \
    X(Zorvik::ErrorReporter)         \
    X(Zorvik::Facebook)              \
    X(Zorvik::Features)              \
    X(Zorvik::GAProvider)            \
    X(Zorvik::HttpServer)            \
    X(Zorvik::Profile)               \
    X(Zorvik::ProfilePending)        \
    X(Zorvik::ProfilePictureFetcher) \
    X(Zorvik::ServerEvents)          \
    X(Zorvik::ServerStatus)          \
    X(Zorvik::ServerStatusNotifier)  \
    X(Zorvik::Subdomain)             \
    X(Zorvik::Users)

ZORVIK_BACKEND_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

// The static's initialiser runs on the first call; later calls find it set and do nothing.
// Concurrent first callers wait for it, and an exception would leave it unset, so the next call
// would try again. Nothing called from inside may call this function again, because re-entering
// the initialiser is undefined behaviour.
void RegisterBackendComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterStorageComponents();
        ZORVIK_BACKEND_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
