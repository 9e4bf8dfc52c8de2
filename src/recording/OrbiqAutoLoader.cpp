#include "recording/OrbiqAutoLoader.h"

#include "foundation/ProductVersion.h"
#include "backend/ServerStatus.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqAutoLoader, "Zorvik.OrbiqAutoLoader");

namespace Zorvik {

namespace {
// This build carries the production-server component (the start-up layer's
// AppComponents, which this layer cannot reach).
constexpr bool kHasProductionServer = true;

bool LoaderEnabled() { return OrbiqAutoLoader::exists() && OrbiqAutoLoader::instance()->isActiveAndEnabled(); }
}  // namespace

bool OrbiqAutoLoader::HasDevicePrefsKey() { return Engine::PlayerPrefs::HasKey(kWatchedKey); }

void OrbiqAutoLoader::ClearPlayerPrefsKey() { Engine::PlayerPrefs::DeleteKey(kWatchedKey); }

bool OrbiqAutoLoader::shouldPlay() { return kHasProductionServer && LoaderEnabled() && !HasDevicePrefsKey(); }

bool OrbiqAutoLoader::hasPlayed() { return LoaderEnabled() && HasDevicePrefsKey(); }

bool OrbiqAutoLoader::canPlay() { return LoaderEnabled() && ServerStatus::Online(); }

void OrbiqAutoLoader::PlayRecording() {
    // Nothing was watched: the device keeps the cast due.
    Engine::Debug::Log("OrbiqAutoLoader: there is no welcome cast to play");
    isPlaying = false;
    isComplete = true;
}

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
    ZorvikDynamicReality::sides().welcomeCast.Set(this, [] {
        return ZorvikDynamicReality::WelcomeCast{shouldPlay(), canPlay()};
    });
}

void OrbiqAutoLoader::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<OrbiqAutoLoader>::Teardown();
    if (!registered) return;
    ProductVersion::StreamCompatibility::SetWelcomeCastSource({});
    ExperienceSession::SetCastSource({});
    ZorvikDynamicReality::sides().welcomeCast.Remove(this);
}

}  // namespace Zorvik
