#pragma once
// The welcome cast auto-loader: a component singleton placed by the first
// boot from the template "OrbiqAutoLoader", which carries its configuration
// (the cast list, the bubble menu, the skip colour and the two icons).
//
// When the welcome step calls PlayRecording on a device where the cast has
// not been watched, the loader opens the cast's two files in the streaming
// assets' "Support" folder ("<cast id>.srs", the recording, and
// "<cast id>.json", its file record whose "metadata" names the experiences
// the cast visits in "zk_destinations"), downloads the missing ones in the
// background, hands the recording to the player, and holds the playback
// while the player's session switches to a listed experience that is still
// downloading. A skip bubble ("SkipBubble") ends it early; a help bubble
// ("Drag To Move") shows in the magic window until the first touch. Once
// the cast completes the device keeps "WATCHED_WELCOME_ORBIQ".
//
// Flags read by other layers: isPlaying, isComplete, skipping,
// loadingFromCast, firstCastDestinationLoaded, resetSession. Only
// PlayRecording clears isComplete, only OnCastCompleted clears isPlaying;
// the others, once set, stay set for the run (disableButtonsFlag is cleared
// by the skip-button task when it acts on it). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Sprite;
class Template;
}  // namespace Engine

namespace Zorvik {

class BubbleNode2;
class Notification;
class NodeUI;
struct PreLoadExperience;
struct PostLoadExperience;

class OrbiqAutoLoader : public Singleton<OrbiqAutoLoader> {
public:
    // The configuration of one cast.
    struct AutoCast {
        // Where the viewer and the skip bubble go in one experience of the cast.
        struct AutoCastExperiencePosition {
            std::string experienceID;
            // A scene object of that experience; empty: none.
            std::string spawnPositionName;
            // x and y: the skip bubble in stereo view, in the menu canvas's units.
            Engine::Vector3 skipStereoPos;
            // A magic-window position (the skip-button task leaves it unused).
            Engine::Vector3 skipMonoPos;
        };

        static constexpr const char* kDefaultOrbiqID = "BF48515FX1TCFQ6I9TTSYPMR4GJ0K2PT6F1J5KHF";

        // A content file id; it names the cast's two files.
        std::string OrbiqID = kDefaultOrbiqID;
        std::vector<AutoCastExperiencePosition> experiencePositions;
        // The experiences the cast visits, from its metadata at run time.
        std::vector<std::string> requiredDestinations;

        std::string localFilename() const { return OrbiqID + ".srs"; }
        std::string localMetaFilename() const { return OrbiqID + ".json"; }
        // The scene object named by the first entry with a spawn name whose
        // experience is the current one (ignoring case); null when none.
        Engine::GameObject* spawnPosition() const;
    };

    // --- Template ---
    std::vector<AutoCast> Orbiqs;
    std::int32_t currentIndex = 0;
    std::shared_ptr<Engine::Template> bubblesTemplate;
    Engine::Color skipBubbleColour{1, 1, 1, 1};
    std::shared_ptr<Engine::Sprite> skipBubbleIcon;
    std::shared_ptr<Engine::Sprite> magicWindowHelpIcon;

    // --- Set up at the first run ---
    Engine::Ref<Engine::GameObject> bubble;
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<BubbleNode2> skipBub;
    Engine::Ref<BubbleNode2> magicWindowHelp;
    Engine::Vector3 defaultSkipStereoPos{250, -100, 0};
    Engine::Vector3 defaultSkipMonoPos{360, -185, 0};

    // --- State ---
    // The welcome cast has finished (also when there was none to play).
    bool isComplete = false;
    // The welcome cast plays.
    bool isPlaying = false;

    // Stored (value 1) in the device's key/value store once the cast has
    // completed; its presence counts.
    static constexpr const char* WATCHED_WELCOME_ORBIQ = "WATCHED_WELCOME_ORBIQ";
    static constexpr const char* kWatchedKey = WATCHED_WELCOME_ORBIQ;

    // The experience the player goes to when the cast played to its end.
    std::string PostWelcomeDestination = "VodOzarid";
    // The user skips the cast.
    bool skipping = false;
    bool disableButtonsFlag = false;
    // The loader itself loads a destination of the cast.
    bool loadingFromCast = false;
    // An experience finished loading while the welcome cast was playing.
    bool firstCastDestinationLoaded = false;
    // The running download-wait task, or none.
    Engine::CoroutineHandle destinationLoader;

    static constexpr float NOTIFICATION_DELAY_SECONDS = 15;
    static constexpr float NOTIFICATION_DISPLAY_SECONDS = 10;
    std::vector<LocalizedStrings> notificationStrings{LocalizedStrings::Notifications_Cast_Download_Wait,
                                                      LocalizedStrings::Notifications_Cast_Download_Skip};
    std::int32_t currentNotificationIndex = 0;
    bool cancelLoader = false;
    // The cast's recording once opened, or none.
    std::optional<std::vector<std::uint8_t>> currentStream;

    bool anyTouchRegistered = false;
    bool forceSkipButton = false;
    // A session switch has begun.
    bool resetSession = false;
    // The playback was paused already when the app last went to the background.
    bool wasAlreadyPaused = false;

    // The cast in use: Orbiqs[currentIndex], or null.
    AutoCast* current();
    const AutoCast* current() const;

    // The welcome cast is due: a production-server build, a loader exists
    // and is enabled, its cast ships with this build, and the cast has not
    // been watched on this device.
    static bool shouldPlay();
    // The current cast's recording is among the app's streaming assets
    // ("Support/<id>.srs"); looked for once per loader.
    static bool CastShips();
    // A loader exists and is enabled, and the backend is online.
    static bool canPlay();
    // A loader exists and is enabled, and this device keeps the watched key.
    static bool hasPlayed();
    static bool HasDevicePrefsKey();
    static void SetDevicePrefsKey();
    static void ClearDevicePrefsKey();
    // The options menu's "Clear Orbiq Prefs": forgets that the cast was watched.
    static void ClearPlayerPrefsKey();

    // When the cast is due and can play and one is configured: clears
    // isComplete and starts WaitForBoot; else it plays nothing, leaves the
    // key absent and counts as complete at once.
    void PlayRecording();

    // The skip bubble's action.
    void Skip();
    // The player's callbacks.
    void OnPreSessionSwitch();
    void OnCastCompleted();
    // The app goes to (true) or returns from (false) the background.
    void OnAppPause(bool paused);

protected:
    // While registered, tells the stream labels whether the cast restricts
    // destinations, and the sessions about the cast.
    void Wake() override;
    void Teardown() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override { OnAppPause(paused); }

private:
    // CastShips' answer once looked for.
    std::optional<bool> m_castShips;
    void SetUpOnce();
    Engine::Coroutine WaitForBoot();
    Engine::Coroutine GetRecordingStream(std::string path);
    // The metadata text of the cast, or none (logged).
    Engine::Coroutine ReadMetadata(std::string path, std::shared_ptr<std::optional<std::string>> text);
    Engine::Coroutine WaitForDownload(std::string experienceID);
    Engine::Coroutine DisplaySkipButton();
    void DisableButtons();
    void OnDestinationPreload(const void* sender, PreLoadExperience& e);
    void OnDestinationPostLoad(const void* sender, PostLoadExperience& e);
    bool Listed(const std::string& experienceID) const;
    BubbleNode2* MakeBubble(const std::string& name, const std::shared_ptr<Engine::Sprite>& icon);

    bool m_setUp = false;
    // Between a background notice and the return.
    bool m_inBackground = false;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::OrbiqAutoLoader::AutoCast::AutoCastExperiencePosition> {
    using P = Zorvik::OrbiqAutoLoader::AutoCast::AutoCastExperiencePosition;
    static constexpr auto members = std::tuple{
        RecordMember{"experienceID", &P::experienceID}, RecordMember{"spawnPositionName", &P::spawnPositionName},
        RecordMember{"skipStereoPos", &P::skipStereoPos}, RecordMember{"skipMonoPos", &P::skipMonoPos}};
};

template <>
struct Engine::FieldRecord<Zorvik::OrbiqAutoLoader::AutoCast> {
    using C = Zorvik::OrbiqAutoLoader::AutoCast;
    static constexpr auto members = std::tuple{RecordMember{"OrbiqID", &C::OrbiqID},
                                               RecordMember{"experiencePositions", &C::experiencePositions},
                                               RecordMember{"requiredDestinations", &C::requiredDestinations}};
};
