#pragma once
// The welcome cast auto-loader, placed by the first boot when its resource
// exists. Both flags firstCastDestinationLoaded and resetSession, once set,
// stay set for the rest of the run.

#include <memory>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class OrbiqAutoLoader : public Singleton<OrbiqAutoLoader> {
public:
    // The cast configuration in use.
    struct AutoCast {
        // Where a viewer is placed in the current experience of the cast.
        Engine::Ref<Engine::GameObject> spawnPosition;
    };

    // An experience finished loading while the welcome cast was playing.
    bool firstCastDestinationLoaded = false;
    // A session switch has begun.
    bool resetSession = false;
    // The welcome cast plays.
    bool isPlaying = false;
    // The welcome cast has finished (also when there was none to play).
    bool isComplete = false;
    // The user skips the cast.
    bool skipping = false;
    // The loader itself loads a destination of the cast.
    bool loadingFromCast = false;
    // The cast in use, or none.
    std::shared_ptr<AutoCast> current;

    // Stored (value 1) in the device's key/value store once the cast has
    // completed; its presence counts.
    static constexpr const char* kWatchedKey = "WATCHED_WELCOME_ORBIQ";
    // The welcome cast is due: a production-server build, a loader exists
    // and is enabled, and the cast has not been watched on this device.
    static bool shouldPlay();
    // A loader exists and is enabled, and the backend is online.
    static bool canPlay();
    static bool HasDevicePrefsKey();
    static void ClearPlayerPrefsKey();
    // The welcome cast was watched: a loader exists and is enabled, and this
    // device keeps the watched key.
    static bool hasPlayed();

    // Starts the playback of the welcome cast. This build has no cast
    // player: it logs that there is none and completes at once.
    void PlayRecording();

protected:
    // While registered, tells the stream labels whether the cast restricts
    // destinations, and the sessions about the cast.
    void Wake() override;
    void Teardown() override;
};

}  // namespace Zorvik
