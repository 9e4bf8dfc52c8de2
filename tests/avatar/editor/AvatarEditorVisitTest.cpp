// A visit to the avatar editor in a signed-in app with its local avatar:
// the system menu's edit-avatar routine instantiates the shipped editor
// template, which loads the shipped "Customisation" room, and the user
// leaves by the device back button and the exit question, or by the finish.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "backend/Profile.h"
#include "foundation/LocalizedStrings.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"
#include "support/StockLook.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/Reticule.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/Notifications.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;

namespace {

// The default shirt is the look both avatars start from. Callers that want a changed look pass
// another shirt string, so the edited and unedited looks differ in that one argument.
std::string Look(const std::string& shirt = "RD!RD!RD") { return ZorvikTest::StockLook(1, "Zorvik", shirt); }
const std::string kEdited = Look("R/!R/!R/");

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Null while no editor exists. exists() is asked before instance(), so the polling loops can call
// this before the editor opens and after it closes.
AvatarCustomizationMenu2* Menu() {
    return AvatarCustomizationMenu2::exists() ? AvatarCustomizationMenu2::instance() : nullptr;
}
// Null both without a menu and before the menu has set its first screen, so waiting for a non-null
// result covers both stages of the opening.
AvatarCustomizationScreen* Screen() { return Menu() ? Menu()->m_current_screen.get() : nullptr; }
// The clothes of the avatar the user wears in the world. The editor's working copy is a different
// object, reached through Menu()->m_editable_avatar; the tests compare the two to tell a pending
// edit from an applied one.
ChangeClothes* Live() {
    NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance();
    return local ? local->gameObject()->GetComponentInChildren<ChangeClothes>(true) : nullptr;
}
// The look as the live avatar writes it back, or an empty string without a live avatar. Compare it
// with another read-back, not with the text that was handed to setDefinition.
std::string LiveLook() { return Live() ? Live()->getDefinition() : std::string(); }

// The steps of a visit, in the order a test calls them: AddAda builds the app, Open brings up the
// first screen, AnswerQuestion presses a dialog button, TakeSelfie follows a finish that changed
// the look, and Closed waits for the controller to go. The helpers poll through Run and touch
// engine objects inside Do.
class AvatarEditorVisit : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& AddAda() {
        SessionAppOptions o;
        o.voice = true;
        // Kept in a named string because the span below borrows its bytes and needs data() and
        // size() from the same object while Encode reads them.
        const std::string text = Look();
        // The profile carries the look as Base64 of its text. The avatar_2 entry makes this a
        // returning user, which is why the tests expect the editor to start on EntryPoint instead
        // of the archetype screen.
        o.profile = {{"avatar2Spec", Engine::Base64::Encode(std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))},
                     {"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        // No catalogue: the pooled live avatar wakes before anything this
        // build adds, so the editable copy would resolve colour sets the
        // live one never got, and every look would read as a change.
        o.build = [] {
            ZorvikLoopback::LoopbackApp::AddCameraRig();
            auto* reticule = Engine::GameObject::Create("Reticule");
            // The editor swaps the current room for its own and back again. The reticule has to
            // outlive both loads, since a test compares its depth before the visit with its depth
            // afterwards.
            Engine::Object::DontDestroyOnLoad(reticule);
            reticule->AddComponent<Reticule>();
        };
        return AddApp("Ada", std::move(o));
    }

    // The system menu's routine, until the first screen is current and settled.
    void Open(SessionApp& a) {
        a.Do([] {
            SystemMenu::OpenAvatarEditor();
            return 0;
        });
        // Screen() is tested first because it also proves that Menu() is not null before
        // ChangingScreens is read. A fatal failure here returns from Open alone, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop their own test.
        ASSERT_TRUE(Run([&] {
            return a.Do([] { return Screen() && !Menu()->ChangingScreens && AvatarCustomizationMenu2::IsEditingAvatar(); });
        })) << "the editor never showed a screen";
        // The back button is swallowed for a moment after the controls change.
        Run([] { return false; }, 40);
    }

    // The exit or finish question: its text, then the button pressed as a tap does.
    std::string AnswerQuestion(SessionApp& a, DialogButtons button) {
        // Stays empty when no dialog appears, so the caller's comparison with the expected text
        // fails too. The wait uses EXPECT because a gtest ASSERT cannot be used in a function that
        // returns a value.
        std::string text;
        EXPECT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::LastDialog() != nullptr; }); })) << "no question";
        a.Do([&] {
            DialogBox* d = ZorvikTest::LastDialog();
            // Copied before the press, since pressing a button can close the dialog the text
            // belongs to.
            text = d ? d->text() : "";
            EXPECT_TRUE(ZorvikTest::PressDialog(d, button));
            return 0;
        });
        return text;
    }

    // The selfie after a finish: its message's OK, READY, then OK once the picture is taken.
    void TakeSelfie(SessionApp& a) {
        const std::string message = Text(LocalizedStrings::Onboarding_AvatarSelfie);
        // Waits for this particular message instead of the latest dialog, so the finish question
        // that was just answered cannot be mistaken for it.
        ASSERT_TRUE(Run([&] { return a.Do([&] { return ZorvikTest::DialogWithText(message) != nullptr; }); }))
            << "no selfie message";
        a.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(message), DialogButtons::OK); });
        // The order matters: READY is pressed before OK is looked for, because the OK bubble
        // belongs to the picture that READY starts. The long limit of 1200 leaves time for the
        // picture.
        for (const char* name : {"READY", "OK"}) {
            ASSERT_TRUE(Run([&] { return a.Do([&] { return Engine::GameObject::Find(name) != nullptr; }); }, 1200))
                << "no " << name << " bubble";
            a.Do([&] {
                // Found again by name because the wait above hands back only a yes or no, not the
                // object.
                auto* bubble = Engine::GameObject::Find(name)->GetComponent<BubbleNode2>();
                EXPECT_TRUE(bubble);
                if (bubble) bubble->OnSelect(SupportedControls::ScreenTouch);
                return 0;
            });
        }
    }

    // True as soon as the controller is gone. Other parts of the editor may still be on their way
    // out then, so tests that look for leftovers, or open the editor again, wait a further 130
    // steps.
    bool Closed(SessionApp& a) {
        return Run([&] { return a.Do([] { return !AvatarCustomizationMenu2::exists(); }); }, 1200);
    }
};

TEST_F(AvatarEditorVisit, TheMenuRoutineOpensTheEditorOverItsRoomAndTheExitPutsEverythingBack) {
    SessionApp& a = AddAda();
    ASSERT_TRUE(AllOnline());
    const std::string start = a.Do([] { return ExperienceLibrary::instance()->currentExperienceID; });
    std::size_t depthBefore = 0;
    float reticuleBefore = 0;
    // Taken before the editor opens, as are the menu, back stack and reticule values below. The
    // checks after the exit compare against these readings where the expected value depends on the
    // app's own state.
    const std::string initial = a.Do([] { return LiveLook(); });
    bool hiddenBefore = false, allowedBefore = false;
    a.Do([&] {
        hiddenBefore = SystemMenu::IsHidden();
        allowedBefore = SystemMenu::AllowMenuBall();
        depthBefore = BackAndClose::instance()->depth();
        reticuleBefore = Reticule::instance()->DefaultDepth();
        return 0;
    });

    // Each frame of the opening: the room's load ends only once the controls exist.
    a.Do([] {
        SystemMenu::OpenAvatarEditor();
        return 0;
    });
    // Sticky on purpose: it is set inside the polling condition, so a single step with the room
    // loaded and the controls absent is remembered even if the controls arrive one step later. A
    // check after the wait would miss that gap.
    bool loadEndedWithoutControls = false;
    ASSERT_TRUE(Run([&] {
        return a.Do([&] {
            ExperienceLibrary* library = ExperienceLibrary::instance();
            if (library->currentExperienceID == "Customisation" && !library->IsLoading() &&
                !AvatarCustomizationControls::s_open_instance())
                loadEndedWithoutControls = true;
            return Screen() != nullptr && !Menu()->ChangingScreens;
        });
    })) << "the editor never showed a screen";
    EXPECT_FALSE(loadEndedWithoutControls);
    // The state the editor holds while it is open. The block after the exit checks that most of it
    // is undone, for example the near plane going from 0.1 back to 0.125.
    a.Do([&] {
        EXPECT_TRUE(AvatarCustomizationMenu2::IsEditingAvatar());
        EXPECT_EQ(Screen()->gameObject()->name(), "EntryPoint") << "a returning user starts on the entry screen";
        EXPECT_EQ(ExperienceLibrary::instance()->currentExperienceID, "Customisation");
        EXPECT_TRUE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::EditAvatar));
        EXPECT_TRUE(SystemMenu::IsHidden());
        EXPECT_TRUE(Notifications::instance()->NotificationsPaused());
        EXPECT_FLOAT_EQ(Head::instance()->MonoCamera()->nearClipPlane, 0.1f);
        EXPECT_FLOAT_EQ(Reticule::instance()->DefaultDepth(), 2.0f);
        EXPECT_EQ(NetBehaviourAvatar::localInstance()->cameraMode(), NetBehaviourAvatar::CameraMode::AvatarEdit);
        EXPECT_TRUE(Screen()->m_back_bubble) << "the entry screen carries the back bubble";
        return 0;
    });
    // This test opens the editor without Open(), to watch the load, so it has to sit out the
    // swallowed back button itself. The condition is never true, so Run uses up its whole limit.
    Run([] { return false; }, 40);

    // The device back button asks the exit question; yes leaves.
    a.Do([] {
        // True means the press was consumed, not that a question was shown; a press ignored during
        // a transition returns true as well. The question is therefore checked separately.
        EXPECT_TRUE(BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch));
        return 0;
    });
    // Nothing was edited, so the plain exit question is expected and not the one that warns of
    // changes.
    EXPECT_EQ(AnswerQuestion(a, DialogButtons::yes), Text(LocalizedStrings::AvatarCust_2_0_Msg_Exit_Cust));
    ASSERT_TRUE(Closed(a)) << "the controller is still there";
    a.Do([&] {
        EXPECT_FALSE(AvatarCustomizationMenu2::IsEditingAvatar());
        EXPECT_EQ(ExperienceLibrary::instance()->currentExperienceID, ExperienceLibrary::defaultExperienceID());
        EXPECT_FLOAT_EQ(Head::instance()->MonoCamera()->nearClipPlane, 0.125f);
        EXPECT_FLOAT_EQ(Reticule::instance()->DefaultDepth(), reticuleBefore);
        EXPECT_EQ(NetBehaviourAvatar::localInstance()->cameraMode(), NetBehaviourAvatar::CameraMode::FirstPerson);
        EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::EditAvatar));
        EXPECT_EQ(BackAndClose::instance()->depth(), depthBefore) << "the editor's back entry is popped";
        EXPECT_EQ(LiveLook(), initial);
        return 0;
    });
    // Two seconds later nothing of the editor is left, and the routine has shown the ball.
    Run([] { return false; }, 130);
    a.Do([&] {
        // The ball comes back where this world allows it at all (without
        // the reality switch an AR-enabled account is never allowed it).
        if (allowedBefore) {
            EXPECT_FALSE(SystemMenu::IsHidden());
        } else {
            EXPECT_FALSE(hiddenBefore);
        }
        // The search includes inactive objects, so a layer that was merely switched off instead of
        // destroyed still fails. The "(Clone)" names are those of instantiated templates.
        for (const char* name : {AvatarCustomizationMenu2::kOnAvatarLayerName, AvatarCustomizationMenu2::kPopupLayerName,
                                 "AvatarCustomisationControls(Clone)", "AvatarCustomisationMenu2(Clone)"})
            EXPECT_EQ(Engine::GameObject::FindIncludingInactive(name), nullptr) << name;
        EXPECT_EQ(AvatarCustomizationControls::s_open_instance(), nullptr);
        return 0;
    });
    // A teardown step that timed out can still leave the right end state behind, so the log is
    // searched as well as the objects.
    for (const std::string& line : a.h.Messages()) {
        EXPECT_EQ(line.find("did not finish in time"), std::string::npos) << line;
        EXPECT_EQ(line.find("Missing singleton"), std::string::npos) << line;
    }
    (void)start;
}

// One visit per row: what was edited where, the answer, and what follows.
TEST_F(AvatarEditorVisit, ExitAndFinishDecisions) {
    enum class Flow { Exit, Finish };
    // The first fields set up a visit, the answer drives it, and the rest are what must follow.
    // topEdit is an edit still pending on the working copy; childSave is one already put onto the
    // live avatar.
    struct Row {
        const char* name;
        Flow flow;
        bool topEdit;    // the editable avatar differs from the live one
        bool childSave;  // an edit saved on a child screen first
        bool firstTime;
        DialogButtons answer;
        LocalizedStrings text;
        bool liveEditedAfter;
        bool selfie;  // the finish goes on to the selfie (the profile gets the look)
        bool closes;
    };
    // The child-save rows are the subtle ones. After such a save the working copy and the live
    // avatar agree, yet leaving still warns of changes and puts the live look back to the initial
    // one. Finishing then asks the plain question, as nothing is pending, but still goes on to the
    // selfie because the look differs from the one at the start. Finishing with nothing edited
    // closes without a selfie.
    const std::vector<Row> rows = {
        {"exit with a top edit, yes", Flow::Exit, true, false, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Exit_Changes, false, false, true},
        {"exit after a child save, yes", Flow::Exit, false, true, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Exit_Changes, false, false, true},
        {"exit with nothing, yes", Flow::Exit, false, false, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Exit_Cust, false, false, true},
        {"exit with a top edit, no", Flow::Exit, true, false, false, DialogButtons::no,
         LocalizedStrings::AvatarCust_2_0_Msg_Exit_Changes, false, false, false},
        {"finish with a top edit, yes", Flow::Finish, true, false, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust_Changes, true, true, true},
        {"finish after a child save, yes", Flow::Finish, false, true, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust, true, true, true},
        {"finish with nothing, yes", Flow::Finish, false, false, false, DialogButtons::yes,
         LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust, false, false, true},
        {"finish with a top edit, no", Flow::Finish, true, false, false, DialogButtons::no,
         LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust_Changes, false, false, false},
    };
    // One app serves all the rows, so a row must begin from a reset look and end with the editor
    // closed, or it would disturb the next one.
    SessionApp& a = AddAda();
    ASSERT_TRUE(AllOnline());
    // The looks as the avatar writes them back.
    std::string initial, edited_def;
    // Both looks are put on the live avatar and read back, because the text it writes need not
    // match the text it was given. The unedited look goes on last, so the avatar ends up wearing
    // it.
    a.Do([&] {
        Live()->setDefinition(kEdited, SetDefinitionType::WithRejig, true);
        edited_def = LiveLook();
        Live()->setDefinition(Look(), SetDefinitionType::WithRejig, true);
        initial = LiveLook();
        return 0;
    });
    // If the two looks read back the same, the later comparisons could not tell a kept edit from a
    // dropped one.
    ASSERT_NE(initial, edited_def);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t depthBefore = 0;
        a.Do([&] {
            // The live avatar and the profile are both reset, since a finish that keeps the edit
            // changes both: "finish with a top edit, yes" leaves the edited look in each. The
            // setter takes the plain look text, not the Base64 form used in the app's options.
            Live()->setDefinition(initial, SetDefinitionType::WithRejig, true);
            Profile::instance()->SetAvatar2Spec(initial);
            if (row.firstTime) Profile::instance()->RemoveCompleted(ChangeClothes::COMPLETED_KEY);
            depthBefore = BackAndClose::instance()->depth();
            return 0;
        });
        ASSERT_NO_FATAL_FAILURE(Open(a));
        a.Do([&] {
            EXPECT_EQ(Screen()->gameObject()->name(), row.firstTime ? "SelectArchetype" : "EntryPoint");
            // Makes the working copy that edits are applied to. Changing it leaves the live avatar
            // alone until a save or a finish.
            Menu()->createEditableAvatar();
            ChangeClothes* edited = Menu()->m_editable_avatar.get();
            EXPECT_TRUE(edited);
            if (!edited) return 0;
            const std::string& edited_look = edited_def;
            // A row without an edit sets the initial look explicitly, so that the copy equals the
            // live avatar and is not counted as changed.
            edited->setDefinition(row.childSave || row.topEdit ? edited_look : initial, SetDefinitionType::WithRejig, true);
            // A child screen's save: the edit goes onto the live avatar at once.
            if (row.childSave) Screen()->saveEditableAvatar();
            if (row.childSave) {
                // Shows that the save really reached the live avatar. Without this, the later
                // check that leaving restores the initial look could pass with nothing to restore.
                EXPECT_EQ(LiveLook(), edited_def);
            }
            if (row.flow == Flow::Exit)
                EXPECT_TRUE(BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch));
            else
                Screen()->onSaveBubble(nullptr);
            return 0;
        });
        EXPECT_EQ(AnswerQuestion(a, row.answer), Text(row.text));
        // The selfie comes between the answer and the close, so it has to be worked through before
        // waiting for the controller to go.
        if (row.selfie) {
            ASSERT_NO_FATAL_FAILURE(TakeSelfie(a));
        }
        if (row.closes) {
            ASSERT_TRUE(Closed(a));
        } else {
            // After a "no" there is no close to wait for; a few steps let the dialog go and the
            // dimmed canvas return to full alpha before it is read.
            Run([] { return false; }, 10);
        }
        a.Do([&] {
            // For "exit after a child save, yes" this expects the initial look although the live
            // avatar wore the edited one moments ago: leaving takes back saved edits too.
            EXPECT_EQ(LiveLook(), row.liveEditedAfter ? edited_def : initial) << "the live avatar's look after";
            EXPECT_EQ(Profile::instance()->avatar2Spec(), row.selfie ? edited_def : initial) << "what the profile holds";
            EXPECT_EQ(AvatarCustomizationMenu2::exists(), !row.closes);
            if (!row.closes) {
                EXPECT_FLOAT_EQ(Menu()->m_on_avatar_canvas_group->alpha, 1.0f) << "un-dimmed";
                EXPECT_EQ(BackAndClose::instance()->depth(), depthBefore + 1) << "one entry of the editor's, not one more";
            } else {
                EXPECT_EQ(BackAndClose::instance()->depth(), depthBefore);
            }
            return 0;
        });
        if (!row.closes) {
            // Leave (dropping the edit) before the next row.
            Run([] { return false; }, 40);
            a.Do([] {
                BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch);
                return 0;
            });
            // Its text is ignored, as this is clean-up and the question for the row has been
            // checked above. The "yes" drops the pending edit, which the check of the live look
            // below confirms.
            AnswerQuestion(a, DialogButtons::yes);
            ASSERT_TRUE(Closed(a));
            a.Do([&] {
                EXPECT_EQ(BackAndClose::instance()->depth(), depthBefore);
                EXPECT_EQ(LiveLook(), initial);
                return 0;
            });
        }
        // Lets the rest of the old editor disappear before the next row opens a new one.
        Run([] { return false; }, 130);
    }
}

// The rotate ticks, the limits and a yaw just right of the initial rotation,
// on the open editor's controls and its editable avatar.
TEST_F(AvatarEditorVisit, TransitionsGateBackAndSaveAndRotateTicksAndLimitsReadTheNearestYaw) {
    SessionApp& a = AddAda();
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(Open(a));
    // While the controls move the camera, back and save are ignored.
    a.Do([] {
        // Set by hand to stand for a camera move in progress, so the gate can be tested without
        // timing a real one.
        AvatarCustomizationControls::s_open_instance()->m_jumping_level = true;
        EXPECT_TRUE(BackAndClose::instance()->HandleOnBackButtonParam(SupportedControls::ScreenTouch));
        Screen()->onSaveBubble(nullptr);
        return 0;
    });
    // Gives a question time to appear, so that finding none afterwards means something.
    Run([] { return false; }, 20);
    a.Do([] {
        EXPECT_EQ(ZorvikTest::LastDialog(), nullptr) << "no question while transitioning";
        // Has to be cleared again, or back and save would stay ignored for the rest of the visit.
        AvatarCustomizationControls::s_open_instance()->m_jumping_level = false;
        return 0;
    });
    a.Do([] {
        AvatarCustomizationControls* c = AvatarCustomizationControls::s_open_instance();
        EXPECT_TRUE(c);
        // A plain return with EXPECT, because ASSERT cannot leave a lambda that returns a value;
        // the null check keeps the lines below from using missing controls.
        if (!c) return 0;
        // Ticks from current 10, step 30, no limit.
        struct Tick {
            bool left;
            float current, target, expected;
        };
        // The request of 200 is cut to 180, which counts as free turning, so both limits read 0
        // instead of marking a range.
        c->setMaxRotation(200);
        EXPECT_FLOAT_EQ(c->m_rotation_limit, 180);
        EXPECT_FLOAT_EQ(c->m_left_limit, 0);
        EXPECT_FLOAT_EQ(c->m_right_limit, 0);
        c->m_rotation_step = 30;
        // Left adds the step and right subtracts it, but the target may run only so far ahead of
        // the current rotation. From 10, a target of -50 would go to -80 and stops at -60, where
        // another tick changes nothing; a target of 70 would go to 100 and stops at 90. The last
        // row shows that an ordinary tick works the same from a negative yaw.
        for (const Tick& t : std::vector<Tick>{{false, 10, 10, -20},
                                               {false, 10, -20, -50},
                                               {false, 10, -50, -60},
                                               {false, 10, -60, -60},
                                               {true, 10, 10, 40},
                                               {true, 10, 70, 90},
                                               {true, -50, -50, -20}}) {
            // Both values are written directly, so a row does not depend on the one before it or
            // on how far the avatar has turned.
            c->m_current_rotation = t.current;
            c->m_target_rotation = t.target;
            if (t.left)
                c->rotateAvatarLeft(nullptr);
            else
                c->rotateAvatarRight(nullptr);
            EXPECT_FLOAT_EQ(c->m_target_rotation, t.expected)
                << (t.left ? "left" : "right") << " from target " << t.target << " at " << t.current;
        }

        // A limit of 90 around 180: the target stays within [90, 270] and
        // the left bubble reports its limit at 270.
        Menu()->createEditableAvatar();
        Engine::GameObject* avatar = Menu()->m_editable_avatar_obj.get();
        EXPECT_TRUE(avatar);
        if (!avatar) return 0;
        c->showRotate();
        // The initial rotation and the avatar's yaw are set before setMaxRotation, which works out
        // the limits around the one and fits the other into them: 180 plus and minus 90 gives 270
        // and 90.
        c->setInitialRotation(180);
        avatar->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 180, 0));
        c->setMaxRotation(90);
        EXPECT_FLOAT_EQ(c->m_left_limit, 270);
        EXPECT_FLOAT_EQ(c->m_right_limit, 90);
        c->m_current_rotation = c->m_target_rotation = 250;
        // From 250 a step of 30 would reach 280, so the target is held at the left limit of 270.
        c->rotateAvatarLeft(c->RotateLeftBubble());
        EXPECT_FLOAT_EQ(c->m_target_rotation, 270);
        // The bubble passed in decides which limit is compared. At 270 the left one has no room
        // left, while the right one can still go down to 90.
        EXPECT_TRUE(c->rotationAtLimit(c->RotateLeftBubble()));
        EXPECT_FALSE(c->rotationAtLimit(c->RotateRightBubble()));

        // A yaw of -10 reads 350; with initial 0 and limit 45 it stays -10.
        struct Yaw {
            float yaw, expected;
        };
        c->setInitialRotation(0);
        // The yaw is first read as the equivalent angle nearest the initial rotation, then held
        // within 45 of it. So 350 becomes -10 and is kept, 300 becomes -60 and is held at -45, and
        // 190 becomes -170 and is also held at -45. Clamping the raw 190 would have sent the
        // avatar to the wrong side, at 45.
        for (const Yaw& y : std::vector<Yaw>{{-10, -10}, {350, -10}, {30, 30}, {60, 45}, {300, -45}, {190, -45}}) {
            avatar->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, y.yaw, 0));
            c->setMaxRotation(45);
            // A tolerance is used because the yaw goes through a quaternion and back, which costs
            // a little precision.
            EXPECT_NEAR(c->m_current_rotation, y.expected, 0.01) << "yaw " << y.yaw;
            float shown = avatar->transform()->eulerAngles().y;
            // Euler angles read back from 0 to 360, so a yaw of -45 shows as 315 and is folded to
            // the signed form before comparing.
            if (shown > 180) shown -= 360;
            EXPECT_NEAR(shown, y.expected, 0.01) << "the avatar takes it at once, yaw " << y.yaw;
        }
        return 0;
    });
}

}  // namespace
