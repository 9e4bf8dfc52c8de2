/*
 * Runs the playback panel of a theatre: transport buttons, volume slider, time and title texts, a
 * status line and the fading of all this. Init binds the buttons and puts the panel into a waiting
 * state; EnableControls then sets buttonsActive, and until that happens player state changes have
 * no effect on the buttons. After that Update polls the player each frame, turns a change of pause
 * into StateChange and feeds the progress bar. Button presses go the other way, to Player, which
 * the owner has to set. Host and guest get different layouts, chosen by asking the session for the
 * role.
 */
#include "media/MovieUI_2DControls.h"

#include <cmath>
#include <cstdio>

#include "audio/ZorvikMixer.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "media/MovieHudsMagicWindowSwitch.h"
#include "media/SceneVideoPlayer.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/GazeInputModule.h"
#include "ui/panes/VRSlider.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "platform/ui/RichTextBase.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieUI_2DControls, "Zorvik.MovieUI_2DControls");

namespace Zorvik {

using Engine::Debug::Log;

namespace {

void Show(Engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Asked afresh at each use, because the host can change while the panel is up.
bool IsHost() { return ExperienceSession::GetIsHost(); }

// The object or one of its parents is `ancestor`.
bool IsUnder(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
    // Null on either side counts as no match, so an unassigned background is simply not hit. The
    // walk begins at the object's own transform, so the object counts as under itself.
    if (!object || !ancestor) return false;
    for (const Engine::Transform* t = object->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

}  // namespace

// Each key equals its member's name. A field can remain unfilled, so the methods below test these
// references before using them.
void MovieUI_2DControls::RegisterFields(Engine::ComponentFields<MovieUI_2DControls>& f) {
    f.Add("VolumeControls", &MovieUI_2DControls::VolumeControls);
    f.Add("m_VolumeNodeUI", &MovieUI_2DControls::m_VolumeNodeUI);
    f.Add("m_videoSliderParent", &MovieUI_2DControls::m_videoSliderParent);
    f.Add("sliderbar", &MovieUI_2DControls::sliderbar);
    f.Add("mainCanvasGroup", &MovieUI_2DControls::mainCanvasGroup);
    f.Add("NoFade", &MovieUI_2DControls::NoFade);
    f.Add("Button_Rew", &MovieUI_2DControls::Button_Rew);
    f.Add("Button_Play", &MovieUI_2DControls::Button_Play);
    f.Add("Button_Pause", &MovieUI_2DControls::Button_Pause);
    f.Add("Button_Fwd", &MovieUI_2DControls::Button_Fwd);
    f.Add("Button_Stop", &MovieUI_2DControls::Button_Stop);
    f.Add("Button_Retry", &MovieUI_2DControls::Button_Retry);
    f.Add("Button_Volume", &MovieUI_2DControls::Button_Volume);
    f.Add("Button_Volume_Close", &MovieUI_2DControls::Button_Volume_Close);
    f.Add("currentTimeText", &MovieUI_2DControls::currentTimeText);
    f.Add("totalTimeText", &MovieUI_2DControls::totalTimeText);
    f.Add("titleText", &MovieUI_2DControls::titleText);
    f.Add("bufferedText", &MovieUI_2DControls::bufferedText);
    f.Add("captionText", &MovieUI_2DControls::captionText);
    f.Add("bufferingDisplay", &MovieUI_2DControls::bufferingDisplay);
    f.Add("bufferingBG", &MovieUI_2DControls::bufferingBG);
    f.Add("controlsGroup", &MovieUI_2DControls::controlsGroup);
    f.Add("errorControls", &MovieUI_2DControls::errorControls);
    f.Add("mainControls", &MovieUI_2DControls::mainControls);
    f.Add("BGforHost", &MovieUI_2DControls::BGforHost);
    f.Add("BGforGuest", &MovieUI_2DControls::BGforGuest);
    f.Add("controlsMaterial", &MovieUI_2DControls::controlsMaterial);
    f.Add("hudswitch", &MovieUI_2DControls::hudswitch);
}

// NaN and infinity count as zero. Fractions are cut off and there is no hours part: 125.9 gives
// 02:05 and 3725 gives 62:05.
std::string MovieUI_2DControls::FormatTime(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    const long long whole = static_cast<long long>(seconds);
    const long long minutes = whole / 60;
    const long long rest = static_cast<long long>(std::fmod(seconds, 60.0));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, rest);
    return text;
}

// Speed is alpha per second, negative to fade out: 0.5 over a 0.02 s frame adds 0.01. The result
// is not clamped.
Engine::Color MovieUI_2DControls::SetAlpha(Engine::Color colour, float speed) {
    colour.a += speed * static_cast<float>(Engine::Time::deltaTime());
    return colour;
}

// Without a material the panel counts as fully opaque, so the tests for a value other than 1 do
// not start a restore.
float MovieUI_2DControls::MaterialAlpha() const { return controlsMaterial ? controlsMaterial->color().a : 1.0f; }

void MovieUI_2DControls::SetMaterialAlpha(float alpha) {
    if (!controlsMaterial) return;
    Engine::Color c = controlsMaterial->color();
    c.a = alpha;
    controlsMaterial->SetColor(c);
}

// Passes true so that colliders on inactive children are switched too; otherwise they could come
// back in the wrong state.
void MovieUI_2DControls::SetMainCollidersEnabled(bool on) {
    if (!mainControls) return;
    for (Engine::Collider* collider : mainControls->GetComponentsInChildren<Engine::Collider>(true))
        collider->enabled = on;
}

void MovieUI_2DControls::ResetMaterials() {
    SetMaterialAlpha(1);
    Interactable = true;
}

void MovieUI_2DControls::ResetFade() {
    // Holds after HideControls has set the alpha to 0, so this branch undoes that call. In the
    // ordinary case Interactable is left alone, which keeps a press between Init and
    // EnableControls from unlocking the buttons.
    if (MaterialAlpha() != 1.0f) {
        SetMaterialAlpha(1);
        Interactable = true;
        SetMainCollidersEnabled(true);
    }
    canvasAlpha = 1;
    canvasTimeout = kPanelHoldTime_s;
    if (mainCanvasGroup) mainCanvasGroup->alpha = canvasAlpha;
}

// Restarts the hold time; once it has run out, Update takes one second to fade the title and then
// deactivates it.
void MovieUI_2DControls::ResetTitleFade() {
    titleAlpha = 1;
    titleTimeout = kTitleHoldTime_s;
    if (titleText) {
        titleText->gameObject()->SetActive(true);
        titleText->color = Engine::Color(1, 1, 1, 1);
    }
}

// The bubble and the Selectable beside it keep separate states, so both are set to stay in step.
void MovieUI_2DControls::SetButtonActive(BubbleNode2* bubble, bool active) {
    if (!bubble) return;
    bubble->SetSelectable(active);
    if (auto* button = bubble->gameObject()->GetComponent<Engine::Selectable>()) button->SetInteractable(active);
}

void MovieUI_2DControls::SetForHostOrGuest() {
    const bool host = IsHost();
    Show(BGforHost.get(), host);
    Show(BGforGuest.get(), !host);
    Show(controlsGroup.get(), host);
    // Assumes a running movie. Callers correct this where needed: Init swaps back to Play, and
    // HandleHostChange applies the real pause state.
    if (host) {
        if (Button_Play) Button_Play->gameObject()->SetActive(false);
        if (Button_Pause) Button_Pause->gameObject()->SetActive(true);
    }
}

void MovieUI_2DControls::Start() {
    OnProgress(0);
    Interactable = true;
    SeekJumpTime = DEFAULT_SEEK_JUMP_TIME;
    ResetFade();
    // Runs last and leaves Interactable false, so the transport buttons wait for EnableControls.
    Init();
}

// Runs from Start and again on each ShowVideoControls(true), so it has to bring a used panel back
// to its waiting state. The title survives, since m_Title is not cleared.
void MovieUI_2DControls::Init() {
    Log("MovieUI_2DControls.Init");
    if (captionText) captionText->text.clear();
    SeekJumpTime = DEFAULT_SEEK_JUMP_TIME;
    // Stops the state handling and the polling in Update until EnableControls is called.
    buttonsActive = false;
    if (titleText) titleText->text = Engine::RichTextBase::EscapeRichText(m_Title);
    if (sliderbar) sliderbar->SetValueWithoutNotify(0);
    Show(errorControls.get(), false);
    Show(mainControls.get(), true);

    SetForHostOrGuest();

    // The handlers hold this reference and test it on each press, so a press that arrives after
    // the panel is gone does nothing.
    Engine::Ref<MovieUI_2DControls> self(this);
    const auto bind = [&](BubbleNode2* bubble, void (MovieUI_2DControls::*action)(), bool selectable) {
        if (!bubble) return;
        bubble->InitSimple([self, action](BubbleNode2*) {
            if (self) (self.get()->*action)();
        });
        // False leaves the current state as it is; Rewind, Play, Pause and Forward are set
        // explicitly below, while Retry keeps what it had.
        if (selectable) SetButtonActive(bubble, true);
    };
    bind(Button_Volume.get(), &MovieUI_2DControls::OnVolume, true);
    bind(Button_Volume_Close.get(), &MovieUI_2DControls::OnVolume, true);
    bind(Button_Stop.get(), &MovieUI_2DControls::OnStop, true);
    bind(Button_Play.get(), &MovieUI_2DControls::OnPlay, false);
    bind(Button_Pause.get(), &MovieUI_2DControls::OnPause, false);
    bind(Button_Rew.get(), &MovieUI_2DControls::OnRewind, false);
    bind(Button_Fwd.get(), &MovieUI_2DControls::OnForward, false);
    bind(Button_Retry.get(), &MovieUI_2DControls::OnRetry, false);

    // Ready for a start: only Stop acts until the player enables the rest.
    if (Button_Play) Button_Play->gameObject()->SetActive(true);
    if (Button_Pause) Button_Pause->gameObject()->SetActive(false);
    SetButtonActive(Button_Rew.get(), false);
    SetButtonActive(Button_Play.get(), false);
    SetButtonActive(Button_Pause.get(), false);
    SetButtonActive(Button_Fwd.get(), false);
    SetButtonActive(Button_Stop.get(), true);
    OnProgress(0);

    ResetFade();
    ResetTitleFade();

    if (captionText) {
        captionText->gameObject()->SetActive(false);
        captionText->text.clear();
    }
    if (currentTimeText) currentTimeText->text = "00:00";
    if (totalTimeText) totalTimeText->text = "00:00";
    OnProgress(0);
    DisableBufferDisplay(StatusReason::ClearAll);
    // Has to come after ResetFade, which turns this on when it undoes HideControls. While it is
    // false, Play, Pause and the seeks are ignored; Stop, Volume and Retry do not test it.
    Interactable = false;
    if (hudswitch) hudswitch->SetViewMode();
}

// Has no effect while the panel or a parent is inactive, and buttonsActive then stays false, so
// show the panel first. Pause is displayed instead of Play because the movie is taken to be
// running.
void MovieUI_2DControls::EnableControls() {
    if (!gameObject()->activeInHierarchy()) return;
    Log("MovieUI_2DControls.EnableControls");
    SetButtonActive(Button_Rew.get(), true);
    SetButtonActive(Button_Play.get(), true);
    SetButtonActive(Button_Pause.get(), true);
    SetButtonActive(Button_Fwd.get(), true);
    buttonsActive = true;
    Interactable = true;
    if (Button_Play) Button_Play->gameObject()->SetActive(false);
    if (Button_Pause) Button_Pause->gameObject()->SetActive(true);
}

// --- buttons ---

void MovieUI_2DControls::OnPlay() {
    // Comes before the Interactable test, so a press that arrives while the panel is hidden both
    // restores it and acts. The pause and seek handlers follow the same order.
    ResetFade();
    if (Interactable && Player) Player->Play();
}

void MovieUI_2DControls::OnPause() {
    ResetFade();
    if (Interactable && Player) Player->Pause();
}

void MovieUI_2DControls::OnRewind() {
    ResetFade();
    if (Interactable && Player) Player->SeekOffset(-SeekJumpTime);
}

void MovieUI_2DControls::OnForward() {
    ResetFade();
    if (Interactable && Player) Player->SeekOffset(SeekJumpTime);
}

void MovieUI_2DControls::OnStop() {
    ResetFade();
    // Not tied to Interactable, so a movie can be stopped while it is still loading, before
    // EnableControls.
    if (Player) Player->Stop();
}

void MovieUI_2DControls::OnVolume() {
    ResetFade();
    // Toggles on real visibility; a missing VolumeControls counts as closed.
    ShowVolume(!(VolumeControls && VolumeControls->activeInHierarchy()));
}

void MovieUI_2DControls::OnRetry() {
    ResetFade();
    Show(errorControls.get(), false);
    // Only the host's main controls are hidden on an error, so only the host gets them back here.
    if (IsHost()) Show(mainControls.get(), true);
    // Starts the same movie again by name; with no name known the press only clears the error
    // controls.
    if (Player && Player->MovieName()) Player->PlayMovie(*Player->MovieName(), SceneVideoPlayer::ControlStyle::None);
}

void MovieUI_2DControls::ShowVolume(bool shown) {
    // The slider is built on first opening and kept, so the mixer's volume is read as its starting
    // value just that once. Without a mixer the default volume is used.
    if (shown && !m_videoSlider && m_VolumeNodeUI) {
        initialVidvol = ZorvikMixer::exists() ? ZorvikMixer::instance()->GetVideoVolume() : ZorvikMixer::defaultVideoVolume;
        Engine::Ref<MovieUI_2DControls> self(this);
        VRSlider* slider = m_VolumeNodeUI->CreateSlider(
            "Video Volume", initialVidvol,
            [self](VRSlider*, float value, bool final) {
                // Each movement restarts the hold time, so the panel does not fade under the
                // user's hand.
                if (self) self->ResetFade();
                if (ZorvikMixer::exists()) ZorvikMixer::instance()->SetVideoVolume(value, final);
            },
            true, false, 0, 100);
        if (slider) {
            m_videoSlider = Engine::Ref<VRSlider>(slider);
            if (m_videoSliderParent) {
                Engine::Transform* t = slider->transform();
                t->SetParent(m_videoSliderParent->transform(), false);
                t->SetLocalPosition(Engine::Vector3(0, 0, 0));
                t->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
                t->SetLocalRotation(Engine::Quaternion::identity);
            }
        }
    }
    // The icon keeps the pressed colour for as long as the volume controls are open.
    if (Button_Volume && Button_Volume->iconBG) {
        if (auto* button = Button_Volume->gameObject()->GetComponent<Engine::Selectable>())
            Button_Volume->iconBG->color = shown ? button->colors().pressedColor : button->colors().normalColor;
    }
    Show(VolumeControls.get(), shown);
}

// --- status ---

void MovieUI_2DControls::ShowStatus(const std::string& status) {
    Log("MovieUI_2DControls.EnableBufferDisplay " + status);
    // Also serves as a flag: while it has a value, Update does not fade the panel and StateChange
    // keeps the status text visible. Update copies it into the text every frame, so a text written
    // only to bufferedText would not last.
    buffferReason = status;
    if (bufferedText) {
        bufferedText->text = status;
        bufferedText->gameObject()->SetActive(true);
    }
    ResetFade();
}

void MovieUI_2DControls::HideStatus() {
    Log("MovieUI_2DControls.DisableBufferDisplay " + buffferReason.value_or(std::string()));
    buffferReason.reset();
    if (bufferedText) {
        bufferedText->gameObject()->SetActive(false);
        bufferedText->text.clear();
    }
}

// Each reason's number is its bit in CurrentStatusReasons, so several can be pending at once and
// setting one twice changes nothing. Numbers outside the enum's range are ignored. ClearAll is a
// command, not a stored reason.
void MovieUI_2DControls::EnableBufferDisplay(StatusReason reason) {
    const int bit = static_cast<int>(reason);
    if (bit < 0 || bit >= static_cast<int>(StatusReason::MaxReasons)) return;
    if (reason == StatusReason::ClearAll) {
        DisableBufferDisplay(StatusReason::ClearAll);
        return;
    }
    CurrentStatusReasons |= 1u << bit;
    // Of several reasons the lowest-numbered one shows.
    for (int i = 0; i < static_cast<int>(StatusReason::MaxReasons); ++i)
        if (CurrentStatusReasons & (1u << i)) {
            ShowStatus(statusReasonString[i]);
            return;
        }
}

// Ends one reason and falls back to the next pending one. With reasons 2 and 5 set the mask is 36
// and reason 2 shows; removing 2 leaves 32, so 5 shows. The line is hidden only when the mask
// reaches 0.
void MovieUI_2DControls::DisableBufferDisplay(StatusReason reason) {
    const int bit = static_cast<int>(reason);
    if (bit < 0 || bit >= static_cast<int>(StatusReason::MaxReasons)) return;
    if (reason == StatusReason::ClearAll) {
        CurrentStatusReasons = 0;
        HideStatus();
        return;
    }
    CurrentStatusReasons &= ~(1u << bit);
    for (int i = 0; i < static_cast<int>(StatusReason::MaxReasons); ++i)
        if (CurrentStatusReasons & (1u << i)) {
            ShowStatus(statusReasonString[i]);
            return;
        }
    HideStatus();
}

// The text versions bypass CurrentStatusReasons: the text lasts until the next status call
// replaces or hides it, and pending reasons stay set. Hiding ignores its argument.
void MovieUI_2DControls::EnableBufferDisplay(const std::string& status) { ShowStatus(status); }
void MovieUI_2DControls::DisableBufferDisplay(const std::string&) { HideStatus(); }

// --- texts ---

void MovieUI_2DControls::setTitle(const std::string& movieTitle) {
    // Kept so that a title set before Init is still there when Init fills the text. Escaping makes
    // markup characters in a movie's name appear as plain text.
    m_Title = movieTitle;
    if (titleText) titleText->text = Engine::RichTextBase::EscapeRichText(movieTitle);
}

void MovieUI_2DControls::setDuration(float seconds, bool live) {
    // Stored for live streams too, although their total shows a word instead of a time; OnProgress
    // works out the elapsed time from it.
    totalDuration = seconds;
    if (totalTimeText)
        totalTimeText->text = live ? LocalString::Get(LocalizedStrings::Content_Video_Live).value_or("Live")
                                   : FormatTime(seconds);
    OnProgress(0);
}

void MovieUI_2DControls::OnCaptionChanged(bool, const std::string& caption) {
    if (!captionText) return;
    captionText->text = Engine::RichTextBase::EscapeRichText(caption);
    captionText->gameObject()->SetActive(false);
}

// NaN keeps the last position; other values are clamped to 0 to 1. A fraction of 0.25 with a
// duration of 600 s shows 02:30. The bar is moved without notifying, so this update is not taken
// for a drag by the user.
void MovieUI_2DControls::OnProgress(float fraction) {
    if (std::isnan(fraction)) return;
    if (fraction < 0) fraction = 0;
    if (fraction > 1) fraction = 1;
    if (sliderbar) sliderbar->SetValueWithoutNotify(fraction);
    if (currentTimeText) currentTimeText->text = FormatTime(static_cast<double>(fraction) * totalDuration);
}

// Colliders go off along with the alpha, so invisible buttons cannot be hit. ResetFade or the
// check in Update brings everything back.
void MovieUI_2DControls::HideControls() {
    SetMaterialAlpha(0);
    Interactable = false;
    SetMainCollidersEnabled(false);
    if (captionText) captionText->text.clear();
}

// --- state ---

void MovieUI_2DControls::SetButtonsForState(PlayerState state) {
    if (!buttonsActive) return;
    Log(std::string("MovieUI_2DControls.SetButtonsForState ") + PlayerStateName(state));
    // Guests have no transport buttons on show, so their states are left alone.
    if (!IsHost()) return;
    // Decides what can be pressed, while HandleStateChange decides what is visible. Paused allows
    // Play and seeking, Playing allows Pause and seeking, Buffering only Pause; Stop stays
    // available in every state.
    SetButtonActive(Button_Play.get(), state == PlayerState::Unknown || state == PlayerState::Paused);
    SetButtonActive(Button_Pause.get(), state == PlayerState::Playing || state == PlayerState::Buffering);
    const bool seekable = state == PlayerState::Paused || state == PlayerState::Playing;
    SetButtonActive(Button_Rew.get(), seekable);
    SetButtonActive(Button_Fwd.get(), seekable);
    SetButtonActive(Button_Stop.get(), true);
}

void MovieUI_2DControls::HandleStateChange(PlayerState state) {
    if (!buttonsActive) return;
    Log(std::string("MovieUI_2DControls: HandleStateChange(") + PlayerStateName(state) + ")");
    const bool host = IsHost();
    // Everyone sees the error controls, but only the host's main controls make way for them;
    // OnRetry reverses this.
    if (state == PlayerState::Error) {
        ResetTitleFade();
        Show(errorControls.get(), true);
        if (host) Show(mainControls.get(), false);
    }
    // A finished movie is treated like a paused one: the host sees Play again. States without a
    // branch, such as Buffering, leave the visible button as it was.
    if (state == PlayerState::Paused || state == PlayerState::Done) {
        ResetTitleFade();
        if (host) {
            if (Button_Play) Button_Play->gameObject()->SetActive(true);
            if (Button_Pause) Button_Pause->gameObject()->SetActive(false);
        }
    } else if (state == PlayerState::Playing) {
        ResetTitleFade();
        if (host) {
            if (Button_Play) Button_Play->gameObject()->SetActive(false);
            if (Button_Pause) Button_Pause->gameObject()->SetActive(true);
        }
    }
}

void MovieUI_2DControls::StateChange(PlayerState oldState, PlayerState newState) {
    if (bufferedText) {
        const bool showing = newState == PlayerState::Buffering || buffferReason.has_value();
        bufferedText->gameObject()->SetActive(showing);
        Show(bufferingBG.get(), showing && !Interactable);
    }
    // A repeated state does not restart the title fade or swap buttons, but the pressable set is
    // still refreshed below.
    if (oldState != newState) HandleStateChange(newState);
    SetButtonsForState(newState);
}

void MovieUI_2DControls::HandleHostChange() {
    if (!Player) return;
    // Lays out the new role first, with Pause on show. The calls below then correct it: for a new
    // host of a paused movie they bring up Play. HandleStateChange is called directly because only
    // the role has changed, not the player's state, and StateChange would skip an unchanged state.
    SetForHostOrGuest();
    const PlayerState state = Player->IsPaused() ? PlayerState::Paused : PlayerState::Playing;
    SetButtonsForState(state);
    HandleStateChange(state);
    ResetTitleFade();
}

// --- each frame ---

void MovieUI_2DControls::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());

    // Title fade.
    if (titleText && titleText->gameObject()->activeSelf()) {
        // Holds the title first, then lowers its alpha by 1 per second. The colour is floored at
        // 0, and deactivating the title skips this block until ResetTitleFade.
        if (titleTimeout > 0) {
            titleTimeout -= dt;
        } else {
            titleAlpha -= dt;
            titleText->color = Engine::Color(1, 1, 1, titleAlpha > 0 ? titleAlpha : 0);
            if (titleAlpha <= 0) titleText->gameObject()->SetActive(false);
        }
    }

    // Panel fade; a status never fades.
    if (!NoFade && !buffferReason) {
        if (GazeInputModule::exists()) {
            Engine::GameObject* looked = GazeInputModule::instance()->lookingAt();
            const Engine::GameObject* volumeParent =
                (m_VolumeNodeUI && m_VolumeNodeUI->transform()->parent())
                    ? m_VolumeNodeUI->transform()->parent()->gameObject()
                    : nullptr;
            // Looking at either background or at the volume area restarts the hold before it is
            // counted down, so the panel does not fade while being looked at.
            if (looked && (IsUnder(looked, BGforHost.get()) || IsUnder(looked, BGforGuest.get()) ||
                           IsUnder(looked, volumeParent)))
                ResetFade();
        }
        // Fading starts only after the hold time and stops once the alpha has dropped below
        // kFadedAlpha, so the last step can end slightly under that limit.
        if (canvasTimeout > 0) {
            canvasTimeout -= dt;
        } else if (canvasAlpha >= kFadedAlpha) {
            canvasAlpha -= kFadeRate_per_s * dt;
            if (mainCanvasGroup) mainCanvasGroup->alpha = canvasAlpha;
        }
    }

    // Looking straight at the panel brings it back.
    if (!ZorvikDynamicReality::isMagicWindow() && mainControls) {
        if (Engine::Camera* camera = Engine::Camera::main()) {
            const Engine::Vector3 from = camera->transform()->position();
            const Engine::Vector3 to = mainControls->transform()->position() - from;
            // The length test avoids normalising a zero vector when camera and panel coincide. The
            // dot product of two unit vectors is the cosine of the angle between them, so a larger
            // kLookAtDot means a narrower cone; 0.5, for instance, would be 60 degrees.
            if (to.magnitude() > 1e-6f && Engine::Vector3::Dot(camera->transform()->forward(), to.normalized()) > kLookAtDot)
                ResetFade();
        }
    }

    if (bufferedText && bufferedText->gameObject()->activeSelf()) {
        // Scaled by the frame time, so the spinner turns at the same speed at any frame rate.
        if (bufferingDisplay) bufferingDisplay->transform()->Rotate(Engine::Vector3(0, 0, -_spinSpeed * dt));
        bufferedText->text = buffferReason.value_or("??");
    }

    SceneVideoPlayer* player = Player.get();
    // Undoes HideControls when no movie is playing or the main controls are off, as after an error
    // on the host, but not while buffering. The alpha test keeps this from repeating each frame.
    if (player && (!player->IsPlayingMovie() || !(mainControls && mainControls->activeSelf())) &&
        !player->IsBuffering() && MaterialAlpha() != 1.0f) {
        SetMaterialAlpha(1);
        Interactable = true;
        SetMainCollidersEnabled(true);
    }

    if (!buttonsActive || !player) return;

    const bool paused = player->IsPaused();
    // Acts on the change only: pause readings of false, true, true give a single StateChange, on
    // the second frame. Polling also catches pauses that did not come from these buttons.
    if (paused && !WasPaused) {
        Log("MovieUI_2DControls.Update - Paused");
        StateChange(PlayerState::Playing, PlayerState::Paused);
    } else if (!paused && WasPaused) {
        Log("MovieUI_2DControls.Update - Unpaused");
        StateChange(PlayerState::Paused, PlayerState::Playing);
    }
    // Updated after both comparisons; doing it earlier would hide the change from them.
    WasPaused = paused;

    const float length = player->GetMediaLength();
    // A length of 0 is skipped, which avoids a division by zero and keeps the bar where it was. At
    // 30 s of 120 s the fraction is 0.25.
    if (length > 0) OnProgress(player->Position() / length);
}

// HideControls writes its alpha into controlsMaterial itself, so the material is made opaque again
// before the application ends.
void MovieUI_2DControls::OnApplicationQuit() { ResetMaterials(); }

}  // namespace Zorvik
