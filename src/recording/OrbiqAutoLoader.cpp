#include "recording/OrbiqAutoLoader.h"

#include "foundation/ProductVersion.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqAutoLoader, "Zorvik.OrbiqAutoLoader");

namespace Zorvik {

void OrbiqAutoLoader::Wake() {
    Singleton<OrbiqAutoLoader>::Wake();
    if (instance() != this) return;
    ProductVersion::StreamCompatibility::SetWelcomeCastSource([] {
        if (!exists()) return false;
        const OrbiqAutoLoader* loader = instance();
        return loader->firstCastDestinationLoaded && !loader->resetSession;
    });
}

void OrbiqAutoLoader::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<OrbiqAutoLoader>::Teardown();
    if (registered) ProductVersion::StreamCompatibility::SetWelcomeCastSource({});
}

}  // namespace Zorvik
