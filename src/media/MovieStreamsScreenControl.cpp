// MovieStreams: the control of a theatre's movie screens (grid and button,
// playback controls, leaving the theatre).

#include <string>

#include "facts/MediaSources.h"
#include "facts/MenuSources.h"
#include "foundation/LocalString.h"
#include "media/MovieButton.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "xr/fade/ScreenFade.h"

namespace Zorvik {

namespace {
void Log(const std::string& s) { Engine::Debug::Log(s); }
// Null when no menu instance exists, so each caller tests the result before using it.
MovieUI_Menu* Menu() { return MovieUI_Menu::exists() ? MovieUI_Menu::instance() : nullptr; }
}  // namespace

bool MovieStreams::otherMenuIsActive() { return MediaSources::OtherMenuOpen(); }

// The button goes off first, then new files are processed before the titles are read. The grid
// needs a menu, a non-empty catalogue and at least one title for the selected theatre; if one of
// these is missing, the no-videos message appears with auto-hide and 20 seconds. With the feature
// off the method returns before it touches the button.
void MovieStreams::ShowMovieGrid() {
    Log("MovieStreams.ShowMovieGrid");
    if (!PlayerFeatureEnabled()) {
        Engine::Debug::LogWarning("MovieStreams.ShowMovieGrid called when feature not enabled?");
        return;
    }
    MovieButton::Enable(false);
    ProcessNewMovieFiles();
    MovieUI_Menu* menu = Menu();
    if (menu) menu->FindPlayer();
    const std::vector<std::string> titles = GetVideoTitlesForTheatre(SelectedTheatre());
    if (menu && currentMovies && !currentMovies->movies.empty() && !titles.empty()) {
        menu->ShowMovies(titles);
    } else {
        ShowErrorMessage(LocalString::Get(LocalizedStrings::Notifications_Error_NoVideos).value_or(std::string()), true, 20);
    }
}

Engine::Coroutine MovieStreams::ShowMovieGridAfterFade() {
    Log("MovieStreams.ShowMovieGridAfterFade_cr - waiting for screenfade before showing menu ");
    // A fade that starts during this half second and is still running at its end is waited for as
    // well, because isFading is first tested afterwards.
    auto settle = Engine::WaitForSecondsRealtime(0.5);
    co_await settle;
    // Existence is tested again on each pass, so a ScreenFade that goes away in mid-wait ends the
    // loop instead of being dereferenced.
    while (ScreenFade::exists() && ScreenFade::instance()->isFading()) {
        auto next = Engine::NextFrame();
        co_await next;
    }
    ShowMovieGrid();
}

void MovieStreams::DestroyMovieGrid() {
    Log("MovieStreams.DestroyMovieGrid");
    if (MovieUI_Menu* menu = Menu()) menu->DestroyMovieGrid();
}

// With DisableMenuButton set, ShowMovieMenuButton opens the grid again, so closing then amounts to
// rebuilding it.
void MovieStreams::CloseMenu() {
    Log("CloseMenu");
    DestroyMovieGrid();
    ShowMovieMenuButton();
}

// The two similar flags differ: MenuButtonDisabled suppresses everything here, while
// DisableMenuButton swaps the button for the grid itself.
void MovieStreams::ShowMovieMenuButton() {
    if (MenuButtonDisabled) return;
    Log("MovieStreams.ShowMovieMenuButton()");
    if (DisableMenuButton)
        ShowMovieGrid();
    else
        MovieButton::Enable(true);
}

// Leaves a hidden panel behind and fills playerControlsObject and playerControls;
// ShowVideoControls makes it visible later. If a panel exists already it is only hidden, and no
// second one is created.
Engine::Coroutine MovieStreams::AddVideoControls() {
    if (Engine::GameObject* existing = playerControlsObject.get()) {
        Engine::Debug::LogWarning("Called AddVideoControls when controls already exist");
        existing->SetActive(false);
        auto next = Engine::NextFrame();
        co_await next;
        co_return;
    }
    auto panelTemplate = Engine::Resources::Load<Engine::Template>(kPlaybackControlsTemplate);
    auto loaded = Engine::NextFrame();
    co_await loaded;
    if (!panelTemplate) {
        Engine::Debug::LogError(std::string("MovieStreams.AddVideoControls - no \"") + kPlaybackControlsTemplate +
                                "\" template");
        co_return;
    }
    // Without a system menu the parent is null, and the local pose set below is then not relative
    // to any menu.
    Engine::Transform* parent =
        MenuSources::exists() ? MenuSources::Transform() : nullptr;
    Engine::GameObject* panel = Engine::Instantiate(panelTemplate, parent);
    panel->SetActive(false);
    panel->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    panel->transform()->SetLocalRotation(Engine::Quaternion::identity);
    panel->SetName(kPlaybackControlsName);
    playerControlsObject = Engine::Ref<Engine::GameObject>(panel);
    playerControls = Engine::Ref<MovieUI_2DControls>(panel->GetComponentInChildren<MovieUI_2DControls>(true));
    panel->SetActive(false);
    auto settled = Engine::NextFrame();
    co_await settled;
}

// Returns null until AddVideoControls has built the panel; only a request to show is worth a
// warning then. Each show runs Init again, which disables the transport buttons, so EnableControls
// has to be called after this, and it does nothing while the panel is inactive.
MovieUI_2DControls* MovieStreams::ShowVideoControls(bool show) {
    Log(std::string("MovieStreams.ShowVideoControls ") + (show ? "True" : "False"));
    MovieUI_2DControls* controls = playerControls.get();
    if (!controls) {
        if (show) Engine::Debug::LogWarning("Tried to show controls, but they not created yet");
        return nullptr;
    }
    if (show) {
        // Set before the panel becomes visible, since the button handlers reach the player through
        // this reference.
        controls->Player = videoPlayer;
        controls->Init();
        if (MovieUI_Menu* menu = Menu()) menu->DestroyMovieGrid();
        ShowContentInfoScreen(false, nullptr);
    }
    if (Engine::GameObject* panel = playerControlsObject.get()) panel->SetActive(show);
    return controls;
}

// The panel is hidden at once, whenever the destruction itself takes effect. Clearing both
// references lets AddVideoControls build a new one.
void MovieStreams::DestroyVideoControls() {
    if (Engine::GameObject* panel = playerControlsObject.get()) {
        panel->SetActive(false);
        Engine::Object::Destroy(panel);
    }
    playerControlsObject.reset();
    playerControls.reset();
}

// A reason reported while there is no panel is dropped, not kept for a later one.
void MovieStreams::EnableBufferDisplay(MovieUI_2DControls::StatusReason reason) {
    if (MovieUI_2DControls* controls = playerControls.get()) controls->EnableBufferDisplay(reason);
}

void MovieStreams::DisableBufferDisplay(MovieUI_2DControls::StatusReason reason) {
    if (MovieUI_2DControls* controls = playerControls.get()) controls->DisableBufferDisplay(reason);
}

void MovieStreams::PrepareToLeaveScene() {
    Log("MovieStreams.PrepareToLeaveScene");
    leavingScene = true;
    MovieButton::Enable(false);
    // The player hears of the departure before DestroyAllScreens stops it.
    if (SceneVideoPlayer* player = videoPlayer.get()) player->PrepareToLeaveScene();
    DestroyAllScreens();
}

// The player is stopped while the controls and screens still exist. Dropping the template at the
// end means that the next content info screen has to load it again.
void MovieStreams::DestroyAllScreens() {
    if (SceneVideoPlayer* player = videoPlayer.get()) player->Stop();
    DestroyErrorScreen();
    DestroyMovieGrid();
    DestroyLoadingScreen();
    DestroyVideoControls();
    DestroyContentInfoScreen();
    FlushCachedImages();
    movieContentTemplate.reset();
}

// Only the image references go; the entries stay in currentMovies, so the catalogue need not be
// rebuilt.
void MovieStreams::FlushCachedImages() {
    if (!currentMovies) return;
    for (MovieEntry& entry : currentMovies->movies) {
        entry.cachedThumb.reset();
        entry.cachedImage.reset();
    }
}

void MovieStreams::HandleOnHostChanged(NetSession*, std::int32_t, std::int32_t, bool) {
    if (!MovieStreams::exists() || !PlayerFeatureEnabled() || !isInTheatre()) return;
    Log("MovieStreams.HandleOnHostChanged");
    MovieStreams* self = MovieStreams::instance();
    // Old status reasons are cleared before the panel is laid out for the new role.
    if (MovieUI_2DControls* controls = self->playerControls.get()) {
        controls->DisableBufferDisplay(MovieUI_2DControls::StatusReason::ClearAll);
        controls->HandleHostChange();
    }
}

// Counts the grid and the menu's content info only; the playback panel, loading screen and error
// popup do not make this true.
bool MovieStreams::UIActive() const {
    const MovieUI_Menu* menu = MovieUI_Menu::exists() ? MovieUI_Menu::instance() : nullptr;
    return menu && (menu->MovieGridVisible() || menu->ContentInfoVisible());
}

}  // namespace Zorvik
