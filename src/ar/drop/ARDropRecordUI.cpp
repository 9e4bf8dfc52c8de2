/*
 * Builds the drop-recording screens and turns their button messages into state changes on
 * ARRecordingDebugMenu, whose current state most button methods check before acting. The create
 * methods make panels from layouts and bind elements to value fields held here, so later code
 * changes the screen by setting a value. A message runs from the panel through MakePanel's
 * callback to a handler and on to a button method, which may open a yes/no dialog whose answer
 * does the work. Awake has to run before panels are made, because it creates the flag the
 * callbacks test before using this component.
 */
#include "ar/drop/ARDropRecordUI.h"

#include <exception>

#include "ar/drop/ARDropRecorder.h"
#include "ar/drop/ARRecordingDebugMenu.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIInterface.h"
#include "ui/json/UIMessage.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARDropRecordUI, "Zorvik.ARDropRecordUI",
                          Engine::Field("m_menu", &Zorvik::ARDropRecordUI::m_menu),
                          Engine::Field("m_newUITemplate", &Zorvik::ARDropRecordUI::m_newUITemplate),
                          Engine::Field("m_recordSprite", &Zorvik::ARDropRecordUI::m_recordSprite),
                          Engine::Field("m_recordActiveSprite", &Zorvik::ARDropRecordUI::m_recordActiveSprite),
                          Engine::Field("m_recordFinishedSprite", &Zorvik::ARDropRecordUI::m_recordFinishedSprite),
                          Engine::Field("m_playbackSprite", &Zorvik::ARDropRecordUI::m_playbackSprite),
                          Engine::Field("m_stopSprite", &Zorvik::ARDropRecordUI::m_stopSprite),
                          Engine::Field("m_resetSprite", &Zorvik::ARDropRecordUI::m_resetSprite),
                          Engine::Field("m_confirmPosSprite", &Zorvik::ARDropRecordUI::m_confirmPosSprite),
                          Engine::Field("m_confirmSprite", &Zorvik::ARDropRecordUI::m_confirmSprite),
                          Engine::Field("m_clearSprite", &Zorvik::ARDropRecordUI::m_clearSprite),
                          Engine::Field("m_recordString", &Zorvik::ARDropRecordUI::m_recordString),
                          Engine::Field("m_recordActiveString", &Zorvik::ARDropRecordUI::m_recordActiveString),
                          Engine::Field("m_recordFinishedString", &Zorvik::ARDropRecordUI::m_recordFinishedString));

namespace Zorvik {

namespace {
using State = ARRecordingDebugMenu::RecordingState;
// In the step tips cyan marks the current step, green the steps already done and white those still
// to come.
const Engine::Color kCyan(0, 1, 1, 1);
const Engine::Color kGreen(0, 1, 0, 1);
const Engine::Color kWhite(1, 1, 1, 1);
}  // namespace

ARDropRecordUI::ARDropRecordUI()
    : m_tip1Color(kWhite), m_tip2Color(kWhite), m_tip3Color(kWhite), m_tip4Color(kWhite) {}

void ARDropRecordUI::Awake() {
    // Panel, keyboard and dialog callbacks hold this flag weakly and do nothing once it is false
    // or gone. A callback made before this line would hold an empty pointer and never run.
    m_alive = std::make_shared<bool>(true);
    if (!m_newUITemplate) {
        Engine::Debug::LogError("ARRec - The UI template is missing: the drop screens stop");
        SetEnabled(false);
        return;
    }
    if (!m_menu) m_menu = Engine::Ref<ARRecordingDebugMenu>(gameObject()->GetComponent<ARRecordingDebugMenu>());
    if (!m_menu) {
        Engine::Debug::LogError("ARRec script missing, stopping...");
        SetEnabled(false);
        return;
    }
    // Starting values, set before a panel binds to them.
    m_recordButtonSprite.value(m_recordSprite);
    m_recordButtonLabel.value(std::string("Record"));
    m_playbackButtonSprite.value(m_playbackSprite);
    // Stays false until notifyHasARDropPosition reports that the drop has a position.
    m_ConfirmPositionEnabled.value(false);
    m_infoBoxString.value(std::string());
}

void ARDropRecordUI::Start() {
    // A UI root is made only when none exists yet, so an interface already in the scene is used as
    // it is.
    if (UIInterface::exists() || !m_newUITemplate) return;
    Engine::GameObject* ui = Engine::Instantiate(m_newUITemplate);
    if (!ui) return;
    // Without a head camera the root stays unparented, and the local position below then counts
    // from the world origin.
    Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr;
    if (camera) ui->transform()->SetParent(camera->transform(), false);
    // The distance in front of the camera grows with the multiplier: at 1 it is 0.25 units, at 4
    // it is 1 unit.
    ui->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0.25f * ARRecordingDebugMenu::MagicCameraMultiplier()));
    ui->transform()->SetLocalRotation(Engine::Quaternion::identity);
    // Layout units become thousandths of the parent's units: an element 200 wide measures 0.2.
    ui->transform()->SetLocalScale(Engine::Vector3(0.001f, 0.001f, 0.001f));
}

void ARDropRecordUI::OnDestroy() {
    // Lowered first, so a callback set off by the closes below, or one that comes between here and
    // the destructor, no longer reaches this component.
    if (m_alive) *m_alive = false;
    // The panels' bindings point into this component: they close now, not
    // at their next update.
    CloseNowIfMine(m_saveUI, m_saveGen);
    CloseNowIfMine(m_recordUI, m_recordGen);
    CloseNowIfMine(m_positionUI, m_positionGen);
    CloseNowIfMine(m_sharedUI, m_sharedGen);
}

// Gives 0 when there is no panel. Creators store the result right after making a panel, while the
// root is sure to serve their own UI.
std::uint64_t ARDropRecordUI::GenerationOf(const Engine::Ref<UIBase>& panel) {
    const UIBase* ui = panel.get();
    return ui ? ui->generation() : 0;
}

void ARDropRecordUI::CloseNowIfMine(const Engine::Ref<UIBase>& panel, std::uint64_t generation) {
    // The reference alone doesn't prove ownership. If this component made generation 5 and the
    // pooled root now serves generation 6, the numbers differ and the other UI is left open.
    if (UIBase* ui = panel.get(); ui && ui->generation() == generation) ui->AbortCreate();
}

// ---------------------------------------------------------------- panels

std::string ARDropRecordUI::LayoutText(const std::string& path) {
    if (path.empty()) {
        // A load with an empty path would load every resource.
        Engine::Debug::LogError("ARRec - A drop screen's layout path is empty");
        return {};
    }
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    // A missing resource gives an empty text, which MakePanel still passes on to Create.
    return text ? text->text() : std::string();
}

UIBase* ARDropRecordUI::MakePanel(const std::string& id, const std::string& path,
                                  void (ARDropRecordUI::*handler)(UIMessage&)) {
    // Null here, after an exception or for a UI that isn't a UIBase; the creators test for it
    // before they bind anything.
    if (!UIInterface::exists()) return nullptr;
    const std::string text = LayoutText(path);
    // Held weakly so that the panel's callback doesn't keep the flag alive after this component
    // has gone.
    std::weak_ptr<bool> alive = m_alive;
    try {
        iUIBase* ui = UIInterface::instance()->Create(id, text, [this, alive, handler](UIMessage& m) {
            if (const auto a = alive.lock(); a && *a) (this->*handler)(m);
        });
        return dynamic_cast<UIBase*>(ui);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("ARRec - The drop screen " + id + " could not be made: " + e.what());
        return nullptr;
    }
}

void ARDropRecordUI::ClosePanel(const Engine::Ref<UIBase>& panel) {
    // The ordinary close goes through the interface, unlike CloseNowIfMine, which ends the panel
    // at once for OnDestroy.
    if (UIBase* ui = panel.get(); ui && UIInterface::exists()) UIInterface::instance()->Close(ui);
}

UIBase* ARDropRecordUI::SharedPanel() const { return m_sharedUI.get(); }
UIBase* ARDropRecordUI::RecordPanel() const { return m_recordUI.get(); }
UIBase* ARDropRecordUI::PositionPanel() const { return m_positionUI.get(); }
UIBase* ARDropRecordUI::ReviewPanel() const { return m_saveUI.get(); }

void ARDropRecordUI::createSharedUI() {
    // A second call while the panel lives does nothing; the other three creators make a panel on
    // each call.
    if (m_sharedUI) return;
    m_sharedUI = Engine::Ref<UIBase>(MakePanel(c_sharedUI_ID, c_sharedUIPath, &ARDropRecordUI::OnSharedMessage));
    m_sharedGen = GenerationOf(m_sharedUI);
    UIBase* ui = m_sharedUI.get();
    if (ui) UIInterface::instance()->SetAlwaysOnTop(ui);
    if (!ui) {
        Engine::Debug::LogError("Cannot bind UI tips to null UI! Ignnoring..");
        return;
    }
    // Binding hands over pointers to members, so setTipState can recolour the tips without looking
    // the elements up again.
    ui->Bind(c_tipRecord, &m_tip1Color);
    ui->Bind(c_tipPosition, &m_tip2Color);
    ui->Bind(c_tipReview, &m_tip3Color);
    ui->Bind(c_tipSend, &m_tip4Color);
}

void ARDropRecordUI::createRecordingMenu() {
    m_recordUI = Engine::Ref<UIBase>(MakePanel(c_recordUI_ID, c_recordUIPath, &ARDropRecordUI::OnRecordMessage));
    m_recordGen = GenerationOf(m_recordUI);
    if (UIBase* ui = m_recordUI.get()) {
        ui->Bind(c_recConfirmButtonID, &m_recordButtonSprite);
        ui->Bind(c_recConfirmLabelID, &m_recordButtonLabel);
        ui->Bind(c_playbackButtonID, &m_playbackButtonSprite);
    }
}

void ARDropRecordUI::createPositionMenu() {
    m_positionUI = Engine::Ref<UIBase>(MakePanel(c_positionUI_ID, c_positionUIPath, &ARDropRecordUI::OnPositionMessage));
    m_positionGen = GenerationOf(m_positionUI);
    if (UIBase* ui = m_positionUI.get()) ui->Bind(c_confirmPosButtonID, &m_ConfirmPositionEnabled);
}

// Making the review panel also opens the rename keyboard, so the menu goes to Renaming first and
// reaches Review when the keyboard reports back.
void ARDropRecordUI::createReviewMenu() {
    m_saveUI = Engine::Ref<UIBase>(MakePanel(c_saveUI_ID, c_saveUIPath, &ARDropRecordUI::OnReviewMessage));
    m_saveGen = GenerationOf(m_saveUI);
    // The same value drives the playback button of the record panel, so one change of sprite
    // serves both.
    if (UIBase* ui = m_saveUI.get()) ui->Bind(c_reviewPlaybackButtonID, &m_playbackButtonSprite);
    openRenameKeyboard();
}

void ARDropRecordUI::closeRecordingMenu() { ClosePanel(m_recordUI); }
void ARDropRecordUI::closePositionMenu() { ClosePanel(m_positionUI); }
void ARDropRecordUI::closeReviewMenu() { ClosePanel(m_saveUI); }
void ARDropRecordUI::closeSharedUI() { ClosePanel(m_sharedUI); }

void ARDropRecordUI::closeAll() {
    closeReviewMenu();
    closeRecordingMenu();
    closePositionMenu();
    closeSharedUI();
}

// ---------------------------------------------------------------- messages

void ARDropRecordUI::OnSharedMessage(UIMessage& m) {
    if (m.message != Messages::ButtonSelect) return;
    if (m.elementID == c_DiscardID)
        showDiscardDialog();
    else if (m.elementID == c_ExitID)
        showExitDialog();
}

void ARDropRecordUI::OnRecordMessage(UIMessage& m) {
    // Hold-to-record needs both edges of the press, which is why this button listens to focus. The
    // return keeps its other messages, ButtonSelect included, from the code below.
    if (m.elementID == c_recConfirmButtonID) {
        if (m.message == Messages::GainFocus) onRecordButtonPressed();
        if (m.message == Messages::LoseFocus) onRecordButtonReleased();
        return;
    }
    if (m.message != Messages::ButtonSelect) return;
    if (m.elementID == c_playbackButtonID)
        onPlaybackButton();
    else if (m.elementID == c_clearButtonID)
        showClearDialog();
}

void ARDropRecordUI::OnPositionMessage(UIMessage& m) {
    // Only a completed press counts; other messages of the position panel are ignored.
    if (m.message == Messages::ButtonSelect && m.elementID == c_confirmPosButtonID) onConfirmPosition();
}

void ARDropRecordUI::OnReviewMessage(UIMessage& m) {
    if (m.message != Messages::ButtonSelect) return;
    if (m.elementID == c_reviewPlaybackButtonID)
        onReviewPlaybackButton();
    else if (m.elementID == c_renameButtonID)
        onRename();
    else if (m.elementID == c_saveButtonID)
        showSaveDialog();
}

// ---------------------------------------------------------------- buttons

void ARDropRecordUI::onRecordButtonPressed() {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (!menu) return;
    // One button with two meanings: while waiting it starts a recording, and once there is one it
    // confirms it by moving on to FinishedRecording.
    switch (menu->CurrentState()) {
        case State::PlayingBackRecording:
            menu->StopPlayback();
            // Set after StopPlayback, so that FinishedRecording stands whatever state the stop
            // left behind.
            menu->CurrentState(State::FinishedRecording);
            break;
        case State::HasRecording: menu->CurrentState(State::FinishedRecording); break;
        case State::WaitingForRecording:
            if (ARDropRecorder* recorder = menu->Recorder()) recorder->startRecording();
            menu->CurrentState(State::IsRecording);
            m_recordButtonSprite.value(m_recordActiveSprite);
            m_recordButtonLabel.value(m_recordActiveString);
            break;
        // A press in other states, for example during processing, has no effect.
        default: break;
    }
}

void ARDropRecordUI::onRecordButtonReleased() {
    ARRecordingDebugMenu* menu = m_menu.get();
    // The release after a confirming press also lands here. The state is then no longer
    // IsRecording, so nothing is stopped twice.
    if (!menu || menu->CurrentState() != State::IsRecording) return;
    // State and tip change before the recorder stops. If stopRecording moves the state on within
    // the call, its result isn't overwritten with ProcessingRecording.
    menu->CurrentState(State::ProcessingRecording);
    setTipState(SideTip::ProcessingRecording, false);
    if (ARDropRecorder* recorder = menu->Recorder()) recorder->stopRecording();
}

void ARDropRecordUI::resetRecordButton() {
    // Set directly because setTipState returns early without a shared panel, and the button has to
    // be reset in that case too.
    m_recordButtonSprite.value(m_recordSprite);
    m_recordButtonLabel.value(m_recordString);
    // Forced, since Record may already be the current tip and an unforced call would then skip the
    // refresh.
    setTipState(SideTip::Record, true);
}

void ARDropRecordUI::onPlaybackButton() {
    Engine::Debug::Log("ARRec - playback button");
    ARRecordingDebugMenu* menu = m_menu.get();
    if (!menu) return;
    // Works as a toggle on the record screen, between HasRecording and PlayingBackRecording; in
    // other states the press is ignored.
    if (menu->CurrentState() == State::HasRecording)
        menu->StartPlayback();
    else if (menu->CurrentState() == State::PlayingBackRecording)
        menu->StopPlayback();
}

void ARDropRecordUI::onReviewPlaybackButton() {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (!menu) return;
    // The review screen has its own pair of states, Review and FullPlayback, but uses the same two
    // menu calls.
    if (menu->CurrentState() == State::Review)
        menu->StartPlayback();
    else if (menu->CurrentState() == State::FullPlayback)
        menu->StopPlayback();
}

void ARDropRecordUI::onConfirmPosition() {
    ARRecordingDebugMenu* menu = m_menu.get();
    // Accepted only while adjusting, so a second press finds FinishedARPosition and does nothing.
    if (menu && menu->CurrentState() == State::AdjustingARPosition) menu->CurrentState(State::FinishedARPosition);
}

void ARDropRecordUI::onRename() {
    ARRecordingDebugMenu* menu = m_menu.get();
    // Playback ends before openRenameKeyboard sets Renaming; the other way round, StopPlayback
    // would run in the wrong state.
    if (menu && menu->CurrentState() == State::FullPlayback) menu->StopPlayback();
    openRenameKeyboard();
}

void ARDropRecordUI::openRenameKeyboard() {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (!menu) return;
    menu->CurrentState(State::Renaming);
    std::weak_ptr<bool> alive = m_alive;
    // Two callbacks follow: the first receives the typed text, the second takes none and leaves
    // the name alone. Both lead back to Review.
    FlatKeyboard* keyboard = FlatKeyboard::ShowKeyboard(
        "Name:", menu->RecordingName,
        [this, alive](const std::string& typed) {
            // The keyboard may answer after this component or its menu has gone, so both are
            // checked before use.
            const auto a = alive.lock();
            if (!a || !*a || !m_menu) return;
            // Stored before the tip is set, because the Review text is put together from
            // RecordingName.
            m_menu->RecordingName = typed;
            m_menu->CurrentState(State::Review);
            // Forced because a second rename finds Review already current; without it the info
            // text would go on showing the old name.
            setTipState(SideTip::Review, true);
        },
        [this, alive] {
            const auto a = alive.lock();
            if (!a || !*a || !m_menu) return;
            m_menu->CurrentState(State::Review);
        },
        Engine::TouchScreenKeyboardType::Default, 0, std::nullopt);
    // The counter settings belong to the text window, so they can be made only after the keyboard
    // is shown, and only if it has a window.
    if (KeyboardTextWindow* window = keyboard ? keyboard->m_currentTextWindow.get() : nullptr) {
        window->m_showCount = true;
        window->m_maxCount = kMaxNameCount;
    }
}

// ---------------------------------------------------------------- dialogs

std::string ARDropRecordUI::WithName(const char* text) const {
    std::string message = text;
    const std::string name = m_menu ? m_menu->RecordingName : std::string();
    // The 3 is the length of the placeholder. With the name Hello, "Save recording: '{0}'?"
    // becomes "Save recording: 'Hello'?". Only the first placeholder is replaced, so a name that
    // itself contains "{0}" is not expanded again. A text without one comes back unchanged.
    if (const std::size_t at = message.find("{0}"); at != std::string::npos) message.replace(at, 3, name);
    return message;
}

// The answer is a member function, called with the pressed button once the user decides. Without
// an interface no dialog opens and the answer never runs, so the action is simply not taken.
void ARDropRecordUI::ShowDialog(const std::string& message, void (ARDropRecordUI::*answer)(DialogButtons)) {
    if (!UIInterface::exists()) return;
    DialogBoxParams params;
    params.WithButtons(DialogButtons::yesNo);
    std::weak_ptr<bool> alive = m_alive;
    params.WithButtonAction([this, alive, answer](DialogButtons pressed) {
        if (const auto a = alive.lock(); a && *a) (this->*answer)(pressed);
    });
    params.Message = message;
    UIInterface::instance()->Dialog(params);
}

void ARDropRecordUI::showClearDialog() { ShowDialog(WithName(c_clearRecordingDialogMsg), &ARDropRecordUI::onClearAnswer); }
void ARDropRecordUI::showSaveDialog() { ShowDialog(WithName(c_saveDialogMsg), &ARDropRecordUI::onSaveAnswer); }
void ARDropRecordUI::showDiscardDialog() { ShowDialog(c_discardDialogMsg, &ARDropRecordUI::onDiscardAnswer); }
void ARDropRecordUI::showExitDialog() { ShowDialog(c_exitDialogMsg, &ARDropRecordUI::onExitAnswer); }

void ARDropRecordUI::onClearAnswer(DialogButtons pressed) {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (pressed != DialogButtons::yes || !menu) return;
    // Playback stops before the recording is cleared, and the state is then read afresh: clearing
    // goes on only if the menu is now in HasRecording.
    if (menu->CurrentState() == State::PlayingBackRecording) menu->StopPlayback();
    if (menu->CurrentState() != State::HasRecording) return;
    if (ARDropRecorder* recorder = menu->Recorder()) recorder->clearRecording();
    menu->CurrentState(State::WaitingForRecording);
    m_recordButtonSprite.value(m_recordSprite);
    m_recordButtonLabel.value(m_recordString);
}

void ARDropRecordUI::onSaveAnswer(DialogButtons pressed) {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (pressed != DialogButtons::yes || !menu) return;
    // Set before the save starts, so a state that saveCurrentRecording sets itself is not
    // overwritten.
    menu->CurrentState(State::Saving);
    menu->saveCurrentRecording();
    setTipState(SideTip::Save, false);
}

void ARDropRecordUI::onDiscardAnswer(DialogButtons pressed) {
    ARRecordingDebugMenu* menu = m_menu.get();
    if (pressed != DialogButtons::yes || !menu) return;
    // Playback has to end before the recorder clears the data.
    if (menu->isPlayingBackRecording()) menu->StopPlayback();
    // Discarding lasts through the pause; DiscardingPause, started at the end, moves the menu on
    // to Default.
    menu->CurrentState(State::Discarding);
    if (ARDropRecorder* recorder = menu->Recorder()) recorder->clearRecording();
    menu->moveAvatarToCamera(menu->PreviewAvatar());
    StartCoroutine(DiscardingPause());
}

void ARDropRecordUI::onExitAnswer(DialogButtons pressed) {
    ARRecordingDebugMenu* menu = m_menu.get();
    // Only the state changes here; the recording and the panels are not touched.
    if (pressed == DialogButtons::yes && menu) menu->CurrentState(State::Exiting);
}

Engine::Coroutine ARDropRecordUI::DiscardingPause() {
    co_await Engine::WaitForSeconds(kDiscardPause_s);
    // The menu is fetched again after the wait, since it may have gone in the meantime.
    if (ARRecordingDebugMenu* menu = m_menu.get()) menu->CurrentState(State::Default);
    setTipState(SideTip::Record, false);
}

// ---------------------------------------------------------------- tips and info

void ARDropRecordUI::setInfoBoxText(const std::string& text) {
    UIBase* shared = m_sharedUI.get();
    // The info text is bound on first use. If the bind fails, the flag stays false and the next
    // text tries again.
    if (shared && !m_infoBoxBound) m_infoBoxBound = shared->Bind(c_infoBox, &m_infoBoxString);
    // Set even without a shared panel, so the value is ready when the element is bound.
    m_infoBoxString.value(text);
}

void ARDropRecordUI::setTipState(SideTip tip, bool force) {
    // Without a shared panel even a forced call does nothing. The current tip is then left
    // unchanged, so the same tip isn't taken for a repeat once the panel exists.
    if ((tip == m_currentTip && !force) || !m_sharedUI) return;
    m_currentTip = tip;
    // The arguments follow the order of the steps: record, position, review, send.
    const auto tips = [this](const Engine::Color& a, const Engine::Color& b, const Engine::Color& c,
                             const Engine::Color& d) {
        m_tip1Color.value(a);
        m_tip2Color.value(b);
        m_tip3Color.value(c);
        m_tip4Color.value(d);
    };
    const auto recordButton = [this](const std::shared_ptr<Engine::Sprite>& sprite, const std::string& label) {
        m_recordButtonSprite.value(sprite);
        m_recordButtonLabel.value(label);
    };
    switch (tip) {
        case SideTip::Record:
            setInfoBoxText(c_recordInfoMsg);
            tips(kCyan, kWhite, kWhite, kWhite);
            recordButton(m_recordSprite, m_recordString);
            break;
        // Processing and HasRecording still belong to the first step, so they change the text and
        // the button but leave the colours alone.
        case SideTip::ProcessingRecording:
            setInfoBoxText(c_processingRecordingMsg);
            recordButton(m_recordFinishedSprite, m_recordFinishedString);
            break;
        case SideTip::HasRecording:
            setInfoBoxText(c_recordHasRecMsg);
            recordButton(m_recordFinishedSprite, m_recordFinishedString);
            m_playbackButtonSprite.value(m_playbackSprite);
            break;
        case SideTip::Position:
            setInfoBoxText(c_positionInfoMsg);
            tips(kGreen, kCyan, kWhite, kWhite);
            break;
        case SideTip::Review:
            // The name goes after the "Name: " that ends the message; it is read now, so a later
            // rename shows only after another call.
            setInfoBoxText(std::string(c_reviewMsg) + (m_menu ? m_menu->RecordingName : std::string()));
            tips(kGreen, kGreen, kCyan, kWhite);
            m_playbackButtonSprite.value(m_playbackSprite);
            break;
        // Changes only the playback button to its stop sprite. As the current tip is now Playback,
        // a later HasRecording or Review call gets through even unforced and puts the play sprite
        // back.
        case SideTip::Playback: m_playbackButtonSprite.value(m_stopSprite); break;
        case SideTip::Save: tips(kGreen, kGreen, kGreen, kCyan); break;
        // Reached with Invalid: no step is marked, and text and buttons stay as they are.
        default: tips(kWhite, kWhite, kWhite, kWhite); break;
    }
}

}  // namespace Zorvik
