#include "storage/StorageComponents.h"

#include "foundation/FoundationComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "storage/DBLogger.h"
#include "storage/Database.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_STORAGE_COMPONENTS(X) \
    X(Zorvik::DBLogger)              \
    X(Zorvik::Database)

ZORVIK_STORAGE_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Zorvik {

void RegisterStorageComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        RegisterFoundationComponents();
        ZORVIK_STORAGE_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Zorvik
