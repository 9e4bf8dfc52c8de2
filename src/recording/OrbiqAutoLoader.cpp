#include "recording/OrbiqAutoLoader.h"

#include "foundation/ProductVersion.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqAutoLoader, "Zorvik.OrbiqAutoLoader");

namespace Zorvik {

void OrbiqAutoLoader::Wake() {
    Singleton<OrbiqAutoLoader>::Wake();
    if (!exists() || instance() != this) return;
    ProductVersion::StreamCompatibility::SetWelcomeCastSource([] {
        if (!exists()) return false;
        const OrbiqAutoLoader* loader = instance();
        return loader->firstCastDestinationLoaded && !loader->resetSession;
    });
    ExperienceSession::SetCastSource([]() -> std::optional<ExperienceSession::Cast> {
        if (!exists()) return std::nullopt;
        const OrbiqAutoLoader* loader = instance();
        ExperienceSession::Cast cast;
        cast.isPlaying = loader->isPlaying;
        cast.skipping = loader->skipping;
        cast.loadingFromCast = loader->loadingFromCast;
        if (loader->current) cast.spawnPosition = loader->current->spawnPosition.get();
        return cast;
    });
}

void OrbiqAutoLoader::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<OrbiqAutoLoader>::Teardown();
    if (!registered) return;
    ProductVersion::StreamCompatibility::SetWelcomeCastSource({});
    ExperienceSession::SetCastSource({});
}

}  // namespace Zorvik
