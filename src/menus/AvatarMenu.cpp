/*
 * Builds the avatar level of the bubble menu. AvatarBubble makes the bubble that opens it, and
 * ShowAvatarOptions turns that bubble into the centre of a level with group photo, 360 photo and
 * avatar editing, making its own centre when called without one. Both record the centre in
 * currentAvatarBubble, which OnClientJoin reads to decide whether a joining client closes the
 * menu. Editing runs from EditSelected through OpenAvatarEditor to the EditAvatarTask coroutine,
 * which keeps spectating disabled for as long as the editor exists.
 */
#include "menus/AvatarMenu.h"

#include <string>
#include <vector>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "facts/AvatarEditorSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "library/capture/Groupie.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/ComputeShader.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarMenu, "Zorvik.AvatarMenu");

namespace Zorvik {

namespace {
const Engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Engine::Color kRed{1, 0, 0, 1};

// An id without a string gives an empty label, so callers need no check of their own.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Without a SystemMenu this and IsOnboarding answer false, so the bubbles keep their normal
// actions.
bool InTutorial() { return SystemMenu::exists() && SystemMenu::instance()->inTutorial; }
bool IsOnboarding() { return SystemMenu::exists() && SystemMenu::instance()->isOnboarding; }

// A colour name that NodeUI does not know leaves the bubble's background as it was.
void Background(BubbleNode2* bubble, const char* colourName) {
    if (auto colour = NodeUI::GlobalColour(colourName)) bubble->SetIconBG(*colour);
}

// Greyed: a grey background and nothing to select.
void Grey(BubbleNode2* bubble) {
    bubble->SetIconBG(kGrey);
    bubble->SetAction(nullptr);
}

// Without the database the count is 0, which also keeps the badge off the edit bubble.
int NewCustomizables() {
    return AvatarCustomizationDatabase::exists()
               ? AvatarCustomizationDatabase::instance()->CachedNewCustomizablesRemaining()
               : 0;
}

// A group photo may start only while no selfie camera is out and no experience loads.
bool CanStartGroupPhoto() {
    if (SelfieHandleRemoteCameras::SelfieCameraInProgress()) return false;
    // A missing ExperienceLibrary counts as not loading.
    return !(ExperienceLibrary::exists() && ExperienceLibrary::instance()->IsLoading());
}
}  // namespace

void AvatarMenu::RegisterFields(Engine::ComponentFields<AvatarMenu>& f) {
    f.Add("m_bubbles", &AvatarMenu::m_bubbles);
}

void AvatarMenu::OnEnable() {
    // The flag keeps the handler to a single subscription, however often enabling is repeated, and
    // lets OnDisable remove only what was added.
    if (m_subscribed) return;
    m_subscribed = true;
    NetSession::AllSessions().OnClientJoin.Add(MakeHandler(this, &AvatarMenu::OnClientJoin));
}

void AvatarMenu::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    // Built from the same object and method as the handler added in OnEnable; the two must change
    // together.
    NetSession::AllSessions().OnClientJoin.Remove(MakeHandler(this, &AvatarMenu::OnClientJoin));
}

void AvatarMenu::OnClientJoin(NetSession*, ClientGUID*, std::int32_t) {
    // Only while the avatar level shows: its centre exists and is no child of the main level.
    if (!currentAvatarBubble) return;
    if (currentAvatarBubble->graphState.value() == BubbleNode2::GraphState::Child) return;
    SystemMenu::Close();
}

NodeUI* AvatarMenu::Bubbles() {
    // Without a bubble to grow from, the level draws into the open main menu's UI.
    if (SystemBubbleMenu* main = SystemBubbleMenu::ActiveSystemBubbleMenu())
        if (main->m_bubbles2) m_bubbles = main->m_bubbles2;
    // With no main menu open this is the UI stored last, which may be null, so callers test the
    // result.
    return m_bubbles.get();
}

// Returns null when there is no UI or no bubble, and then leaves currentAvatarBubble untouched.
// Spectators, playback of a recording and the tutorial get the greyed bubble.
BubbleNode2* AvatarMenu::AvatarBubble() {
    NodeUI* ui = Bubbles();
    BubbleNode2* bubble = ui ? ui->CreateBubble("AVATAR") : nullptr;
    if (!bubble) return nullptr;
    bubble->SetIcon(NodeUI::GlobalSprite("IconAvatar"));
    bubble->SetLabelText(Text(LocalizedStrings::Menu_AvatarBubble), true);
    if (ExperienceSession::GetIsSpectator() || RelayRecord::IsPlayingRecording() || InTutorial()) {
        Grey(bubble);
    } else {
        Background(bubble, "BgColAvatar");
        // The action can be selected after this menu is gone, so it holds a Ref and tests it
        // instead of using a bare this.
        Engine::Ref<AvatarMenu> self(this);
        bubble->SetAction([self](BubbleNode2* selected) {
            if (self) self->ShowAvatarOptions(selected);
        });
    }
    currentAvatarBubble = Engine::Ref<BubbleNode2>(bubble);
    return bubble;
}

void AvatarMenu::ShowAvatarOptions(BubbleNode2* av) {
    // The level draws into the bubble UI of the bubble it grows from.
    NodeUI* ui = av && av->ui ? av->ui.get() : Bubbles();
    if (av && av->ui) m_bubbles = av->ui;
    if (!ui) return;

    if (BackAndClose::exists())
        BackAndClose::instance()->Show([](BubbleNode2*) { SystemBubbleMenu::ShowMainMenu(); });

    BubbleNode2* centre = av;
    if (av) {
        // The selected bubble survives as the centre. Without one, the old graph has to go before
        // AvatarBubble adds the new centre, or the new bubble would be destroyed with it.
        ui->DestroyAllBut(av);
    } else {
        ui->DestroyGraph();
        centre = AvatarBubble();
    }
    if (!centre) return;
    // Needed for a bubble passed in by the caller, since AvatarBubble did not run here to record
    // it.
    currentAvatarBubble = Engine::Ref<BubbleNode2>(centre);

    // The main level's badges go with it.
    const std::vector<Engine::Ref<BubbleNode2>> warts = centre->warts;
    // Walks a copy of the list, so the loop holds even if destroying a wart changes the centre's
    // own list.
    for (const auto& wart : warts)
        if (wart) wart->Destroy();
    centre->warts.clear();

    const bool spectator = ExperienceSession::GetIsSpectator();
    const bool ar = ZorvikDynamicReality::isAR();

    // In AR the plain group photo is left out altogether, while a spectator sees it greyed. In the
    // tutorial it keeps its colour but gets no action.
    if (!ar) {
        if (BubbleNode2* groupie = ui->CreateBubble("GROUPIE")) {
            groupie->SetIcon(NodeUI::GlobalSprite("SelfieIcon"));
            groupie->SetLabelText(Text(LocalizedStrings::Menu_GroupieBubble), true);
            if (spectator) {
                Grey(groupie);
            } else {
                Background(groupie, "SelfieColor");
                if (!InTutorial()) {
                    Engine::Ref<NodeUI> menu(ui);
                    groupie->SetAction([menu](BubbleNode2* selected) {
                        // Tested on selection, not when the level is drawn, because a camera or a
                        // loading experience may have appeared since. A refusal leaves the menu
                        // standing.
                        if (!CanStartGroupPhoto()) return;
                        if (menu) menu->DestroyGraph();
                        if (BackAndClose::exists()) BackAndClose::instance()->ShowControls(false, false);
                        Groupie::Create(selected, false);
                    });
                }
            }
        }
    }

    if (Features::IsEnabled(Feature::ThreeSixtySelfie) && Engine::ComputeShader::SupportedOnDevice() &&
        !DetectedDevice::isPS4) {
        if (BubbleNode2* groupie360 = ui->CreateBubble("3DGROUPIE")) {
            groupie360->SetIcon(NodeUI::GlobalSprite("Selfie360Icon"));
            groupie360->SetLabelText(Text(LocalizedStrings::Menu_3DGroupieBubble), true);
            if (spectator) {
                Grey(groupie360);
            } else {
                Background(groupie360, "Selfie360Color");
                if (!InTutorial()) {
                    Engine::Ref<NodeUI> menu(ui);
                    groupie360->SetAction([menu](BubbleNode2* selected) {
                        if (!CanStartGroupPhoto()) return;
                        if (menu) menu->DestroyGraph();
                        if (BackAndClose::exists()) BackAndClose::instance()->RemoveControls();
                        // The second argument tells the two photos apart: true here, false for the
                        // plain one.
                        Groupie::Create(selected, true);
                    });
                }
            }
        }
    }

    // With others present or a recording being made, the edit bubble is missing, not greyed.
    if (ExperienceSession::GetIsAlone() && !RelayRecord::IsMakingRecording()) {
        if (BubbleNode2* edit = ui->CreateBubble("EDIT")) {
            edit->SetIcon(NodeUI::GlobalSprite("EditAvatarIcon"));
            Background(edit, "EditAvatarColor");
            edit->SetLabelText(Text(LocalizedStrings::Menu_EditAvatBubble), true);
            Engine::Ref<AvatarMenu> self(this);
            edit->SetAction([self](BubbleNode2*) {
                if (self) self->EditSelected();
            });
            if (ar) edit->MagicWindowOverlap(-30);
            const int fresh = NewCustomizables();
            // With 3 new items the badge reads "3"; with 0, or during onboarding or the tutorial,
            // there is none.
            if (!IsOnboarding() && !InTutorial() && fresh > 0) {
                if (BubbleNode2* wart = ui->CreateWart("EditNewCustomizables", edit, kWartAngle, kWartOverlap, kWartRadius)) {
                    wart->SetTitleText(std::to_string(fresh));
                    wart->SetTitleFontScale(1.5f);
                    wart->SetIconBG(kRed);
                    if (wart->labelBG) wart->labelBG->gameObject()->SetActive(false);
                }
            }
        }
    }

    // Comes last so that it arranges whichever bubbles the conditions above let through.
    centre->LayoutChildren(kChildrenSpan_deg);
}

void AvatarMenu::EditSelected() {
    NetSession* session = NetObjects::ActiveSession();
    // No session or 0 spectators opens the editor at once; from 1 spectator on, the user is asked
    // first. If there is no dialog UI, nothing opens.
    if (!session || session->GetSpectatorCount() < 1) {
        OpenAvatarEditor();
        return;
    }
    NodeUI* dialogs = DialogBox::ui();
    if (!dialogs) return;
    Engine::Ref<AvatarMenu> self(this);
    dialogs->Dialog(DialogBoxParams(LocalizedStrings::Notifications_SpectateEditAvatar)
                        .WithButtons(DialogButtons::yesNo)
                        .WithButtonAction([self](DialogButtons pressed) {
                            if (pressed == DialogButtons::yes && self) self->OpenAvatarEditor();
                        }));
}

void AvatarMenu::OpenAvatarEditor() {
    // On the system menu's component, which outlives every menu level.
    if (SystemMenu::exists()) SystemMenu::instance()->StartCoroutine(EditAvatarTask());
}

Engine::Coroutine AvatarMenu::EditAvatarTask() {
    SystemMenu::Close();
    // Checked again because someone may have joined while the dialog was waiting for its answer.
    // The menu is already closed by then, even if the editor does not open.
    if (!ExperienceSession::GetIsAlone() || ExperienceSession::GetIsSpectator() || RelayRecord::IsPlayingRecording())
        co_return;
    // Paired with the enable at the end: an early exit added between them would leave spectating
    // disabled.
    NetSession::DisableSpectateForSession();
    Engine::Ref<Engine::Component> held = AvatarEditorSources::Open();
    // The Ref tests false once the editor component is destroyed, which ends the wait. If Open
    // returned an empty Ref, the condition holds from the start and spectating is enabled again.
    auto gone = Engine::WaitUntil([held] { return !held; });
    co_await gone;
    NetSession::EnableSpectateForSession();
}

}  // namespace Zorvik
