/*
 * Shows a developer menu that edits the distance audio tuning live, with six sliders and a tickbox
 * for the audio read-out. Show clones the template, records the instance in a runtime service,
 * pushes it on the UI stack and lets Fill build the controls. Each slider calls a setter that
 * writes the shared tuning and the row's label, so every ARAudioManager works from the same
 * values. Close writes the final slider values, cleans the sliders up and releases the instance;
 * the read-out box is kept apart from this and can be taken over by a later menu.
 */
#include "ar/ARDebugMenu.h"

#include <cstdio>
#include <vector>

#include "ar/ARAudioDebugBox.h"
#include "ar/ARAudioManager.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SceneObjectExt.h"
#include "menus/SystemMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/OptionTickbox.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRBox.h"
#include "ui/panes/VRSlider.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARDebugMenu, "Zorvik.ARDebugMenu");

namespace Zorvik {

namespace {
// The open menu of this runtime: its template instance and its component.
struct OpenARDebugMenu {
    Engine::Ref<Engine::GameObject> m_arDebugObj;
    Engine::Ref<ARDebugMenu> m_arDebugMenu;
};
// Held by the runtime, so the static functions reach the open menu without a reference; both refs
// are empty while no menu is open.
OpenARDebugMenu& Open() { return Engine::Runtime::Get().Service<OpenARDebugMenu>(); }

ARAudioManager::Tuning& Tuning() { return ARAudioManager::tuning(); }
}  // namespace

// The names are the keys of the scene data and have to agree with it. Only the node UI and the
// seven holders come from there; sliders, labels and their captions are filled in at run time.
void ARDebugMenu::RegisterFields(Engine::ComponentFields<ARDebugMenu>& f) {
    f.Add("m_nodeUI", &ARDebugMenu::m_nodeUI);
    f.Add("m_maxDistanceParent", &ARDebugMenu::m_maxDistanceParent);
    f.Add("m_minDistanceParent", &ARDebugMenu::m_minDistanceParent);
    f.Add("m_maxDistanceSFXVolumeParent", &ARDebugMenu::m_maxDistanceSFXVolumeParent);
    f.Add("m_minDistanceSFXVolumeParent", &ARDebugMenu::m_minDistanceSFXVolumeParent);
    f.Add("m_maxDistanceVOIPVolumeParent", &ARDebugMenu::m_maxDistanceVOIPVolumeParent);
    f.Add("m_minDistanceVOIPVolumeParent", &ARDebugMenu::m_minDistanceVOIPVolumeParent);
    f.Add("m_toggleParent", &ARDebugMenu::m_toggleParent);
}

bool ARDebugMenu::IsActive() { return Open().m_arDebugMenu.get() != nullptr; }

ARDebugMenu* ARDebugMenu::Current() { return Open().m_arDebugMenu.get(); }

Engine::GameObject* ARDebugMenu::CurrentObject() { return Open().m_arDebugObj.get(); }

// Seven significant digits without trailing zeros hide float noise: 0.6f is about 0.60000002 as a
// double and prints as 0.6, and 30 prints as 30.
std::string ARDebugMenu::ValueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

void ARDebugMenu::Show() {
    OpenARDebugMenu& open = Open();
    if (open.m_arDebugObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("TemplateARDebug");
    Engine::GameObject* obj = tmpl ? SceneObjectExt::CloneTemplate(tmpl, nullptr, "ARDebugMenu", false) : nullptr;
    ARDebugMenu* menu = obj ? obj->GetComponentInChildren<ARDebugMenu>(true) : nullptr;
    // Nothing has been recorded yet at this point, so after a failure the clone is dropped and a
    // later Show can try again.
    if (!menu) {
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The AR debug template has no AR debug menu");
        return;
    }
    Engine::Object::DontDestroyOnLoad(obj);
    // Recorded before the push, because Close, which the stack's callback calls, returns at once
    // while this ref is empty.
    open.m_arDebugObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_arDebugMenu = Engine::Ref<ARDebugMenu>(menu);
    // The component may sit on a child of the clone, and the search includes inactive objects, so
    // its own object is activated separately from the root.
    menu->gameObject()->SetActive(true);
    const Engine::Ref<ARDebugMenu> pushed(menu);
    if (UIStack::exists()) {
        UIStack::instance()->Push(obj, [pushed] {
            if (ARDebugMenu* m = pushed.get()) m->Close();
        });
    } else {
        obj->SetActive(true);
    }
    menu->Fill();
}

// Builds one row: creates the slider, places it in its holder, finds the row's label and runs the
// setter once so that label and tuning agree with the slider from the start. label and initialText
// are outputs and must be the members that this setter uses. Returns null without a node UI or
// slider, leaving both outputs untouched.
VRSlider* ARDebugMenu::MakeSlider(const char* name, float initialValue, Setter setter, Engine::RectTransform* holder,
                                  Engine::Ref<Engine::RichTextLabel>& label, std::string& initialText) {
    NodeUI* ui = m_nodeUI.get();
    if (!ui) return nullptr;
    const Engine::Ref<ARDebugMenu> self(this);
    VRSlider* slider = ui->CreateSlider(
        name, initialValue,
        [self, setter](VRSlider* s, float value, bool final) {
            if (ARDebugMenu* menu = self.get()) (menu->*setter)(s, value, final);
        },
        true, false, 0, 100);
    if (!slider) return nullptr;
    Engine::Transform* t = slider->transform();
    // Parented first, since the position and scale set next are relative to the holder.
    if (holder) t->SetParent(holder->transform(), true);
    t->SetLocalPosition(Engine::Vector3(0, 0, 0));
    t->SetLocalScale(Engine::Vector3(kControlScale, kControlScale, kControlScale));
    // The label is looked for under the holder's parent, so it can be a sibling of the holder.
    // Without a holder, a parent or a label the slider still works and just has no text to update.
    Engine::Transform* row = holder ? holder->transform()->parent() : nullptr;
    Engine::RichTextLabel* text =
        row ? row->gameObject()->GetComponentInChildren<Engine::RichTextLabel>(true) : nullptr;
    label = Engine::Ref<Engine::RichTextLabel>(text);
    // The caption has to be read before the setter call below writes to the label. Otherwise the
    // first value would become part of the caption and each later value would be added under it.
    initialText = text ? text->text : std::string();
    (this->*setter)(slider, initialValue, false);
    return slider;
}

// Distances go to the sliders as they are, while the four volumes pass through ConvertToSliderVal
// here and back through ConvertToVolume in their setters, as all six sliders are made with the
// same 0 and 100. A row that could not be built leaves an empty ref, which Close skips.
void ARDebugMenu::Fill() {
    const ARAudioManager::Tuning& t = Tuning();
    m_maxDistance =
        Engine::Ref<VRSlider>(MakeSlider("Max Distance", t.maxDistance, &ARDebugMenu::SetMaxDistance,
                                         m_maxDistanceParent.get(), m_maxDistanceLabel, maxDistanceInitialText));
    m_minDistance =
        Engine::Ref<VRSlider>(MakeSlider("Min Distance", t.minDistance, &ARDebugMenu::SetMinDistance,
                                         m_minDistanceParent.get(), m_minDistanceLabel, minDistanceInitialText));
    m_maxDistanceSFXVolume = Engine::Ref<VRSlider>(MakeSlider(
        "Max Distance SFXVolume", ConvertToSliderVal(t.maxDistanceSFXVolume), &ARDebugMenu::SetMaxDistanceSFXVolume,
        m_maxDistanceSFXVolumeParent.get(), m_maxDistanceSFXVolumeLabel, maxDistanceSFXVolumeInitialText));
    m_minDistanceSFXVolume = Engine::Ref<VRSlider>(MakeSlider(
        "Min Distance SFXVolume", ConvertToSliderVal(t.minDistanceSFXVolume), &ARDebugMenu::SetMinDistanceSFXVolume,
        m_minDistanceSFXVolumeParent.get(), m_minDistanceSFXVolumeLabel, minDistanceSFXVolumeInitialText));
    m_maxDistanceVOIPVolume = Engine::Ref<VRSlider>(MakeSlider(
        "Max Distance VOIPVolume", ConvertToSliderVal(t.maxDistanceVOIPVolume), &ARDebugMenu::SetMaxDistanceVOIPVolume,
        m_maxDistanceVOIPVolumeParent.get(), m_maxDistanceVOIPVolumeLabel, maxDistanceVOIPVolumeInitialText));
    m_minDistanceVOIPVolume = Engine::Ref<VRSlider>(MakeSlider(
        "Min Distance VOIPVolume", ConvertToSliderVal(t.minDistanceVOIPVolume), &ARDebugMenu::SetMinDistanceVOIPVolume,
        m_minDistanceVOIPVolumeParent.get(), m_minDistanceVOIPVolumeLabel, minDistanceVOIPVolumeInitialText));
    FillTickbox();
}

// Adds the read-out's tickbox as a single entry with an empty label. It starts unticked, and no
// read-out box is searched for or made until the first press.
void ARDebugMenu::FillTickbox() {
    NodeUI* ui = m_nodeUI.get();
    if (!ui || !m_toggleParent) return;
    OptionTickbox* box = ui->CreateTickbox("Toggle Values", m_toggleParent->transform());
    if (!box) return;
    m_tickbox = Engine::Ref<OptionTickbox>(box);
    box->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
    box->transform()->SetLocalScale(Engine::Vector3(kControlScale, kControlScale, kControlScale));
    box->m_optionEntries.clear();
    box->m_optionEntries.emplace_back("", 0, NodeUI::GlobalSprite("TickIcon"));
    const Engine::Ref<ARDebugMenu> self(this);
    box->Build(
        Engine::Vector2(0, 0), box->m_optionEntries, 80, 30, 30,
        [self](OptionTickbox::OptionItem& item, BubbleNode2* node) {
            // The entry belongs to the tickbox, so its tick flips even when the menu is already
            // gone; the rest needs the menu.
            item.ticked = !item.ticked;
            ARDebugMenu* menu = self.get();
            if (!menu) return;
            // Has to come before the icon lines, which read the flag it flips. If no box could be
            // made the flag is unchanged, and the icon stays as it was.
            menu->ToggleDebugBox();
            // The icon shows the box, whatever the tick says.
            if (node && node->icon) node->icon->gameObject()->SetActive(menu->audioDebugBoxEnabled);
            if (node && node->iconBG) node->iconBG->gameObject()->SetActive(menu->audioDebugBoxEnabled);
        },
        [](OptionTickbox::OptionItem& item, BubbleNode2* node) {
            item.node = Engine::Ref<BubbleNode2>(node);
            if (!node) return;
            // The icon is set first, then it and its background are shown or hidden to match the
            // entry's tick.
            node->SetIcon(item.selectImage);
            if (node->icon) node->icon->gameObject()->SetActive(item.ticked);
            if (node->iconBG) node->iconBG->gameObject()->SetActive(item.ticked);
            node->SetCutout(true);
            node->SetScale(0.6f);
        });
    if (!box->m_optionEntries.empty()) box->m_optionEntries.front().SetTickState(false);
}

// Rebuilds the whole text from the stored caption each time, so a value replaces the one before
// it: the caption, a line break, then for example 25 in place of 30.
void ARDebugMenu::WriteLabel(Engine::RichTextLabel* label, const std::string& initialText, float value) {
    if (label) label->SetText(initialText + "\n" + ValueText(value));
}

// Writes the tuning on every slider call, final or not. ARAudioManager leaves the mixer alone
// while its measured distance is unchanged, so a new value is heard once that distance next
// changes.
void ARDebugMenu::SetMaxDistance(VRSlider*, float value, bool) {
    Tuning().maxDistance = value;
    WriteLabel(m_maxDistanceLabel.get(), maxDistanceInitialText, value);
}

void ARDebugMenu::SetMinDistance(VRSlider*, float value, bool) {
    Tuning().minDistance = value;
    WriteLabel(m_minDistanceLabel.get(), minDistanceInitialText, value);
}

// The label shows the converted volume as stored in the tuning, not the slider's own position. The
// other volume setters do the same.
void ARDebugMenu::SetMaxDistanceSFXVolume(VRSlider*, float value, bool) {
    Tuning().maxDistanceSFXVolume = ConvertToVolume(value);
    WriteLabel(m_maxDistanceSFXVolumeLabel.get(), maxDistanceSFXVolumeInitialText, Tuning().maxDistanceSFXVolume);
}

void ARDebugMenu::SetMinDistanceSFXVolume(VRSlider*, float value, bool) {
    Tuning().minDistanceSFXVolume = ConvertToVolume(value);
    WriteLabel(m_minDistanceSFXVolumeLabel.get(), minDistanceSFXVolumeInitialText, Tuning().minDistanceSFXVolume);
}

void ARDebugMenu::SetMaxDistanceVOIPVolume(VRSlider*, float value, bool) {
    Tuning().maxDistanceVOIPVolume = ConvertToVolume(value);
    WriteLabel(m_maxDistanceVOIPVolumeLabel.get(), maxDistanceVOIPVolumeInitialText, Tuning().maxDistanceVOIPVolume);
}

void ARDebugMenu::SetMinDistanceVOIPVolume(VRSlider*, float value, bool) {
    Tuning().minDistanceVOIPVolume = ConvertToVolume(value);
    WriteLabel(m_minDistanceVOIPVolumeLabel.get(), minDistanceVOIPVolumeInitialText, Tuning().minDistanceVOIPVolume);
}

// Settles on a box first, from the kept ref, from the scene or newly made, and then flips its
// visibility. The search includes inactive objects, as a hidden box would otherwise be missed and
// a second one made.
void ARDebugMenu::ToggleDebugBox() {
    if (!audioDebugBox) {
        // A box left by an earlier menu, hidden or shown, is taken over.
        if (ARAudioDebugBox* existing = Engine::Object::FindObjectOfType<ARAudioDebugBox>(true)) {
            audioDebugBox = Engine::Ref<ARAudioDebugBox>(existing);
            // Taking the flag from the box's real state makes the flip below right for both cases:
            // a box that was showing gets hidden, and a hidden one gets shown.
            audioDebugBoxEnabled = existing->gameObject()->activeSelf();
        } else {
            // The box is made through the system menu's node UI, not through this menu's m_nodeUI,
            // and Close does not touch it.
            NodeUI* ui = SystemMenu::exists() ? SystemMenu::instance()->nodeUI.get() : nullptr;
            VRBox* box = ui ? ui->CreateBox("DebugBox", Engine::Vector2(400, 250), Engine::Vector2(600, 150),
                                            DialogButtons::none, -1, false)
                            : nullptr;
            if (!box) {
                Engine::Debug::LogError("ARDebugMenu: no read-out box could be made");
                // Leaves before the flip, so the flag does not claim a box that is not there, and
                // the next press tries again.
                return;
            }
            audioDebugBox = Engine::Ref<ARAudioDebugBox>(box->gameObject()->AddComponent<ARAudioDebugBox>());
            // Starts as false so that the flip below turns a new box on.
            audioDebugBoxEnabled = false;
        }
    }
    audioDebugBoxEnabled = !audioDebugBoxEnabled;
    audioDebugBox->gameObject()->SetActive(audioDebugBoxEnabled);
}

// Ends the menu that is open; a second call finds the shared ref empty and returns, so neither the
// setters nor the cleanup run twice.
void ARDebugMenu::Close() {
    OpenARDebugMenu& open = Open();
    if (!open.m_arDebugObj) return;
    // The tuning follows the sliders even when a move ended without a setter call.
    const struct {
        Engine::Ref<VRSlider>& slider;
        Setter setter;
    } rows[] = {{m_maxDistance, &ARDebugMenu::SetMaxDistance},
                {m_minDistance, &ARDebugMenu::SetMinDistance},
                {m_maxDistanceSFXVolume, &ARDebugMenu::SetMaxDistanceSFXVolume},
                {m_minDistanceSFXVolume, &ARDebugMenu::SetMinDistanceSFXVolume},
                {m_maxDistanceVOIPVolume, &ARDebugMenu::SetMaxDistanceVOIPVolume},
                {m_minDistanceVOIPVolume, &ARDebugMenu::SetMinDistanceVOIPVolume}};
    // All values are read and stored before any slider is cleaned up in the next loop.
    for (const auto& row : rows)
        if (VRSlider* s = row.slider.get()) (this->*row.setter)(s, s->value, true);
    for (const auto& row : rows)
        if (VRSlider* s = row.slider.get()) s->Cleanup();
    // The object lives on for kDestroyDelay_s, but the refs are emptied at once: IsActive is false
    // straight away, and Show can open a new menu while the old one is still going.
    Engine::Object::Destroy(open.m_arDebugObj.get(), kDestroyDelay_s);
    open.m_arDebugObj = Engine::Ref<Engine::GameObject>();
    open.m_arDebugMenu = Engine::Ref<ARDebugMenu>();
}

}  // namespace Zorvik
