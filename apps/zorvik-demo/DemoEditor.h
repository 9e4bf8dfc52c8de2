#pragma once
// The demo's visit to the avatar editor: before Ben asks to join, Ada, a
// first-time editor, taps her menu ball, selects its Avatar bubble and the
// avatar level's edit bubble by their labels, and makes her first avatar: she answers the archetype help, presses an
// archetype by its picture and Continue by its tick, the gate's "use this
// avatar" row, the selfie message's OK, "READY" by its tick and, once the
// picture is taken, "OK", each found by what it draws and pressed as a tap
// selects a bubble. The milestones come from Ada's experience
// changes (into "Customisation" and back), from Ada's presence as Ben's app
// receives it over the relay (busy while she edits), from the editor's
// screens, from the backend stand-in (the uploaded picture, written to
// FILE) and, after the join, from Ben's copy of Ada's avatar. Then, still
// before the join, Ada opens the editor again (by the system menu's routine:
// her menu ball stays hidden after the first visit) as a returning user and
// changes her body type, skin, lip and hair colours and outfit, each bubble
// found by what it draws; Ben's copy must hold them.

#include <filesystem>
#include <string>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/GameObject.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace Zorvik {
class AvatarCustomizationMenu2;
class AvatarCustomizationScreenArchetypes;
class AvatarCustomizationScreenNewUserGate;
class DialogBox;
}  // namespace Zorvik

namespace ZorvikDemo {

// What the demo's users do in the editor and its dialogs, as the phone view
// does it (DemoNewcomer's first start walks the editor too). In the user's
// runtime.
namespace EditorTaps {

// The tick that Continue, save and "READY" draw.
inline constexpr const char* kTick = "AcceptIcon";

// The localised text.
std::string Text(Zorvik::LocalizedStrings id);
// The open dialog with that text.
Zorvik::DialogBox* DialogWithText(const std::string& text);
// The avatar editor, while it is up.
Zorvik::AvatarCustomizationMenu2* Editor();

// The grid's first shown bubble for which pick says yes.
template <class Pick>
Zorvik::BubbleNode2* GridBubble(Zorvik::Grid* grid, Pick pick) {
    if (!grid) return nullptr;
    for (Zorvik::BubbleNode2* b : grid->GetNodes())
        if (grid->IndexOf(b) >= 0 && b->gameObject()->activeInHierarchy() && pick(b)) return b;
    return nullptr;
}

// A first visit's archetype screen as a user takes it, by what the screen
// shows: the help's OK where it shows, the tile drawing the first archetype's
// picture, then Continue by its tick; while a bubble draws off the screen the
// phone turns to it. True once Continue was pressed, with the chosen picture in icon.
bool ChooseFirstArchetypeOnScreen(Zorvik::AvatarCustomizationScreenArchetypes* screen, std::string& icon);
// What a bubble draws, by which a step finds it: an icon's sprite, a text
// (its title), or for a bubble that shows neither, its place (Under).
struct Drawn {
    enum class By { Icon, Text, Place } by;
    std::string what;
    // The editor draws the bubble below a fingertip's size on the phone (the
    // option's 35-point tools): pressed once it draws on the screen.
    bool small = false;
};
// Presses the bubble that draws `drawn` once it draws where its user presses
// it (UserInput::PressOnScreen: wholly on the screen at a fingertip's size);
// until then, or while it draws off the screen, the head (the phone) turns to
// it. True once pressed.
bool PressDrawn(const Drawn& drawn);
// The new user gate's "use this avatar" row, once shown.
Zorvik::BubbleNode2* UseThisAvatarRow(Zorvik::AvatarCustomizationScreenNewUserGate* gate);

}  // namespace EditorTaps

class DemoEditor {
public:
    // Without this much time left the visit is not started.
    static constexpr double kNeeded_s = 30.0;
    // No editor this long after the routine was asked: it refused.
    static constexpr double kRefused_s = 5.0;
    // Time the menu may take to open and offer its AVATAR bubble.
    static constexpr double kMenu_s = 10.0;

    // picture: where the uploaded profile picture is written (none when empty).
    DemoEditor(DemoUser& editor, DemoUser& watcher, Milestones& milestones, ZorvikTest::BackendStandIn& backend,
               std::filesystem::path picture);

    // The milestones of the visit, before the join's.
    static void AddMilestones(Milestones& milestones);
    // Starts the editor as a first-time editor (before Begin).
    static void Prepare(DemoUser& editor);

    // Only the first visit, the profile picture taken (--selfie's run).
    void FirstVisitOnly() { m_firstVisitOnly = true; }

    // One round of the demo's loop; true once the visit is over (or was
    // never started), when the join may go ahead. Goes on watching for the
    // upload and Ben's copy of the new look after that.
    bool Step(double left_s);

private:
    // The first visit, then a second as a returning user: "EDIT_CURRENT",
    // "BODY", one body type step, a skin colour on the wheel, the lips'
    // colour bubble and a colour on its wheel, save and the selfie's OK.
    enum class Phase {
        Waiting, Opening, Choosing, Gate, Message, Ready, Picture, Leaving,
        Again, Entry, Options, BodyType, BodyStep, BodySaveType, SkinScroll, SkinOpen, SkinPick, SkinConfirm, LipsScroll, LipsOpen, LipsColor,
        LipsPick, LipsConfirm, LipsSave, HairScroll, HairOpen, HairColor, HairPick, HairConfirm, HairSave, BodySave, OutfitRandom, OutfitWarn,
        OptionsSave, Selfie, SelfieMessage, SelfieReady,
        SelfieOK, LeavingAgain, Done
    };
    void ObserveExperience();
    void ObserveBusy();
    void ObserveUpload();
    void ObserveNewLook();
    void ObserveNewBody();
    void ObserveNewLips();
    void ObserveNewOutfit();
    bool SecondVisit(double now_s);
    // Ada's menu by its ball, its AVATAR bubble and the avatar level's edit
    // bubble, one step a round; true once the edit bubble was selected.
    bool OpenFromMenu();

    DemoUser& m_editor;
    DemoUser& m_watcher;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    std::filesystem::path m_picture;
    Phase m_phase = Phase::Waiting;
    std::string m_experience;
    std::string m_picture_id;
    bool m_written = false;
    bool m_firstVisitOnly = false;
    double m_asked_s = -1;
    double m_chosen_s = -1;
    int m_body_type = -1;
    int m_skin = -1;
    // The lip colour code Ada chose (its two characters), once chosen.
    std::string m_lip_code;
    std::string m_hair_code;
    bool m_saved_again = false;
    UserInput::MenuBall m_ball;
    bool m_avatarLevel = false;
    bool m_selected = false;
    int m_rounds = 0;
    // The step the demo last saw and for how many rounds.
    Phase m_said_phase = Phase::Waiting;
    int m_phase_rounds = 0;
};

}  // namespace ZorvikDemo
