#pragma once
// The screens of the drop-recording menu: four panels from JSON layouts (a
// shared panel with the step tips, an info text and Discard and Exit; the
// record menu; the position menu; the review menu), the values bound into
// them, the yes/no dialogs, the rename keyboard and the one-second pause
// after a discard. Buttons change the flow's state and call the recorder and
// the menu's playback. The record button works by holding it: gaining focus
// starts, losing focus stops.
//
// A sibling of ARRecordingDebugMenu on the menu's object. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/zBool.h"
#include "foundation/zColour.h"
#include "foundation/zSprite.h"
#include "foundation/zString.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Sprite;
class Template;
}  // namespace Engine

namespace Zorvik {

class ARRecordingDebugMenu;
class UIBase;
struct UIMessage;
enum class DialogButtons : int;

class ARDropRecordUI : public BaseComponent {
public:
    enum class SideTip : int { Invalid = -1, Record = 0, ProcessingRecording = 1, HasRecording = 2, Position = 3,
                               Review = 4, Playback = 5, Save = 6 };

    static constexpr const char* c_recordInfoMsg = "Hold Record button and talk for up to 15 seconds.";
    static constexpr const char* c_processingRecordingMsg = "Processing...";
    static constexpr const char* c_recordHasRecMsg =
        "Press Play to listen to current recording,\nClear to remove it\nPress OK once you're happy with your message";
    static constexpr const char* c_positionInfoMsg = "Tap an AR plane to pin your Skelda, then swipe rotate it!";
    static constexpr const char* c_reviewMsg = "Review your recording and press Save to place it!\n\nName: ";
    static constexpr const char* c_saveDialogMsg = "Save recording: '{0}'?";
    static constexpr const char* c_clearRecordingDialogMsg = "Clear recording: '{0}'?";
    static constexpr const char* c_discardDialogMsg = "Discard this Recording?";
    static constexpr const char* c_exitDialogMsg = "Exit and discard any changes?";
    static constexpr const char* c_sharedUI_ID = "AR_Shared_Menu";
    static constexpr const char* c_sharedUIPath = "AR/Layouts/RecordSharedUI";
    static constexpr const char* c_recordUI_ID = "AR_Record_Menu";
    static constexpr const char* c_recordUIPath = "AR/Layouts/RecordFaceMenu";
    static constexpr const char* c_positionUI_ID = "AR_Position_Menu";
    static constexpr const char* c_positionUIPath = "AR/Layouts/RecordPositionMenu";
    static constexpr const char* c_saveUI_ID = "AR_Review_Menu";
    static constexpr const char* c_saveUIPath = "AR/Layouts/RecordReviewMenu";
    static constexpr const char* c_infoBox = "InfoText";
    static constexpr const char* c_tipRecord = "TipRecord";
    static constexpr const char* c_tipPosition = "TipPosition";
    static constexpr const char* c_tipReview = "TipReview";
    static constexpr const char* c_tipSend = "TipSend";
    static constexpr const char* c_ExitID = "ExitButton";
    static constexpr const char* c_DiscardID = "DiscardButton";
    static constexpr const char* c_resetButtonID = "ResetButton";
    static constexpr const char* c_confirmPosButtonID = "ConfirmButton";
    static constexpr const char* c_recConfirmButtonID = "RecConfirmButton";
    static constexpr const char* c_recConfirmLabelID = "RecConfirmText";
    static constexpr const char* c_playbackButtonID = "PlaybackButton";
    static constexpr const char* c_clearButtonID = "ClearButton";
    static constexpr const char* c_renameButtonID = "RenameButton";
    static constexpr const char* c_saveButtonID = "SaveButton";
    static constexpr const char* c_reviewPlaybackButtonID = "PlaybackButton";
    // The rename keyboard counts characters up to this many.
    static constexpr int kMaxNameCount = 200;
    static constexpr double kDiscardPause_s = 1.0;

    ARDropRecordUI();

    // --- Scene data ---
    Engine::Ref<ARRecordingDebugMenu> m_menu;
    std::shared_ptr<Engine::Template> m_newUITemplate;
    std::shared_ptr<Engine::Sprite> m_recordSprite, m_recordActiveSprite, m_recordFinishedSprite, m_playbackSprite,
        m_stopSprite;
    std::shared_ptr<Engine::Sprite> m_resetSprite, m_confirmPosSprite, m_confirmSprite, m_clearSprite;
    std::string m_recordString = "Record";
    std::string m_recordActiveString = "Recording...";
    std::string m_recordFinishedString = "Confirm";

    // --- Bound values ---
    zSprite m_recordButtonSprite;
    zString m_recordButtonLabel;
    zSprite m_playbackButtonSprite;
    zString m_infoBoxString;
    zBool m_ConfirmPositionEnabled;
    zColour m_tip1Color, m_tip2Color, m_tip3Color, m_tip4Color;

    void createSharedUI();
    void createRecordingMenu();
    void createPositionMenu();
    void createReviewMenu();
    void closeRecordingMenu();
    void closePositionMenu();
    void closeReviewMenu();
    void closeSharedUI();
    void closeAll();
    void setTipState(SideTip tip, bool force);
    SideTip currentTip() const { return m_currentTip; }
    void notifyHasARDropPosition() { m_ConfirmPositionEnabled.value(true); }
    // The record button as at the start of a message, with the Record tip.
    void resetRecordButton();
    void setInfoBoxText(const std::string& text);

    // The panels' message handlers.
    void OnSharedMessage(UIMessage& message);
    void OnRecordMessage(UIMessage& message);
    void OnPositionMessage(UIMessage& message);
    void OnReviewMessage(UIMessage& message);

    // Button actions, as the panels' messages run them.
    void onRecordButtonPressed();
    void onRecordButtonReleased();
    void onPlaybackButton();
    void onReviewPlaybackButton();
    void onConfirmPosition();
    void onRename();
    void openRenameKeyboard();
    void showClearDialog();
    void showSaveDialog();
    void showDiscardDialog();
    void showExitDialog();
    // The dialogs' answers.
    void onClearAnswer(DialogButtons pressed);
    void onSaveAnswer(DialogButtons pressed);
    void onDiscardAnswer(DialogButtons pressed);
    void onExitAnswer(DialogButtons pressed);

    UIBase* SharedPanel() const;
    UIBase* RecordPanel() const;
    UIBase* PositionPanel() const;
    UIBase* ReviewPanel() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The layout text at the path: empty for an empty path (logged) or a missing resource.
    static std::string LayoutText(const std::string& path);
    UIBase* MakePanel(const std::string& id, const std::string& path, void (ARDropRecordUI::*handler)(UIMessage&));
    void ClosePanel(const Engine::Ref<UIBase>& panel);
    void ShowDialog(const std::string& message, void (ARDropRecordUI::*answer)(DialogButtons));
    std::string WithName(const char* text) const;
    Engine::Coroutine DiscardingPause();

    Engine::Ref<UIBase> m_sharedUI, m_recordUI, m_positionUI, m_saveUI;
    // The creation each panel field was made by: a pooled root serves
    // another UI once its close has run.
    std::uint64_t m_sharedGen = 0, m_recordGen = 0, m_positionGen = 0, m_saveGen = 0;
    // Closes the panel at once while it still serves the UI this made: its
    // bindings point into this component.
    static void CloseNowIfMine(const Engine::Ref<UIBase>& panel, std::uint64_t generation);
    static std::uint64_t GenerationOf(const Engine::Ref<UIBase>& panel);
    bool m_infoBoxBound = false;
    SideTip m_currentTip = SideTip::Invalid;
    std::shared_ptr<bool> m_alive;
};

}  // namespace Zorvik
