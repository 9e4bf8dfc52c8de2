#include "DemoEditor.h"
#include "DemoInput.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationSliderHair.h"
#include "avatar/editor/AvatarCustomizationSliderLips.h"
#include "avatar/editor/AvatarCustomizationEntryScreen.h"
#include "avatar/editor/AvatarCustomizationScreenOptions.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/ColorWheel.h"
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"
#include "avatar/editor/AvatarCustomizationScreenNewUserGate.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCache.h"
#include "foundation/BackgroundTasks.h"
#include "library/ContentLibrary.h"
#include "library/capture/SelfieCam.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemMenu.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetClientWatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RichTextLabel.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "filecache/FileCacheUploads.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace EditorTaps {

std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

Zorvik::DialogBox* DialogWithText(const std::string& text) {
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen() && d->text() == text) return d;
    return nullptr;
}

Zorvik::AvatarCustomizationMenu2* Editor() {
    return Zorvik::AvatarCustomizationMenu2::exists() ? Zorvik::AvatarCustomizationMenu2::instance() : nullptr;
}

namespace {

// The read-back path holds the bubble's object `name` (as Under finds it).
bool PathUnder(const std::string& path, const std::string& name) {
    const std::string tail = "/" + name;
    const std::size_t at = path.find(tail);
    return at != std::string::npos && (path.size() == at + tail.size() || path[at + tail.size()] == '/');
}

// What the last PressDrawn looked for, for a line that says why a step waits.
std::string& LastLookedFor() {
    static std::string what;
    return what;
}

// The sprite a shipped picture makes: named after its file.
std::string PictureName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

bool PressDrawn(const Drawn& drawn) {
    using By = Drawn::By;
    LastLookedFor() = drawn.what;
    Zorvik::BubbleNode2* bubble = drawn.by == By::Icon   ? UserInput::WithIcon(drawn.what)
                                  : drawn.by == By::Text ? UserInput::Showing(drawn.what)
                                                         : UserInput::Under(drawn.what);
    if (bubble) {
        // Shown: pressed where it draws, the phone turned to it until then.
        if (!drawn.small) return UserInput::PressOnScreen(bubble);
        if (UserInput::OnTheScreen(bubble)) return UserInput::Press(bubble);
        UserInput::TurnTo(bubble);
        return false;
    }
    // Drawn nowhere in sight: the phone turns to where it draws.
    if (drawn.by == By::Icon)
        UserInput::LookForIcon(drawn.what);
    else
        UserInput::LookForItem([&](const std::string& path, const std::string& text) {
            return drawn.by == By::Text ? text == drawn.what : PathUnder(path, drawn.what);
        });
    return false;
}

bool ChooseFirstArchetypeOnScreen(Zorvik::AvatarCustomizationScreenArchetypes* screen, std::string& icon) {
    // The archetype help comes up by itself on a first visit: its OK where it shows.
    const std::string help = Text(Zorvik::LocalizedStrings::AvatarCust_2_0_TT_Archetype);
    if (UserInput::Dialog(help)) {
        UserInput::AnswerOnScreen(help, Zorvik::DialogButtons::OK);
        return false;
    }
    if (!screen || screen->m_archetypes_1d.empty()) return false;
    if (!screen->m_selected_archetype) {
        // The tile that draws the first archetype's picture.
        PressDrawn({Drawn::By::Icon, PictureName(screen->m_archetypes_1d.front().m_icon_res.m_path)});
        return false;
    }
    icon = screen->m_selected_archetype->m_icon_res.m_path;
    // Continue shows a tick.
    return PressDrawn({Drawn::By::Icon, kTick});
}

Zorvik::BubbleNode2* UseThisAvatarRow(Zorvik::AvatarCustomizationScreenNewUserGate* gate) {
    const std::string use = Text(Zorvik::LocalizedStrings::Onboarding_Avatar_UseThisAvatar);
    return GridBubble(gate ? gate->m_grid.get() : nullptr,
                      [&](Zorvik::BubbleNode2* b) { return b->title() && b->title()->text == use; });
}

}  // namespace EditorTaps

namespace {

constexpr const char* kChose = "Ada chose an archetype";
// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;
constexpr const char* kPicture = "Ada took her profile picture";
constexpr const char* kNewLook = "Ben sees Ada's new avatar";
constexpr const char* kNewBody = "Ben sees Ada's new body";
constexpr const char* kNewLips = "Ben sees Ada's new lip colour";
constexpr const char* kNewOutfit = "Ben sees Ada's new outfit";

using namespace EditorTaps;

std::string ScreenName() {
    Zorvik::AvatarCustomizationMenu2* editor = Editor();
    Zorvik::AvatarCustomizationScreen* screen = editor ? editor->m_current_screen.get() : nullptr;
    return screen && !editor->ChangingScreens ? screen->gameObject()->name() : std::string();
}

using Zorvik::AvatarCustomizationEditScreen;

// The selfie camera re-takes its live preview until the countdown's shot:
// till then no picture shows, and no "OK" under it to look for (a step
// that waits long says so).
bool SelfiePreviewing() {
    const Zorvik::SelfieCam* cam = Zorvik::AvatarCustomizationMenu2::selfieCam();
    if (!cam || !cam->preloadselfie) return false;
    LastLookedFor() = "OK (the selfie camera still previews)";
    return true;
}

// One step of the scroll bubble (down or up) towards the slider of type S;
// true once that slider is the active one.
template <class S>
bool ScrollTowards(AvatarCustomizationEditScreen& body, bool down) {
    if (!body.m_active_slider || body.m_open_wheel) return false;
    if (dynamic_cast<S*>(body.m_active_slider.get())) return true;
    // The scroll arrows draw the same icon turned: by their place.
    if (body.m_target_option_height == body.m_current_scroll) PressDrawn({Drawn::By::Place, down ? "SCROLL_DOWN" : "SCROLL_UP"});
    return false;
}

// The open option at full size: its bubbles (COLOR, save) can be tapped.
bool OptionExpanded(const AvatarCustomizationEditScreen* body) {
    return body && body->m_slider_state == AvatarCustomizationEditScreen::SliderState::Expanded;
}

// The open colour wheel once it takes a pick (its confirm is the screen's save bubble).
Zorvik::ColorWheel* ReadyWheel(AvatarCustomizationEditScreen* body, bool still) {
    Zorvik::ColorWheel* wheel = body ? body->m_open_wheel.get() : nullptr;
    return wheel && still && wheel->m_confirm_node.get() == body->m_save_bubble.get() ? wheel : nullptr;
}

// The wheels' segments, each drawing only its colour.
constexpr const char* kSegment = "SEGMENT";

// Presses the open wheel's segment that draws the colour `offset` places past
// the part's own in its set, or the first after it that a segment shows
// plainly (not the empty slot, not a way into another set) where the screen
// shows it, found by that colour; keeps the picked colour's text; true once
// picked.
bool PickPast(Zorvik::ColorCode& code, int offset, const char* part, std::string& kept) {
    const Zorvik::ColorWheelColorSet* set = code.m_color_set.get();
    if (!set) return false;
    const int n = std::min(static_cast<int>(set->m_color_options.size()),
                           Zorvik::ColorWheelColorSet::Count(set->m_base_size));
    LastLookedFor() = std::string("a ") + part + " colour on the wheel";
    std::vector<Engine::Color> wanted;
    for (int k = 0; k < n; ++k) {
        const int i = (std::max(code.getBaseCode(), 0) + offset + k) % n;
        const auto& option = set->m_color_options[static_cast<std::size_t>(i)];
        if (i != set->m_empty_slot && !option.m_retarget) wanted.push_back(option.m_color);
    }
    std::size_t which = 0;
    Zorvik::BubbleNode2* segment = UserInput::WithColour(wanted, kSegment, &which);
    if (!segment) return false;
    // The wheel's segments draw below a fingertip's size on the phone (a
    // ring of small swatches, 2.3 mm on the demo's screen): pressed once
    // drawn on the screen, her phone turned to the segment until then.
    if (!UserInput::OnTheScreen(segment)) {
        UserInput::TurnTo(segment);
        return false;
    }
    if (!UserInput::Press(segment)) return false;
    kept = code.ToString();
    std::printf("  Ada picked %s colour %d on the wheel by the colour it shows (%.2f, %.2f, %.2f)\n", part,
                code.getBaseCode(), wanted[which].r, wanted[which].g, wanted[which].b);
    return true;
}

}  // namespace

DemoEditor::DemoEditor(DemoUser& editor, DemoUser& watcher, Milestones& milestones, ZorvikTest::BackendStandIn& backend,
                       std::filesystem::path picture)
    : m_editor(editor), m_watcher(watcher), m_milestones(milestones), m_backend(backend), m_picture(std::move(picture)) {}

void DemoEditor::AddMilestones(Milestones& milestones) {
    for (const char* name : {"Ada opened the avatar editor", "Ben sees Ada busy", kChose, "Ada left the avatar editor"})
        milestones.Insert(name, "Ben requested to join");
    milestones.Add(kPicture);
    milestones.Add(kNewLook);
    milestones.Add(kNewBody);
    milestones.Add(kNewLips);
    milestones.Add(kNewOutfit);
}

void DemoEditor::Prepare(DemoUser& editor) {
    // A first-time editor: the profile has no avatar of the editor's yet.
    editor.WithProfile({{"completed", {{Zorvik::ChangeClothes::COMPLETED_KEY, false}}}});
    // The boot's upload parts and the account sync: only a signed-up account uploads.
    editor.AlsoBuild([] { DemoUser::PlaceUploadParts(true); });
}

void DemoEditor::ObserveExperience() {
    auto scope = m_editor.runtime().Enter();
    if (!Zorvik::ExperienceLibrary::exists()) return;
    const std::string now = Zorvik::ExperienceLibrary::instance()->currentExperienceID;
    if (now == m_experience) return;
    const std::string was = m_experience;
    m_experience = now;
    if (now == Zorvik::AvatarCustomizationMenu2::kCustomisationExperience && m_phase != Phase::Waiting)
        m_milestones.Reach(m_editor.name() + " opened the avatar editor", m_editor.runtime().clock_s(),
                           "experience \"" + was + "\" -> \"" + now + "\" from her main menu's AVATAR and its edit bubble");
    else if (was == Zorvik::AvatarCustomizationMenu2::kCustomisationExperience)
        m_milestones.Reach(m_editor.name() + " left the avatar editor", m_editor.runtime().clock_s(),
                           "experience \"" + was + "\" -> \"" + now + "\" after the selfie's OK");
}

void DemoEditor::ObserveBusy() {
    auto scope = m_watcher.runtime().Enter();
    const auto* info = Zorvik::NetClientWatcher::GetLiveClientInfo(Zorvik::ClientGUID::FromBytes(m_editor.ids().client));
    if (!info) return;
    const auto it = info->m_payload.find("BusyState");
    if (it == info->m_payload.end()) return;
    const bool* busy = it->second.As<bool>();
    if (busy && *busy)
        m_milestones.Reach(m_watcher.name() + " sees " + m_editor.name() + " busy", m_watcher.runtime().clock_s(),
                           "\"BusyState\" in " + m_editor.name() + "'s presence from the relay");
}

void DemoEditor::ObserveUpload() {
    if (m_written || m_picture_id.empty() || m_picture.empty()) return;
    // The picture as the backend holds it once every chunk has arrived.
    auto& files = m_backend.Area<ZorvikTest::StandInFiles>();
    const auto content = files.Content(m_picture_id);
    const auto metadata = files.Metadata(m_picture_id);
    if (!content || !metadata) return;
    const std::string usage = files.Usage(m_picture_id).value_or("none");
    const auto png = Engine::ImageConversion::DecodePNG(std::string_view(*content));
    std::ofstream out(m_picture, std::ios::binary | std::ios::trunc);
    out.write(content->data(), static_cast<std::streamsize>(content->size()));
    m_written = true;
    char size[48];
    std::snprintf(size, sizeof size, "%d x %d", png ? png->width() : 0, png ? png->height() : 0);
    m_milestones.Reach(kPicture, m_editor.runtime().clock_s(),
                       "the stand-in holds the upload \"" + metadata->value("filename", std::string()) + "\" (" +
                           metadata->value("mediaType", std::string()) + ", " + size + ", usage " + usage +
                           "), the profile's picture " + m_picture_id);
    std::printf("  Ada's uploaded profile picture (%s): %s\n", size, out ? m_picture.string().c_str() : "could not be written");
}

void DemoEditor::ObserveNewLook() {
    if (m_milestones.Reached(kNewLook)) return;
    std::string spec;
    {
        auto scope = m_editor.runtime().Enter();
        if (!Zorvik::Profile::exists() || !Zorvik::Profile::instance()->HasCompleted(Zorvik::ChangeClothes::COMPLETED_KEY))
            return;
        spec = Zorvik::Profile::instance()->avatar2Spec();
    }
    if (spec.empty()) return;
    auto scope = m_watcher.runtime().Enter();
    Zorvik::NetBehaviourAvatar* own = Zorvik::NetBehaviourAvatar::localInstance();
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == own) continue;
        auto* clothes = avatar->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        if (clothes && clothes->getDefinition() == spec)
            m_milestones.Reach(kNewLook, m_watcher.runtime().clock_s(),
                               "Ben's copy of Ada's definition equals her profile's \"avatar2Spec\" (" +
                                   std::to_string(spec.size()) + " characters)");
    }
}

bool DemoEditor::Step(double left_s) {
    ObserveExperience();
    if (m_phase != Phase::Waiting && m_phase != Phase::Done) ObserveBusy();
    ObserveUpload();
    if (m_phase == Phase::Done) {
        ObserveNewLook();
        ObserveNewBody();
        ObserveNewLips();
        ObserveNewOutfit();
        return true;
    }
    auto scope = m_editor.runtime().Enter();
    const double now_s = m_editor.runtime().clock_s();
    // A step that waits long for its bubble says what it looks for and what
    // shows (leaving waits for the selfie and the load, pressing nothing).
    if (m_phase != m_said_phase) {
        m_said_phase = m_phase;
        m_phase_rounds = 0;
        LastLookedFor().clear();
    } else if (++m_phase_rounds == kSayWhere_rounds && !LastLookedFor().empty()) {
        std::printf("  Ada's editor, step %d, shows no \"%s\" to press: %s %s\n", static_cast<int>(m_phase),
                    LastLookedFor().c_str(), UserInput::ShownTexts().c_str(), UserInput::ShownLabels().c_str());
    }
    Zorvik::AvatarCustomizationMenu2* editor = Editor();
    switch (m_phase) {
        case Phase::Waiting:
            if (left_s < kNeeded_s) {
                m_phase = Phase::Done;
                break;
            }
            if (!Zorvik::SystemMenu::exists() || !Zorvik::ExperienceLibrary::exists() ||
                Zorvik::ExperienceLibrary::instance()->IsLoading())
                break;
            m_asked_s = now_s;
            m_phase = Phase::Opening;
            break;
        case Phase::Opening:
            if (!m_selected) {
                if (OpenFromMenu()) m_asked_s = now_s;
                else if (now_s - m_asked_s > kMenu_s) m_phase = Phase::Done;  // her menu offered no AVATAR
                break;
            }
            if (ScreenName() == "SelectArchetype")
                m_phase = Phase::Choosing;
            else if (!editor && now_s - m_asked_s > kRefused_s)
                m_phase = Phase::Done;  // the routine refused (not alone, or a recording plays)
            break;
        case Phase::Choosing: {
            auto* screen = dynamic_cast<Zorvik::AvatarCustomizationScreenArchetypes*>(editor ? editor->m_current_screen.get() : nullptr);
            std::string icon;
            if (ChooseFirstArchetypeOnScreen(screen, icon)) {
                m_chosen_s = now_s;
                m_phase = Phase::Gate;
                std::printf("  Ada pressed the archetype showing \"%s\" and Continue\n", icon.c_str());
            }
            break;
        }
        case Phase::Gate: {
            if (ScreenName() != "NewUserArchetypeGate") break;
            auto* gate = dynamic_cast<Zorvik::AvatarCustomizationScreenNewUserGate*>(editor->m_current_screen.get());
            const std::string use = Text(Zorvik::LocalizedStrings::Onboarding_Avatar_UseThisAvatar);
            Zorvik::BubbleNode2* row = UseThisAvatarRow(gate);
            if (!row) break;
            char at[32];
            std::snprintf(at, sizeof at, "%.2f", m_chosen_s);
            m_milestones.Reach(kChose, now_s,
                               std::string("Continue at ") + at + " s led to the gate \"NewUserArchetypeGate\"; pressing \"" +
                                   use + "\"");
            // The row by the title it shows, her phone turned to it while it
            // draws off the screen.
            if (UserInput::PressOnScreen(UserInput::Showing(use))) {
                m_phase = Phase::Message;
            } else if (!UserInput::LookForItem([&](const std::string&, const std::string& text) { return text == use; }) &&
                       ++m_rounds == kSayWhere_rounds) {
                std::printf("  Ada's gate shows no \"%s\": %s\n", use.c_str(), UserInput::ShownTexts().c_str());
            }
            break;
        }
        case Phase::Message:
            // Its OK where it shows on her screen.
            if (UserInput::AnswerOnScreen(Text(Zorvik::LocalizedStrings::Onboarding_AvatarSelfie), Zorvik::DialogButtons::OK))
                m_phase = Phase::Ready;
            break;
        case Phase::Ready:
            // "READY" shows a tick.
            if (PressDrawn({Drawn::By::Icon, kTick})) m_phase = Phase::Picture;
            break;
        case Phase::Picture: {
            // Once the picture is taken, its OK, by the title it shows (her
            // phone turned to it while it draws off the screen).
            if (SelfiePreviewing()) break;
            const std::string ok = "OK";
            if (UserInput::PressOnScreen(UserInput::Showing(ok)))
                m_phase = Phase::Leaving;
            else
                UserInput::LookForItem([&](const std::string&, const std::string& text) { return text == ok; });
            break;
        }
        case Phase::Leaving:
            if (!editor && !Zorvik::SystemMenu::IsBusyBecause(Zorvik::SystemMenu::BusyReason::EditAvatar)) {
                if (Zorvik::Profile::exists()) m_picture_id = Zorvik::Profile::instance()->profilePicture().value_or("");
                m_phase = left_s < kNeeded_s || m_firstVisitOnly ? Phase::Done : Phase::Again;
                // The second visit opens as the first did, from her menu.
                m_ball.Reset();
                m_avatarLevel = m_selected = false;
                m_rounds = 0;
                m_asked_s = now_s;
            }
            break;
        case Phase::Done: break;
        default:
            if (!SecondVisit(now_s)) m_phase = Phase::Done;
            break;
    }
    return m_phase == Phase::Done;
}

bool DemoEditor::OpenFromMenu() {
    // Her menu by its ball, its AVATAR bubble by its label, then the avatar
    // level's edit bubble by its label, each pressed where her screen shows
    // it (her phone turned to each until then); true once the edit bubble
    // was selected.
    if (!m_ball.Open()) return false;
    const std::string label = Text(m_avatarLevel ? Zorvik::LocalizedStrings::Menu_EditAvatBubble
                                                 : Zorvik::LocalizedStrings::Menu_AvatarBubble);
    if (UserInput::SelectOnScreen(label)) {
        m_rounds = 0;
        if (!m_avatarLevel) {
            m_avatarLevel = true;
            return false;
        }
        m_selected = true;
        return true;
    }
    if (++m_rounds == kSayWhere_rounds)
        std::printf("  Ada's %s shows no \"%s\" to select: %s\n", m_avatarLevel ? "avatar menu" : "main menu",
                    label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

// The second visit, one step per call; false when it cannot go on.
bool DemoEditor::SecondVisit(double now_s) {
    using Zorvik::AvatarCustomizationEditScreen;
    Zorvik::AvatarCustomizationMenu2* editor = Editor();
    auto* body = editor ? dynamic_cast<AvatarCustomizationEditScreen*>(editor->getScreen("BodyEditScreen")) : nullptr;
    auto* options = editor ? dynamic_cast<Zorvik::AvatarCustomizationScreenOptions*>(editor->getScreen("EditOptionsScreen"))
                           : nullptr;
    const bool settled = body && ScreenName() == "BodyEditScreen" && body->m_update_delay <= 0 &&
                         body->m_slider_state == AvatarCustomizationEditScreen::SliderState::Collapsed;
    auto* controls = Zorvik::AvatarCustomizationControls::s_open_instance();
    const bool still = !controls || !controls->Transitioning();
    switch (m_phase) {
        case Phase::Again:
            // As the first visit: her menu by its ball, AVATAR and the avatar
            // level's edit bubble by their labels.
            if (!OpenFromMenu()) return now_s - m_asked_s < kMenu_s;  // her menu offered no AVATAR
            std::printf("  Ada opened the editor again by her menu ball, AVATAR and its edit bubble\n");
            m_asked_s = now_s;
            m_phase = Phase::Entry;
            return true;
        case Phase::Entry:
            // "Edit current" shows her own picture, neither a label nor a title: by its place.
            if (ScreenName() == "EntryPoint" && still && PressDrawn({Drawn::By::Place, "EDIT_CURRENT"}))
                m_phase = Phase::Options;
            return editor || now_s - m_asked_s < kRefused_s;
        case Phase::Options:
            if (ScreenName() == "EditOptionsScreen" && options && still && PressDrawn({Drawn::By::Icon, "OptionsBody"}))
                m_phase = Phase::BodyType;
            return true;
        case Phase::BodyType:
            if (settled && body->m_active_slider_index == 0 && body->m_active_slider && still) {
                m_body_type = editor->m_editable_avatar->m_body_type_index;
                m_skin = editor->m_editable_avatar->m_skin_color_index;
                if (PressDrawn({Drawn::By::Text, Text(Zorvik::LocalizedStrings::AvatarCust_2_0_Opt_BodyType)}))
                    m_phase = Phase::BodyStep;
            }
            return true;
        case Phase::BodyStep:
            // The right arrow (the two arrows draw the same icon): by its place.
            if (OptionExpanded(body) && still && PressDrawn({Drawn::By::Place, "STYLE_RIGHT"})) {
                m_body_type = editor->m_editable_avatar->m_body_type_index;
                std::printf("  Ada stepped her body type to %d\n", m_body_type);
                m_phase = Phase::BodySaveType;
            }
            return true;
        case Phase::BodySaveType:
            if (OptionExpanded(body) && still && PressDrawn({Drawn::By::Icon, kTick})) m_phase = Phase::SkinScroll;
            return true;
        case Phase::SkinScroll:
            // The scroll arrows draw the same icon turned: by their place.
            if (settled && still && PressDrawn({Drawn::By::Place, "SCROLL_DOWN"})) m_phase = Phase::SkinOpen;
            return true;
        case Phase::SkinOpen:
            if (settled && body->m_active_slider_index == 1 && still &&
                PressDrawn({Drawn::By::Text, Text(Zorvik::LocalizedStrings::AvatarCust_2_0_Opt_SkinTone)}))
                m_phase = Phase::SkinPick;
            return true;
        case Phase::SkinPick: {
            Zorvik::ColorWheel* wheel = ReadyWheel(body, still);
            std::string code;
            if (!wheel || !wheel->m_current_color || !PickPast(*wheel->m_current_color, 2, "skin", code)) return true;
            m_skin = editor->m_editable_avatar->m_skin_color_index;
            m_phase = Phase::SkinConfirm;
            return true;
        }
        case Phase::SkinConfirm:
        case Phase::LipsConfirm:
        case Phase::HairConfirm:
            // The wheel's confirm is the screen's save tick.
            if (ReadyWheel(body, still) && PressDrawn({Drawn::By::Icon, kTick}))
                m_phase = m_phase == Phase::SkinConfirm   ? Phase::LipsScroll
                          : m_phase == Phase::LipsConfirm ? Phase::LipsSave
                                                          : Phase::HairSave;
            return true;
        case Phase::LipsScroll:
            // The scroll bubble's steps down to the lips.
            if (settled && still && ScrollTowards<Zorvik::AvatarCustomizationSliderLips>(*body, true)) m_phase = Phase::LipsOpen;
            return true;
        case Phase::LipsOpen:
        case Phase::HairOpen: {
            const bool lips = m_phase == Phase::LipsOpen;
            const std::string title = Text(lips ? Zorvik::LocalizedStrings::AvatarCust_2_0_Opt_Lips
                                                : Zorvik::LocalizedStrings::AvatarCust_2_0_Opt_Hair);
            if (settled && still && PressDrawn({Drawn::By::Text, title})) m_phase = lips ? Phase::LipsColor : Phase::HairColor;
            return true;
        }
        case Phase::LipsColor:
        case Phase::HairColor:
            // The option's tools draw below a fingertip's size on the phone.
            if (OptionExpanded(body) && still && PressDrawn({Drawn::By::Icon, "ColorIcon", true}))
                m_phase = m_phase == Phase::LipsColor ? Phase::LipsPick : Phase::HairPick;
            return true;
        case Phase::LipsPick: {
            Zorvik::ColorWheel* wheel = ReadyWheel(body, still);
            if (wheel && PickPast(editor->m_editable_avatar->m_lips.m_color, 3, "lip", m_lip_code))
                m_phase = Phase::LipsConfirm;
            return true;
        }
        case Phase::LipsSave:
        case Phase::HairSave:
            // Back at the option: its save tick keeps the colour.
            if (OptionExpanded(body) && !body->m_open_wheel && still && PressDrawn({Drawn::By::Icon, kTick}))
                m_phase = m_phase == Phase::LipsSave ? Phase::HairScroll : Phase::BodySave;
            return true;
        case Phase::HairScroll:
            // The scroll bubble's steps back up to the hair.
            if (settled && still && ScrollTowards<Zorvik::AvatarCustomizationSliderHair>(*body, false)) m_phase = Phase::HairOpen;
            return true;
        case Phase::HairPick: {
            Zorvik::ColorWheel* wheel = ReadyWheel(body, still);
            if (!wheel) return true;
            auto& colors = editor->m_editable_avatar->m_hair.m_colors;
            if (colors.empty()) return false;
            if (PickPast(colors[0].m_main, 2, "hair", m_hair_code)) m_phase = Phase::HairConfirm;
            return true;
        }
        case Phase::BodySave:
            if (settled && !body->m_open_wheel && still && PressDrawn({Drawn::By::Icon, kTick})) m_phase = Phase::OutfitRandom;
            return true;
        case Phase::OutfitRandom:
            if (ScreenName() == "EditOptionsScreen" && options && still && PressDrawn({Drawn::By::Icon, "RandomOutfit"}))
                m_phase = Phase::OutfitWarn;
            return true;
        case Phase::OutfitWarn: {
            // Her look has changed since the screen first showed: randomising asks first.
            const std::string warn = Text(Zorvik::LocalizedStrings::AvatarCust_2_0_Msg_Rand_Warn_Outfit);
            if (UserInput::Dialog(warn)) {
                if (UserInput::AnswerOnScreen(warn, Zorvik::DialogButtons::yes)) std::printf("  Ada randomised her outfit\n");
            } else if (options && options->m_random_warned) {
                m_phase = Phase::OptionsSave;
            }
            return true;
        }
        case Phase::OptionsSave:
            if (ScreenName() == "EditOptionsScreen" && options && still && PressDrawn({Drawn::By::Icon, kTick}))
                m_phase = Phase::Selfie;
            return true;
        case Phase::Selfie: {
            // Save asks whether to keep the changes, then the selfie's message comes up.
            const std::string keep = Text(Zorvik::LocalizedStrings::AvatarCust_2_0_Msg_Finish_Cust_Changes);
            if (UserInput::Dialog(keep))
                UserInput::AnswerOnScreen(keep, Zorvik::DialogButtons::yes);
            else if (UserInput::Dialog(Text(Zorvik::LocalizedStrings::Onboarding_AvatarSelfie)))
                m_phase = Phase::SelfieMessage;
            return true;
        }
        case Phase::SelfieMessage:
            if (UserInput::AnswerOnScreen(Text(Zorvik::LocalizedStrings::Onboarding_AvatarSelfie), Zorvik::DialogButtons::OK))
                m_phase = Phase::SelfieReady;
            return true;
        case Phase::SelfieReady:
            // "READY" shows a tick.
            if (PressDrawn({Drawn::By::Icon, kTick})) m_phase = Phase::SelfieOK;
            return true;
        case Phase::SelfieOK:
            // Once the picture is taken, its OK, by the title it shows.
            if (!SelfiePreviewing() && PressDrawn({Drawn::By::Text, "OK"})) m_phase = Phase::LeavingAgain;
            return true;
        case Phase::LeavingAgain:
            if (!editor && !Zorvik::SystemMenu::IsBusyBecause(Zorvik::SystemMenu::BusyReason::EditAvatar)) {
                m_saved_again = true;
                m_phase = Phase::Done;
            }
            return true;
        default: return false;
    }
}

void DemoEditor::ObserveNewLips() {
    if (m_milestones.Reached(kNewLips) || m_lip_code.empty()) return;
    auto scope = m_watcher.runtime().Enter();
    Zorvik::NetBehaviourAvatar* own = Zorvik::NetBehaviourAvatar::localInstance();
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == own) continue;
        auto* clothes = avatar->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        if (clothes && clothes->m_lips.m_color.ToString() == m_lip_code)
            m_milestones.Reach(kNewLips, m_watcher.runtime().clock_s(),
                               "Ben's copy of Ada's definition holds the lip colour she picked (base " +
                                   std::to_string(clothes->m_lips.m_color.getBaseCode()) + ")");
    }
}

void DemoEditor::ObserveNewOutfit() {
    if (m_milestones.Reached(kNewOutfit) || !m_saved_again || m_hair_code.empty()) return;
    std::string spec;
    {
        auto scope = m_editor.runtime().Enter();
        if (Zorvik::Profile::exists()) spec = Zorvik::Profile::instance()->avatar2Spec();
    }
    if (spec.empty()) return;
    auto scope = m_watcher.runtime().Enter();
    Zorvik::NetBehaviourAvatar* own = Zorvik::NetBehaviourAvatar::localInstance();
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == own) continue;
        auto* clothes = avatar->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        if (clothes && clothes->getDefinition() == spec)
            m_milestones.Reach(kNewOutfit, m_watcher.runtime().clock_s(),
                               "Ben's copy of Ada's definition equals her profile's \"avatar2Spec\" after her random outfit and hair colour");
    }
}

void DemoEditor::ObserveNewBody() {
    if (m_milestones.Reached(kNewBody) || m_body_type < 0 || m_skin < 0) return;
    auto scope = m_watcher.runtime().Enter();
    Zorvik::NetBehaviourAvatar* own = Zorvik::NetBehaviourAvatar::localInstance();
    for (auto* avatar : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourAvatar>()) {
        if (avatar == own) continue;
        auto* clothes = avatar->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        if (clothes && clothes->m_body_type_index == m_body_type && clothes->m_skin_color_index == m_skin)
            m_milestones.Reach(kNewBody, m_watcher.runtime().clock_s(),
                               "Ben's copy of Ada's definition holds body type " + std::to_string(m_body_type) +
                                   " and skin colour " + std::to_string(m_skin));
    }
}

}  // namespace ZorvikDemo
