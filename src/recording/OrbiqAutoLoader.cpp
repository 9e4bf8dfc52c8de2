/*
 * Plays a recorded welcome cast on a device that has not yet seen one, and lets the viewer skip
 * it. PlayRecording starts WaitForBoot, which reads the recording and its record, starts
 * downloading the destinations it needs and hands the bytes to RelayRecord. While it plays, the
 * preload and post-load events pause and resume it around a destination, and DisplaySkipButton
 * updates the bubbles each frame. OnCastCompleted ends it and sets the prefs key that keeps it
 * from being offered again. The coroutines and callbacks meet through shared flags such as
 * isPlaying, skipping, loadingFromCast and cancelLoader.
 */
#include "recording/OrbiqAutoLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceDownloader.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/Packages.h"
#include "foundation/AppComponents.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "foundation/ProductVersion.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqAutoLoader, "Zorvik.OrbiqAutoLoader",
                          Engine::Field("Orbiqs", &Zorvik::OrbiqAutoLoader::Orbiqs),
                          Engine::Field("currentIndex", &Zorvik::OrbiqAutoLoader::currentIndex),
                          Engine::Field("bubblesTemplate", &Zorvik::OrbiqAutoLoader::bubblesTemplate),
                          Engine::Field("skipBubbleColour", &Zorvik::OrbiqAutoLoader::skipBubbleColour),
                          Engine::Field("skipBubbleIcon", &Zorvik::OrbiqAutoLoader::skipBubbleIcon),
                          Engine::Field("magicWindowHelpIcon", &Zorvik::OrbiqAutoLoader::magicWindowHelpIcon),
                          Engine::Field("PostWelcomeDestination", &Zorvik::OrbiqAutoLoader::PostWelcomeDestination));

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

// exists() has to come first, since the instance is used without a null check.
bool LoaderEnabled() { return OrbiqAutoLoader::exists() && OrbiqAutoLoader::instance()->isActiveAndEnabled(); }

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which bytes of
               // non-ASCII text can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string CurrentExperienceID() {
    return ExperienceLibrary::exists() ? ExperienceLibrary::instance()->currentExperienceID : std::string();
}

bool ExperienceLoading() { return ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading(); }

// The loader is placed by the first boot after the boot has marked itself
// booted, so once it runs only the player and the experience loader are
// left to wait for.
bool ReadyToPlay() { return RelayRecord::exists() && !ExperienceLoading(); }

// Fills in the first {0} and then the first {1}; a marker that is absent is passed over, and
// without b a {1} becomes empty.
std::string Format(std::string text, const std::string& a, const std::string& b = {}) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
    return text;
}

std::string SupportPath(const std::string& file) {
    return (fs::path(Engine::Application::streamingAssetsPath()) / "Support" / file).string();
}

}  // namespace

// --- AutoCast ---

Engine::GameObject* OrbiqAutoLoader::AutoCast::spawnPosition() const {
    // The first entry that has a name and fits the current experience decides, even if Find then
    // has no object for it. Null means the cast sets no place here.
    const std::string here = CurrentExperienceID();
    for (const AutoCastExperiencePosition& p : experiencePositions)
        if (!p.spawnPositionName.empty() && EqualsIgnoringCase(p.experienceID, here))
            return Engine::GameObject::Find(p.spawnPositionName);
    return nullptr;
}

// Null when currentIndex is outside the list. The pointer goes into Orbiqs itself, so a coroutine
// should ask again after a wait and not keep the old one.
OrbiqAutoLoader::AutoCast* OrbiqAutoLoader::current() {
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= Orbiqs.size()) return nullptr;
    return &Orbiqs[static_cast<std::size_t>(currentIndex)];
}

const OrbiqAutoLoader::AutoCast* OrbiqAutoLoader::current() const {
    return const_cast<OrbiqAutoLoader*>(this)->current();
}

// --- Static queries ---

bool OrbiqAutoLoader::HasDevicePrefsKey() { return Engine::PlayerPrefs::HasKey(WATCHED_WELCOME_ORBIQ); }

void OrbiqAutoLoader::SetDevicePrefsKey() {
    // Saved at once, so the mark does not depend on a later save or an orderly exit.
    Engine::PlayerPrefs::SetInt(WATCHED_WELCOME_ORBIQ, 1);
    Engine::PlayerPrefs::Save();
}

void OrbiqAutoLoader::ClearDevicePrefsKey() {
    Engine::PlayerPrefs::DeleteKey(WATCHED_WELCOME_ORBIQ);
    Engine::PlayerPrefs::Save();
}

void OrbiqAutoLoader::ClearPlayerPrefsKey() {
    ClearDevicePrefsKey();
}

bool OrbiqAutoLoader::shouldPlay() {
    // CastShips comes last because its first call may read the whole recording; the cheaper tests
    // usually settle the matter before it.
    return AppComponents::HasComponent(AppComponents::AppComponent::ProductionServer) && LoaderEnabled() &&
           !HasDevicePrefsKey() && CastShips();
}

// The answer is worked out once per loader and then kept in m_castShips, so the log line below
// also appears once. Without a loader the answer is false and nothing is kept.
bool OrbiqAutoLoader::CastShips() {
    if (!exists()) return false;
    OrbiqAutoLoader* loader = instance();
    if (loader->m_castShips) return *loader->m_castShips;
    bool ships = false;
    if (const AutoCast* cast = loader->current()) {
        const std::string path = SupportPath(cast->localFilename());
        if (Packages::IsFromJar(path)) {
            // An asset inside the package is read in full just to learn whether it is there and
            // not empty, one more reason to keep the result.
            const auto bytes = Engine::Resources::ReadStreamingAsset(RelayRecord::JarAssetPath(path));
            ships = bytes && !bytes->empty();
        } else {
            std::error_code ec;
            // The error_code overloads do not throw. file_size reports failure as the largest
            // value, which would pass the > 0 test, so ec is checked as well.
            ships = fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
        }
    }
    if (!ships) Engine::Debug::Log("OrbiqAutoLoader: no welcome cast ships with this build");
    loader->m_castShips = ships;
    return ships;
}

bool OrbiqAutoLoader::hasPlayed() { return LoaderEnabled() && HasDevicePrefsKey(); }

bool OrbiqAutoLoader::canPlay() { return LoaderEnabled() && ServerStatus::Online(); }

// --- Playing ---

void OrbiqAutoLoader::PlayRecording() {
    if (!shouldPlay() || !canPlay() || Orbiqs.empty()) {
        // Nothing is played and the key stays absent: the next start offers
        // the cast again. The welcome step does not wait on it.
        // It counts as complete at once, so that nothing waits on it.
        Engine::Debug::Log("OrbiqAutoLoader: the welcome cast cannot play now");
        isComplete = true;
        return;
    }
    // Lowered before the coroutine starts, as DisplaySkipButton ends as soon as it sees isComplete
    // set.
    isComplete = false;
    StartCoroutine(WaitForBoot());
}

// Runs the whole start in order: wait for the packages and the viewer's choice of reality, read
// the recording, read its record, start the downloads, wait for the player, then play. Each
// co_await can span many frames, so state read before one may be out of date after it.
Engine::Coroutine OrbiqAutoLoader::WaitForBoot() {
    auto packages = Engine::WaitUntil([] { return Packages::exists() && Packages::instance()->Initialised(); });
    co_await packages;
    auto reality = Engine::WaitUntil([] { return ZorvikDynamicReality::userHasSelectedReality(); });
    co_await reality;

    // Raised before the recording is read, so destination events and touches count from here on.
    isPlaying = true;
    AutoCast* cast = current();
    if (!cast) {
        Engine::Debug::LogError("Could not load recording file stream.");
        // Ending through OnCastCompleted also sets the prefs key, so a cast that cannot be loaded
        // is not offered again at the next start.
        OnCastCompleted();
        co_return;
    }
    const std::string recordingPath = SupportPath(cast->localFilename());
    // The coroutine has no return value; it leaves its result in currentStream, where empty means
    // failure.
    co_await StartCoroutine(GetRecordingStream(recordingPath));

    if (!currentStream) {
        Engine::Debug::LogError("Could not load recording file stream.");
        // The end is held back until the player exists and no experience is loading, the same
        // condition a real playback waits for.
        auto ready = Engine::WaitUntil([] { return ReadyToPlay(); });
        co_await ready;
        OnCastCompleted();
        co_return;
    }

    // Shared between the two coroutines, so the text has an owner for as long as either of them
    // runs.
    auto text = std::make_shared<std::optional<std::string>>();
    co_await StartCoroutine(ReadMetadata(SupportPath(cast->localMetaFilename()), text));
    // Asked again, since the list or the index may have changed during the wait.
    cast = current();
    if (cast && *text) {
        try {
            const nlohmann::json record = nlohmann::json::parse(**text);
            // The record's "metadata" is a string that itself holds JSON, hence the second parse.
            // A missing or non-string field throws and ends up in the catch below.
            const nlohmann::json metadata = nlohmann::json::parse(record.at("metadata").get<std::string>());
            if (auto it = metadata.find("zk_destinations"); it != metadata.end() && it->is_array()) {
                // Cleared only once a proper array has been found, so otherwise the destinations
                // already listed stay in force.
                cast->requiredDestinations.clear();
                for (const nlohmann::json& id : *it)
                    cast->requiredDestinations.push_back(id.is_string() ? id.get<std::string>() : id.dump());
            }
        } catch (const std::exception& e) {
            // A bad record does not stop the cast; it plays on with the destinations it already
            // had.
            Engine::Debug::LogError("OrbiqAutoLoader: the cast's record does not read: " + std::string(e.what()));
        }
        if (ExperienceLibrary::exists()) {
            ExperienceLibrary* library = ExperienceLibrary::instance();
            for (const std::string& id : cast->requiredDestinations) {
                if (!library->NeedsDownload(id, false)) continue;
                Engine::Debug::Log(Format("Need to download {0}", id));
                // Not awaited: the downloads run on while the cast starts. A destination still
                // missing when the cast reaches it is dealt with in WaitForDownload.
                StartCoroutine(ExperienceDownloader::DownloadInBackground(
                    Engine::Ref<Engine::GameObject>(gameObject()), id, true,
                    [](const std::string& done) { Engine::Debug::Log(Format("Downloaded {0}", done)); }));
            }
        }
    }

    auto ready = Engine::WaitUntil([] { return ReadyToPlay(); });
    co_await ready;
    cast = current();
    // The bytes are moved out to spare a copy of the recording. The optional would still count as
    // filled after the move, so it is reset explicitly.
    std::vector<std::uint8_t> data = std::move(*currentStream);
    currentStream.reset();
    // The player may call back after this loader is gone, so the callbacks hold a Ref and test it
    // instead of capturing this.
    Engine::Ref<OrbiqAutoLoader> self(this);
    RelayRecord::PlayFromStream(
        cast ? cast->OrbiqID : std::string(AutoCast::kDefaultOrbiqID), std::move(data), {},
        [self] {
            if (OrbiqAutoLoader* l = self.get()) l->OnCastCompleted();
        },
        PostWelcomeDestination,
        [self] {
            if (OrbiqAutoLoader* l = self.get()) l->OnPreSessionSwitch();
        });
    StartCoroutine(DisplaySkipButton());
}

Engine::Coroutine OrbiqAutoLoader::GetRecordingStream(std::string path) {
    Engine::Debug::Log(Format("Seeking Orbiq at {0}", path));
    // Dropped first, so that a failed read cannot leave an earlier recording to be played.
    currentStream.reset();
    if (Packages::IsFromJar(path)) {
        Engine::ResourceRequestPtr request = Engine::Resources::ReadStreamingAssetAsync(RelayRecord::JarAssetPath(path));
        while (!request->isDone()) co_await Engine::NextFrame();
        // A request that ends without an asset leaves currentStream empty, which WaitForBoot
        // reports.
        if (const auto asset = request->assetAs<Engine::TextAsset>()) {
            const std::string_view bytes = asset->bytes();
            if (bytes.empty())
                Engine::Debug::LogError("OrbiqAutoLoader.GetRecordingStream zero bytes");
            else
                currentStream.emplace(bytes.begin(), bytes.end());
        }
        co_return;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) co_return;
    std::ifstream in(path, std::ios::binary);
    if (!in) co_return;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A read error part of the way through discards what was read, so a truncated recording is not
    // played.
    if (in.bad()) co_return;
    // An empty file is no recording.
    if (!bytes.empty()) currentStream = std::move(bytes);
}

// Fills in text on success and leaves it empty on failure. An empty file still counts as read
// here; WaitForBoot then fails to parse it and logs that.
Engine::Coroutine OrbiqAutoLoader::ReadMetadata(std::string path, std::shared_ptr<std::optional<std::string>> text) {
    if (Packages::IsFromJar(path)) {
        Engine::ResourceRequestPtr request = Engine::Resources::ReadStreamingAssetAsync(RelayRecord::JarAssetPath(path));
        while (!request->isDone()) co_await Engine::NextFrame();
        if (const auto asset = request->assetAs<Engine::TextAsset>())
            *text = std::string(asset->bytes());
        else
            Engine::Debug::LogError(request->error());
        co_return;
    }
    std::error_code ec;
    std::ifstream in;
    if (fs::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    // Covers both a path that is no regular file, for which open was not called, and a file that
    // would not open.
    if (!in.is_open() || !in) {
        Engine::Debug::LogError(Format("Could not find file at {0}", path));
        co_return;
    }
    *text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- Holding the playback at a destination ---

bool OrbiqAutoLoader::Listed(const std::string& experienceID) const {
    // Without a current cast nothing is listed, so no destination holds the playback.
    const AutoCast* cast = current();
    return cast && std::find(cast->requiredDestinations.begin(), cast->requiredDestinations.end(), experienceID) !=
                       cast->requiredDestinations.end();
}

void OrbiqAutoLoader::OnDestinationPreload(const void*, PreLoadExperience& e) {
    // The first destination of a cast is not held, because firstCastDestinationLoaded is still
    // false. The loadingFromCast test keeps a further preload from pausing again while one hold is
    // in progress.
    if (skipping || !isPlaying || !firstCastDestinationLoaded || loadingFromCast || !current() ||
        !Listed(e.experienceID))
        return;
    Engine::Debug::Log(Format("Pausing Orbiq {0} whilst switching to destination {1}", current()->OrbiqID, e.experienceID));
    // Lowered again by OnDestinationPostLoad, which resumes the playback only if it finds this
    // set.
    loadingFromCast = true;
    RelayRecord::Pause(true);
    // One loader at a time: while an earlier one still runs, its destination is the one waited
    // for.
    if (!destinationLoader.IsRunning()) destinationLoader = StartCoroutine(WaitForDownload(e.experienceID));
}

// Waits until the destination is on the device and then loads it, showing one notice per round
// meanwhile. It does not resume the playback itself; the load's post-load event does that.
Engine::Coroutine OrbiqAutoLoader::WaitForDownload(std::string experienceID) {
    // An experience load already under way is left to finish before this one asks for its own.
    auto quiet = Engine::WaitUntil([] { return !ExperienceLoading(); });
    co_await quiet;
    if (!ExperienceLibrary::exists()) co_return;
    // A built-in experience is always there: it counts as preloaded.
    const bool forceCacheCheck = ExperienceLibrary::instance()->IsDynamic(experienceID) &&
                                 !ExperienceLibrary::instance()->IsPreloaded(experienceID);
    for (;;) {
        // Checked on each round, as a skip or the end of the library can come during the waits
        // below.
        if (cancelLoader || !ExperienceLibrary::exists()) co_return;
        ExperienceLibrary* library = ExperienceLibrary::instance();
        // Either answer is enough: the check may find the files where the cheaper question still
        // says they are missing. When forceCacheCheck is true both calls ask the same.
        const bool ready = !library->NeedsDownload(experienceID, forceCacheCheck) || !library->NeedsDownload(experienceID, true);
        if (ready) {
            library->Load(experienceID, std::nullopt, {}, true, false, {});
            co_return;
        }

        Notification* shown = nullptr;
        if (Notifications::exists() && !notificationStrings.empty()) {
            Notifications* notifications = Notifications::instance();
            const std::int32_t last = static_cast<std::int32_t>(notificationStrings.size()) - 1;
            // Clamped because the stored index may lie outside the list. With three strings the
            // rounds show 0, 1, 2 and then 2 again, and reaching 2 also forces the skip button, so
            // a long download can be left.
            const std::int32_t index = std::clamp(currentNotificationIndex, 0, last);
            notifications->Pause(false);
            shown = notifications->Show(NotificationParams(notificationStrings[static_cast<std::size_t>(index)])
                                            .WithTimeout(NOTIFICATION_DISPLAY_SECONDS)
                                            .WithImmediate(true));
            if (index == last) forceSkipButton = true;
            currentNotificationIndex = std::min(index + 1, last);
        }
        // The notice may be gone before the delay is over, so it is held by a Ref and tested
        // before the fade.
        Engine::Ref<Notification> notification(shown);
        const double since = Engine::Time::realtimeSinceStartup();
        // Real time is used, so the delay does not depend on the game clock's scale.
        while (Engine::Time::realtimeSinceStartup() - since < NOTIFICATION_DELAY_SECONDS) {
            if (skipping || cancelLoader || !ExperienceLibrary::exists() ||
                !ExperienceLibrary::instance()->NeedsDownload(experienceID, forceCacheCheck)) {
                if (Notification* n = notification.get()) n->FadeOutAndDestroy();
                // Leaves only this inner wait. One frame later the head of the outer loop decides:
                // return after a cancel, load if the files are there, or show the next notice.
                break;
            }
            co_await Engine::NextFrame();
        }
        co_await Engine::NextFrame();
    }
}

void OrbiqAutoLoader::OnDestinationPostLoad(const void*, PostLoadExperience& e) {
    if (!isPlaying) return;
    // Set by any load during the cast, listed or not; from then on listed destinations can hold
    // the playback.
    firstCastDestinationLoaded = true;
    const Experience* experience = e.experience.get();
    // An event without an experience is taken to mean the one that is current now.
    const std::string id = experience ? experience->experienceID : CurrentExperienceID();
    // Resumes only a hold made by OnDestinationPreload, so a pause with another cause is left
    // alone.
    if (!loadingFromCast || !current() || !Listed(id)) return;
    Engine::Debug::Log(Format("Unpausing Orbiq {0} after switching to destination {1}", current()->OrbiqID, id));
    RelayRecord::Pause(false);
    loadingFromCast = false;
}

// --- The player's callbacks and the skip ---

void OrbiqAutoLoader::Skip() {
    loadingFromCast = false;
    // Raised before StopPlayback, since OnPreSessionSwitch picks the experience to return to by
    // this flag.
    skipping = true;
    ExperienceLibrary::SetDefaultExperienceIDOverride({});
    RelayRecord::StopPlayback(false);
    // Ends DisplaySkipButton on its next pass. Hiding the bubbles alone would not last, because
    // that loop sets their state again each frame.
    disableButtonsFlag = true;
    // Ends a WaitForDownload still in progress, so it does not load a destination of the cast
    // after the skip.
    cancelLoader = true;
    DisableButtons();
}

void OrbiqAutoLoader::OnPreSessionSwitch() {
    // From here on the welcome-cast source set in Wake answers false.
    resetSession = true;
    // The player goes back to this device's own session, which loads the
    // experience that session names: the cast's end (or, skipped, the start
    // experience), not the one the session held while the cast began.
    // An experience this build does not have is never asked for.
    std::string to = skipping ? ExperienceLibrary::GetDefaultExperienceID() : PostWelcomeDestination;
    // Without a library availability cannot be checked, so the default is taken then too.
    if (!ExperienceLibrary::exists() || !ExperienceLibrary::instance()->IsAvailable(to))
        to = ExperienceLibrary::GetDefaultExperienceID();
    if (NetSession* local = NetSessions::LocalSession()) local->info.extra.experienceID = to;
}

// The common end of a cast, reached from the player's callback and from the failures in
// WaitForBoot. isComplete makes DisplaySkipButton hide the bubbles and finish.
void OrbiqAutoLoader::OnCastCompleted() {
    isComplete = true;
    isPlaying = false;
    SetDevicePrefsKey();
    loadingFromCast = false;
    destinationLoader = {};
    if (!ExperienceLibrary::defaultExperienceIDOverride().empty()) ExperienceLibrary::SetDefaultExperienceIDOverride({});
}

void OrbiqAutoLoader::OnAppPause(bool paused) {
    if (paused) {
        // A repeated notice must not get through: it would find the playback paused by the first
        // one, take that for an earlier pause, and the return would not resume it.
        if (m_inBackground) return;
        m_inBackground = true;
        wasAlreadyPaused = RelayRecord::Paused();
        RelayRecord::Pause(true);
        return;
    }
    if (!m_inBackground) return;
    m_inBackground = false;
    // Back from the background: a playback paused before it went stays
    // paused. The note holds for this one trip only.
    if (!wasAlreadyPaused) RelayRecord::Pause(false);
    wasAlreadyPaused = false;
}

// --- Bubbles ---

BubbleNode2* OrbiqAutoLoader::MakeBubble(const std::string& name, const std::shared_ptr<Engine::Sprite>& icon) {
    // Null when there is no menu or the menu makes no bubble, so callers test the result. The
    // position follows the reality in use at set-up; for the skip bubble DisplaySkipButton moves
    // it later in stereo.
    NodeUI* ui = nodeUI.get();
    BubbleNode2* b = ui ? ui->CreateBubble(name) : nullptr;
    if (!b) return nullptr;
    const Engine::Vector3 at = ZorvikDynamicReality::isMagicWindow() ? defaultSkipMonoPos : defaultSkipStereoPos;
    b->InitIsolated(BubbleType::Select, Engine::Vector2(at.x, at.y), Engine::Vector2(120, 120));
    if (icon) b->SetIcon(icon);
    if (Engine::Image* image = b->icon.get()) image->transform()->SetLocalScale(Engine::Vector3(0.8f, 0.8f, 1));
    b->SetIconBG(skipBubbleColour);
    return b;
}

void OrbiqAutoLoader::SetUpOnce() {
    if (m_setUp) return;
    // Raised before the work: both Start and Update call this, and a set-up that stops early for
    // want of a template or menu must not add the handlers again on the next frame.
    m_setUp = true;
    EventHandlers::Add(MakeHandler(this, &OrbiqAutoLoader::OnDestinationPreload));
    EventHandlers::Add(MakeHandler(this, &OrbiqAutoLoader::OnDestinationPostLoad));

    // The handlers are already in place, so holding at destinations works without any bubbles.
    if (!bubblesTemplate) return;
    Engine::GameObject* menu = Engine::Instantiate(bubblesTemplate, transform());
    if (!menu) return;
    bubble = Engine::Ref<Engine::GameObject>(menu);
    menu->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
    NodeUI* ui = menu->GetComponentInChildren<NodeUI>(true);
    nodeUI = Engine::Ref<NodeUI>(ui);
    if (!ui) return;
    if (Engine::Canvas* canvas = ui->GetComponent<Engine::Canvas>()) {
        canvas->transform()->SetLocalScale(Engine::Vector3(0.6f, 0.6f, 1));
        canvas->transform()->SetLocalRotation(Engine::Quaternion::identity);
        // The skip bubble is picked by the viewer's look or tap: its canvas takes UI rays.
        if (!canvas->GetComponent<Engine::GraphicRaycaster>()) canvas->gameObject()->AddComponent<Engine::GraphicRaycaster>();
    }
    menu->transform()->SetPosition(ui->MenuWorldPosition());

    Engine::Ref<OrbiqAutoLoader> self(this);
    if (BubbleNode2* skip = MakeBubble("SkipBubble", skipBubbleIcon)) {
        skip->AnalyticsNameOverride = "Button Skip Welcome Message";
        skip->SetLabelText(LocalString::Get(LocalizedStrings::Menu_Skip).value_or(""), true);
        skip->SetLabelAlwaysVisible(true);
        if (Engine::Image* image = skip->icon.get()) {
            Engine::Transform* t = image->transform();
            // The offset is turned by the icon's own local rotation, so the icon shifts 3 units
            // along its own x axis and not its parent's.
            t->SetLocalPosition(t->localPosition() + t->localRotation() * Engine::Vector3(3, 0, 0));
        }
        skip->SetAction([self](BubbleNode2*) {
            if (OrbiqAutoLoader* l = self.get()) l->Skip();
        });
        // Made hidden; DisplaySkipButton decides when it shows.
        skip->gameObject()->SetActive(false);
        skipBub = Engine::Ref<BubbleNode2>(skip);
    }
    if (BubbleNode2* help = MakeBubble("Drag To Move", magicWindowHelpIcon)) {
        // The help bubble only informs, so picking it does nothing.
        help->SetAction([](BubbleNode2*) {});
        help->gameObject()->SetActive(false);
        magicWindowHelp = Engine::Ref<BubbleNode2>(help);
    }
}

void OrbiqAutoLoader::DisableButtons() {
    if (BubbleNode2* help = magicWindowHelp.get()) help->gameObject()->SetActive(false);
    if (BubbleNode2* skip = skipBub.get()) skip->gameObject()->SetActive(false);
}

// Sets the visibility of both bubbles once per frame until the cast completes or is skipped. It is
// started after the playback, and must end itself, as nothing here stops it from outside.
Engine::Coroutine OrbiqAutoLoader::DisplaySkipButton() {
    // The button waits for an account, unless forceSkipButton is raised by the last download
    // notice or by the studio.
    auto someone = Engine::WaitUntil([this] { return Account::exists() || forceSkipButton; });
    co_await someone;
    for (;;) {
        if (isComplete) {
            DisableButtons();
            co_await Engine::NextFrame();
            co_return;
        }
        if (disableButtonsFlag) {
            DisableButtons();
            // Taken back once acted on, so that a later run of this coroutine does not end on its
            // first pass.
            disableButtonsFlag = false;
            co_return;
        }
        const bool magicWindow = ZorvikDynamicReality::isMagicWindow();
        // The hint shows in the magic window only, and goes away at the first touch, which is also
        // what brings up the skip bubble there.
        if (BubbleNode2* help = magicWindowHelp.get()) help->gameObject()->SetActive(magicWindow && !anyTouchRegistered);
        if (BubbleNode2* skip = skipBub.get()) {
            if (!isPlaying) {
                skip->gameObject()->SetActive(false);
            } else if (!magicWindow) {
                const AutoCast* cast = current();
                const std::string here = CurrentExperienceID();
                const AutoCast::AutoCastExperiencePosition* at = nullptr;
                if (cast)
                    for (const auto& p : cast->experiencePositions)
                        if (p.experienceID == here) {
                            at = &p;
                            break;
                        }
                // Without a place for this experience the bubble keeps its
                // last state until the cast moves on.
                if (at) {
                    // Each experience may have its own place in stereo, so the position is set
                    // again on every pass and follows the cast from one to the next.
                    skip->SetPos(Engine::Vector2(at->skipStereoPos.x, at->skipStereoPos.y));
                    skip->gameObject()->SetActive(true);
                    Engine::Transform* camera = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
                    if (camera) {
                        Engine::Transform* t = skip->transform();
                        t->LookAt(camera->position());
                        // LookAt points the bubble's forward axis at the camera; the half turn
                        // about y then points it away.
                        t->Rotate(Engine::Vector3(0, 180, 0));
                    }
                }
            } else if (anyTouchRegistered) {
                skip->gameObject()->SetActive(true);
            }
        }
        co_await Engine::NextFrame();
    }
}

// --- Life cycle ---

void OrbiqAutoLoader::Start() { SetUpOnce(); }

void OrbiqAutoLoader::Update() {
    // Repeated here for an Update that comes before Start; after the first call it returns at
    // once.
    SetUpOnce();
    // A forced skip button counts as a touch, so in the magic window the bubble appears without
    // one. Touches before the cast plays are not counted.
    if (isPlaying && (forceSkipButton || Engine::Input::touchCount() > 0 || Engine::Input::GetMouseButtonDown(0)))
        anyTouchRegistered = true;
    // Set after the test above, so the studio's forced button takes effect on the next frame.
    if (ServerStatus::exists() && ServerStatus::instance()->InStudio()) forceSkipButton = true;
}

void OrbiqAutoLoader::Wake() {
    Singleton<OrbiqAutoLoader>::Wake();
    // A second loader that did not become the instance must not install its sources.
    if (!exists() || instance() != this) return;
    // The sources below capture no loader: each call looks up the instance and gives an empty
    // answer when there is none.
    ProductVersion::StreamCompatibility::SetWelcomeCastSource([] {
        if (!exists()) return false;
        const OrbiqAutoLoader* loader = instance();
        // True from the first destination loaded during the cast until the player switches back to
        // the device's own session.
        return loader->firstCastDestinationLoaded && !loader->resetSession;
    });
    ExperienceSession::SetCastSource([]() -> std::optional<ExperienceSession::Cast> {
        if (!exists()) return std::nullopt;
        const OrbiqAutoLoader* loader = instance();
        ExperienceSession::Cast cast;
        cast.isPlaying = loader->isPlaying;
        cast.skipping = loader->skipping;
        cast.loadingFromCast = loader->loadingFromCast;
        // Without a current cast the spawn position keeps its default.
        if (const AutoCast* c = loader->current()) cast.spawnPosition = c->spawnPosition();
        return cast;
    });
    // Set under this loader as the key, which Teardown uses to remove it.
    ZorvikDynamicReality::sides().welcomeCast.Set(this, [] {
        return ZorvikDynamicReality::WelcomeCast{shouldPlay(), canPlay()};
    });
}

void OrbiqAutoLoader::Teardown() {
    // Noted before the base Teardown, after which this loader may no longer be the instance.
    const bool registered = exists() && instance() == this;
    Singleton<OrbiqAutoLoader>::Teardown();
    // A loader that was not the instance installed nothing in Wake, and clearing here would take
    // away the sources of the one that did.
    if (!registered) return;
    ProductVersion::StreamCompatibility::SetWelcomeCastSource({});
    ExperienceSession::SetCastSource({});
    ZorvikDynamicReality::sides().welcomeCast.Remove(this);
}

}  // namespace Zorvik
