// MovieStreams: the content info, loading and error screens of a theatre.
#include <memory>
#include <string>

#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Error.h"
#include "media/MovieUI_LoadingScreen.h"
#include "facts/MenuSources.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "xr/head/Head.h"

namespace Zorvik {

using Engine::Debug::Log;
using Engine::Debug::LogWarning;

namespace {

constexpr const char* kContentTemplate = "MovieContentPreview";
constexpr const char* kLoadingTemplate = "MovieLoadingScreen";
constexpr const char* kErrorTemplate = "VideoError";
constexpr double kNoConnectionShown_s = 5.0;

// A missing translation gives an empty message instead of a failure.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

Engine::Transform* SystemMenuTransform() {
    return MenuSources::exists() ? MenuSources::Transform() : nullptr;
}

}  // namespace

// --- content info ---

Engine::Coroutine MovieStreams::LoadMovieContentTemplate() {
    // Held in a member so that AddContentInfoScreen can instantiate it without loading;
    // DestroyAllScreens lets go of it.
    movieContentTemplate = Engine::Resources::Load<Engine::Template>(kContentTemplate);
    co_await Engine::NextFrame();
}

// Does nothing when a screen exists. The two references are stored only after the component has
// been found, so a failure on the way leaves both empty and a later call can try again.
void MovieStreams::AddContentInfoScreen(Engine::Transform* parent) {
    if (contentInfoObject) return;
    if (!movieContentTemplate) {
        LogWarning("MovieStreams.AddContentInfoScreen - the content info template should have been loaded already");
        movieContentTemplate = Engine::Resources::Load<Engine::Template>(kContentTemplate);
        if (!movieContentTemplate) return;
    }
    if (!parent) parent = SystemMenuTransform();
    Engine::GameObject* screen = Engine::Instantiate(movieContentTemplate, parent);
    if (!screen) return;
    screen->SetActive(false);
    screen->SetName("MovieContentPreview(Instance)");
    // The component may sit on the root or on a child; the root is tried first.
    auto* info = screen->GetComponent<MovieUI_ContentInfo>();
    if (!info) info = screen->GetComponentInChildren<MovieUI_ContentInfo>(true);
    if (!info) {
        Engine::Debug::LogError("MovieStreams.AddContentInfoScreen - the template has no content info");
        Engine::Object::Destroy(screen);
        return;
    }
    contentInfoObject = Engine::Ref<Engine::GameObject>(screen);
    contentInfo = Engine::Ref<MovieUI_ContentInfo>(info);
    if (auto* rect = screen->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(Engine::Vector2(0, 0));
    screen->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    screen->transform()->SetLocalRotation(Engine::Quaternion::identity);
}

// A null entry shows the screen with whatever preview it had. contentInfo is tested a second time
// after SetActive, which tolerates ContentInfoDestroyed clearing it in between.
void MovieStreams::ShowContentInfoScreen(bool show, const MovieEntry* entry) {
    if (!contentInfoObject || !contentInfo) return;
    Log(std::string("MovieStreams.ShowContentInfoScreen ") + (show ? "True" : "False"));
    contentInfoObject->SetActive(show);
    if (show && entry && contentInfo) contentInfo->SetPreview(*entry);
}

// Also false when the screen itself is on but one of its parents is switched off.
bool MovieStreams::IsContentInfoShowing() const {
    return contentInfoObject && contentInfoObject->activeInHierarchy();
}

void MovieStreams::DestroyContentInfoScreen() {
    if (contentInfoObject) Engine::Object::Destroy(contentInfoObject.get());
    contentInfoObject = {};
    contentInfo = {};
}

// Unlike DestroyContentInfoScreen this only forgets the references and destroys nothing, which
// suits a screen that is already going away.
void MovieStreams::ContentInfoDestroyed() {
    contentInfoObject = {};
    contentInfo = {};
}

// --- loading screen ---

Engine::Coroutine MovieStreams::AddLoadingScreen() {
    // The early exit still takes one frame, so a caller that awaits this resumes on a later frame
    // in either case.
    if (loadingScreenObject) {
        co_await Engine::NextFrame();
        co_return;
    }
    Log("MovieStreams.AddLoadingScreen ");
    auto loaded = Engine::Resources::Load<Engine::Template>(kLoadingTemplate);
    co_await Engine::NextFrame();
    // Tested again because the coroutine was suspended for a frame: if two runs both passed the
    // first test, the one that resumes second finds the other's screen and stops, so there is a
    // single instance.
    if (!loaded || loadingScreenObject) co_return;
    Engine::GameObject* screen = Engine::Instantiate(loaded, SystemMenuTransform());
    if (!screen) co_return;
    screen->SetActive(false);
    screen->SetName(kLoadingTemplate);
    auto* component = screen->GetComponentInChildren<MovieUI_LoadingScreen>(true);
    loadingScreenObject = Engine::Ref<Engine::GameObject>(screen);
    loadingScreen = Engine::Ref<MovieUI_LoadingScreen>(component);
    screen->SetActive(false);
    co_await Engine::NextFrame();
}

// Needs both the object and its component; without either it returns null and changes nothing.
// Otherwise the component is returned even when hiding, so the caller can go on to use it.
MovieUI_LoadingScreen* MovieStreams::ShowLoadingscreen(bool show) {
    if (!loadingScreen || !loadingScreenObject) return nullptr;
    Log(std::string("MovieStreams.ShowLoadingScreen ") + (show ? "True" : "False"));
    loadingScreenObject->SetActive(show);
    return loadingScreen.get();
}

// Both references are cleared, so AddLoadingScreen can create the screen afresh.
void MovieStreams::DestroyLoadingScreen() {
    if (loadingScreenObject) {
        loadingScreenObject->SetActive(false);
        Engine::Object::Destroy(loadingScreenObject.get());
    }
    loadingScreen = {};
    loadingScreenObject = {};
}

// --- error popup ---

Engine::Coroutine MovieStreams::AddErrorScreen() {
    if (errorMessageWindowObject) {
        co_await Engine::NextFrame();
        co_return;
    }
    Log("MovieStreams.AddErrorScreen ");
    auto loaded = Engine::Resources::Load<Engine::Template>(kErrorTemplate);
    co_await Engine::NextFrame();
    // Same guard as for the loading screen: another run may have created the popup during the
    // awaited frame.
    if (!loaded || errorMessageWindowObject) co_return;
    // Created without a parent and attached to the user's body below; if there is no body it stays
    // unattached.
    Engine::GameObject* popup = Engine::Instantiate(loaded);
    if (!popup) co_return;
    popup->SetActive(false);
    // Follows the user.
    if (Head::exists() && Head::instance()->Body()) popup->transform()->SetParent(Head::instance()->Body(), false);
    popup->SetName("Video_ErrorPopup");
    errorMessageWindowObject = Engine::Ref<Engine::GameObject>(popup);
    errorMessageWindowScript = Engine::Ref<MovieUI_Error>(popup->GetComponentInChildren<MovieUI_Error>(true));
    popup->SetActive(false);
    co_await Engine::NextFrame();
}

// One popup serves all messages, so a new text replaces the one on display. Timing and text are
// written before the popup is switched off and on, so the restarted countdown finds the new
// values. Before AddErrorScreen has run, the log line is the only result.
void MovieStreams::ShowErrorMessage(const std::string& text, bool autoHide, float seconds) {
    LogWarning("MovieStream.ShowErrorMessage (" + text);
    if (errorMessageWindowScript) {
        errorMessageWindowScript->EnableAutoHide = autoHide;
        errorMessageWindowScript->OffTimeInSeconds = seconds;
        errorMessageWindowScript->SetText(text);
    }
    if (errorMessageWindowObject) {
        // Restarts the countdown.
        errorMessageWindowObject->SetActive(false);
        errorMessageWindowObject->SetActive(true);
    }
}

void MovieStreams::HideErrorMessage() {
    if (errorMessageWindowObject) errorMessageWindowObject->SetActive(false);
    if (errorMessageWindowScript) errorMessageWindowScript->SetText(std::string());
}

// Hidden first so that it disappears at once; later calls to ShowErrorMessage then only log until
// AddErrorScreen runs again.
void MovieStreams::DestroyErrorScreen() {
    if (errorMessageWindowObject) {
        errorMessageWindowObject->SetActive(false);
        Engine::Object::Destroy(errorMessageWindowObject.get());
    }
    errorMessageWindowObject = {};
    errorMessageWindowScript = {};
}

void MovieStreams::ShowErrrorMessage_NoVideoesAvailable() {
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_NoVideos), true, 20);
}
// Asks for no auto-hide, unlike the bandwidth, general and timeout messages, though a time is
// still passed.
void MovieStreams::ShowErrrorMessage_UnSupported() {
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_NotSupported), false, 20);
}
void MovieStreams::ShowErrrorMessage_bandwidth() {
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_Bandwidth), true, 10);
}
void MovieStreams::ShowErrrorMessage_General() {
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_General), true, 10);
}
void MovieStreams::ShowErrrorMessage_TimedOut() {
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_TimedOut), true, 20);
}
// The message is raised without auto-hide, so the caller is expected to take it down by calling
// this with false.
void MovieStreams::ShowError_NoConnection(bool show) {
    if (show)
        ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_Network), false, 20);
    else
        HideErrorMessage();
}

// Returns at once; the sequence runs on in the coroutine.
void MovieStreams::WarnNoConnection() { StartCoroutine(NoConnection()); }

// Auto-hide is off because the coroutine times the popup itself, for 5 seconds. The menu ball is
// hidden for the same span and comes back only when the coroutine reaches its end.
Engine::Coroutine MovieStreams::NoConnection() {
    MenuSources::SetMenuBallHidden(true);
    DestroyMovieGrid();
    ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_Network), false, 20);
    co_await Engine::WaitForSecondsRealtime(kNoConnectionShown_s);
    HideErrorMessage();
    MenuSources::SetMenuBallHidden(false);
    // Brings back the button, or the grid when DisableMenuButton is set, since the grid was
    // destroyed above.
    ShowMovieMenuButton();
}

}  // namespace Zorvik
