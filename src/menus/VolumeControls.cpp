/*
 * Runs the volume screen from opening to delayed destruction. Show clones the template, records it
 * in a per-runtime service and lets DoVolume fill it with sliders before it goes on the UI stack.
 * Each slider calls back into a setter here, which applies the value to the mixer or the
 * microphone and stores levels once the move is final. The microphone selector is set up
 * separately, because it is rebuilt whenever the device list changes while the screen is open. The
 * service record decides which screen counts as open, so a closing screen stops reacting as soon
 * as the record is cleared.
 */
#include "menus/VolumeControls.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "audio/ZorvikMixer.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/SceneObjectExt.h"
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
#include "storage/DBPrefs.h"
#include "menus/VUMeter.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"
#include "ui/panes/VRSlider.h"
#include "voice/IMicrophone.h"
#include "voice/NetBehaviourVoiceComms.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VolumeControls, "Zorvik.VolumeControls");

namespace Zorvik {

namespace {
// The open screen of this runtime: its instantiated template and its component.
struct OpenVolumeScreen {
    Engine::Ref<Engine::GameObject> m_volumeControlObj;
    Engine::Ref<VolumeControls> m_volumeControl;
};
// The record lives in the runtime's services, so Show, Current and CloseVolumeControl all see the
// same one.
OpenVolumeScreen& Open() { return Engine::Runtime::Get().Service<OpenVolumeScreen>(); }

// Null while there is no local avatar or it carries no voice component; callers must check.
NetBehaviourVoiceComms* LocalVoice() {
    ZorvikAvatar* local = ZorvikAvatar::LocalInstance();
    return local ? local->gameObject()->GetComponent<NetBehaviourVoiceComms>() : nullptr;
}

// A null voice gives an empty list, so a caller that finds an entry also knows that voice is not
// null.
std::vector<std::shared_ptr<IMicrophone>> AvailableMics(NetBehaviourVoiceComms* voice) {
    if (!voice) return {};
    auto mics = voice->GetAvailableMicrophones();
    return mics ? std::move(*mics) : std::vector<std::shared_ptr<IMicrophone>>{};
}

// The row is the holder's parent, so hiding it also hides whatever else sits beside the slider.
// Null when the holder is missing or has no parent.
Engine::GameObject* RowOf(Engine::RectTransform* holder) {
    Engine::Transform* row = holder ? holder->transform()->parent() : nullptr;
    return row ? row->gameObject() : nullptr;
}

// A selector goes at once, its indicator back to its pool: a hidden row
// would never run the slider's own deferred destruction.
void DestroySlider(Engine::Ref<VRSlider>& slider) {
    if (VRSlider* s = slider.get()) {
        s->OnBecomeDestroyed();
        s->Cleanup();
        Engine::Object::Destroy(s->gameObject());
    }
    // Cleared even when the slider had already gone, so that ConfigureSelector sees an empty
    // reference and may build a new one.
    slider = Engine::Ref<VRSlider>();
}
}  // namespace

void VolumeControls::RegisterFields(Engine::ComponentFields<VolumeControls>& f) {
    f.Add("m_nodeUI", &VolumeControls::m_nodeUI);
    f.Add("m_volumeSliderParent", &VolumeControls::m_volumeSliderParent);
    f.Add("m_sfxSliderParent", &VolumeControls::m_sfxSliderParent);
    f.Add("m_videoSliderParent", &VolumeControls::m_videoSliderParent);
    f.Add("m_micSliderParent", &VolumeControls::m_micSliderParent);
    f.Add("m_micSelectorParent", &VolumeControls::m_micSelectorParent);
    f.Add("MicLabel", &VolumeControls::MicLabel);
    f.Add("m_vuMeter", &VolumeControls::m_vuMeter);
}

bool VolumeControls::IsActive() { return Open().m_volumeControl.get() != nullptr; }

VolumeControls* VolumeControls::Current() { return Open().m_volumeControl.get(); }

Engine::GameObject* VolumeControls::CurrentObject() { return Open().m_volumeControlObj.get(); }

void VolumeControls::Show(volumeFlags flags) {
    OpenVolumeScreen& open = Open();
    // Tests the template object, which CloseVolumeControl clears at once; a new screen can
    // therefore open while the old panel waits for its destruction.
    if (open.m_volumeControlObj) return;
    const auto tmpl = NodeUI::GlobalTemplate("TemplateVolume");
    Engine::GameObject* obj = tmpl ? SceneObjectExt::CloneTemplate(tmpl, nullptr, "VolumeControls", false) : nullptr;
    VolumeControls* screen = obj ? obj->GetComponentInChildren<VolumeControls>(true) : nullptr;
    if (!screen) {
        // The clone is not recorded yet, so nothing else would remove it after this failure.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The volume template has no volume controls");
        return;
    }
    // Keeps the panel through scene loads, since the service record goes on pointing at it.
    Engine::Object::DontDestroyOnLoad(obj);
    open.m_volumeControlObj = Engine::Ref<Engine::GameObject>(obj);
    open.m_volumeControl = Engine::Ref<VolumeControls>(screen);
    screen->DoVolume(flags);
    // The stack may hold this action longer than the screen lives; the reference then reads null
    // and the pop does nothing here.
    const Engine::Ref<VolumeControls> pushed(screen);
    if (UIStack::exists()) {
        UIStack::instance()->Push(obj, [pushed] {
            if (VolumeControls* s = pushed.get()) s->CloseVolumeControl();
        });
    } else {
        // Without a stack no one else activates the panel, and no pop will close it:
        // CloseVolumeControl has to be called directly.
        obj->SetActive(true);
    }
}

// Creates a slider through the node UI, then moves it into its holder. The setter is a member
// pointer, wrapped so that a slider outliving the screen calls nothing. Returns null without a
// node UI or when creation fails; callers store that as an empty reference.
VRSlider* VolumeControls::MakeSlider(const char* name, float initialValue,
                                     void (VolumeControls::*setter)(VRSlider*, float, bool), bool pips, float max,
                                     Engine::RectTransform* holder) {
    NodeUI* ui = m_nodeUI.get();
    if (!ui) return nullptr;
    const Engine::Ref<VolumeControls> self(this);
    VRSlider* slider = ui->CreateSlider(
        name, initialValue,
        [self, setter](VRSlider* s, float value, bool final) {
            if (VolumeControls* screen = self.get()) (screen->*setter)(s, value, final);
        },
        pips, false, 0, max);
    if (!slider) return nullptr;
    Engine::Transform* t = slider->transform();
    // The position and scale are set after the change of parent because they are relative to the
    // holder.
    if (holder) t->SetParent(holder->transform(), false);
    if (Engine::RectTransform* rect = slider->rectTransform()) rect->SetAnchoredPosition3D(Engine::Vector3(0, 0, 0));
    t->SetLocalPosition(Engine::Vector3(0, 0, 0));
    t->SetLocalScale(Engine::Vector3(kSliderScale, kSliderScale, kSliderScale));
    return slider;
}

// Builds the sliders for a freshly cloned template. Of the flags just the video bit is tested: all
// (3) & video (1) gives the video row, while sfxcomms (2) & video (1) is 0 and hides it. The other
// sliders are built whatever the flags say.
void VolumeControls::DoVolume(volumeFlags flags) {
    ZorvikMixer* mixer = ZorvikMixer::exists() ? ZorvikMixer::instance() : nullptr;
    // Reads a level from the mixer when there is one, otherwise the stored preference under the
    // same key with the mixer's default, so the sliders start at a sensible place without a mixer.
    auto stored = [mixer](float (ZorvikMixer::*get)() const, const char* key, float fallback) {
        return mixer ? (mixer->*get)() : DBPrefs::GetFloat(key, fallback);
    };
    Engine::RectTransform* panel = m_nodeUI ? m_nodeUI->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
    if (flags & volumeFlags::video) {
        m_videoSlider = Engine::Ref<VRSlider>(MakeSlider(
            "Video Volume",
            stored(&ZorvikMixer::GetVideoVolume, ZorvikMixer::videoVolumeKey, ZorvikMixer::defaultVideoVolume),
            &VolumeControls::SetVideoVolume, true, 100, m_videoSliderParent.get()));
        if (panel) panel->SetOffsetMin(Engine::Vector2(0, 0));
    } else {
        if (Engine::GameObject* row = RowOf(m_videoSliderParent.get())) row->SetActive(false);
        // The minimum offset is the panel's lower left corner, so raising its y by kShortenedBy
        // takes the height off the bottom and leaves the top edge in place.
        if (panel) panel->SetOffsetMin(Engine::Vector2(0, kShortenedBy));
    }
    m_volumeSlider = Engine::Ref<VRSlider>(MakeSlider(
        "Volume", stored(&ZorvikMixer::GetCommsVolume, ZorvikMixer::commsVolumeKey, ZorvikMixer::defaultCommsVolume),
        &VolumeControls::SetCommsVolume, true, 100, m_volumeSliderParent.get()));
    m_sfxSlider = Engine::Ref<VRSlider>(MakeSlider(
        "SFX Volume", stored(&ZorvikMixer::GetSfxVolume, ZorvikMixer::sfxVolumeKey, ZorvikMixer::defaultSfxVolume),
        &VolumeControls::SetSFXVolume, true, 100, m_sfxSliderParent.get()));
    m_micSlider = Engine::Ref<VRSlider>(MakeSlider(
        "Mic Volume", stored(&ZorvikMixer::GetMicVolume, ZorvikMixer::micVolumeKey, ZorvikMixer::defaultMicVolume),
        &VolumeControls::SetMicVolume, true, 100, m_micSliderParent.get()));
    ConfigureSelector();
}

// The mixer gets the converted volume, the preference the raw slider value. Storing the converted
// one would put the slider in the wrong place at the next opening without a mixer. Moves that are
// not final are heard but not stored.
void VolumeControls::SetCommsVolume(VRSlider*, float value, bool final) {
    if (ZorvikMixer::exists()) ZorvikMixer::instance()->SetVoipVolume(ZorvikMixer::SlidervalToVol(value));
    if (final) DBPrefs::SetFloat(ZorvikMixer::commsVolumeKey, value);
}

void VolumeControls::SetMicVolume(VRSlider*, float value, bool final) {
    ZorvikMixer::SetMicVolume(ZorvikMixer::SliderMicValToVol(value));
    if (final) DBPrefs::SetFloat(ZorvikMixer::micVolumeKey, value);
}

void VolumeControls::SetSFXVolume(VRSlider*, float value, bool final) {
    if (ZorvikMixer::exists()) {
        // The mixer instance takes the final flag itself, so this branch writes no preference
        // here.
        ZorvikMixer::instance()->SetSfxVolume(value, final);
    } else {
        // Between experiences there is no mixer; the level is still the user's.
        ZorvikMixer::SetSFXVolume(value);
        if (final) DBPrefs::SetFloat(ZorvikMixer::sfxVolumeKey, value);
    }
}

void VolumeControls::SetVideoVolume(VRSlider*, float value, bool final) {
    ZorvikMixer::SetVideoVolume(value);
    if (final) DBPrefs::SetFloat(ZorvikMixer::videoVolumeKey, value);
}

// Can be called repeatedly: it reconciles the selector with the present microphones instead of
// assuming a first set-up. With three microphones and the second in use, the slider runs from 0 to
// 2 and starts at 1. With one microphone, or when switching is not allowed, the row is hidden and
// the selector destroyed.
void VolumeControls::ConfigureSelector() {
    NetBehaviourVoiceComms* voice = LocalVoice();
    const std::vector<std::shared_ptr<IMicrophone>> mics = AvailableMics(voice);
    const std::shared_ptr<IMicrophone> current = voice ? voice->GetCurrentMicrophone() : nullptr;
    const bool allowSwitch = voice && voice->AllowMicSwitch();
    // Stays 0 when the microphone in use is not in the list, so the selector then starts at the
    // first entry.
    int startIndex = 0;
    if (current)
        for (std::size_t i = 0; i < mics.size(); ++i)
            if (mics[i] && NetVoiceTransmit::CompareMic(*mics[i], *current)) startIndex = static_cast<int>(i);
    // A selector that survives keeps its old value, and startIndex is used only when one is
    // created. After a list change the old value could point at a different microphone, hence the
    // rebuild.
    if (forceMicSliderReset || !allowSwitch) {
        DestroySlider(m_micSelector);
        forceMicSliderReset = false;
    }
    Engine::GameObject* row = RowOf(m_micSelectorParent.get());
    if (allowSwitch && mics.size() > 1) {
        const float last = static_cast<float>(mics.size() - 1);
        if (!m_micSelector)
            m_micSelector = Engine::Ref<VRSlider>(MakeSlider("Mic Selector", static_cast<float>(startIndex),
                                                             &VolumeControls::SetSelectedMic, false, last,
                                                             m_micSelectorParent.get()));
        // An earlier call with fewer microphones may have hidden the row.
        if (row && !row->activeSelf()) row->SetActive(true);
        if (VRSlider* selector = m_micSelector.get()) {
            // Repeated for a selector kept from an earlier call, whose range may no longer match
            // the list.
            selector->min = 0;
            selector->max = last;
            // The pips are decoration: as raycast targets they could catch the pointer in place of
            // the slider.
            if (Engine::Transform* pips = selector->transform()->Find("Pips"))
                for (Engine::Image* image : pips->gameObject()->GetComponentsInChildren<Engine::Image>(true))
                    image->raycastTarget = false;
        }
    } else {
        if (row) row->SetActive(false);
        DestroySlider(m_micSelector);
    }
    // With no current microphone the label keeps its previous text.
    if (current && MicLabel) MicLabel->SetText(current->GetFriendlyName());
}

void VolumeControls::SetSelectedMic(VRSlider*, float value, bool final) {
    // Passing over the positions of a drag would otherwise switch the device at each one.
    if (!final) return;
    NetBehaviourVoiceComms* voice = LocalVoice();
    const std::vector<std::shared_ptr<IMicrophone>> mics = AvailableMics(voice);
    // Also covers a missing voice, whose list is empty, so voice can be used below.
    if (mics.empty()) return;
    // The slider's value is a float, so it is rounded to the nearest entry: 1.6 selects index 2.
    const long index = std::lround(value);
    // A value left from a longer list names no microphone.
    if (index < 0 || static_cast<std::size_t>(index) >= mics.size()) return;
    // The callback keeps a reference to the label and not to the screen, so an answer after the
    // panel has gone finds null and writes nothing.
    const Engine::Ref<Engine::RichTextLabel> label = MicLabel;
    voice->SetMicrophone(mics[static_cast<std::size_t>(index)], [label](std::shared_ptr<IMicrophone> inUse) {
        if (Engine::RichTextLabel* l = label.get(); l && inUse) l->SetText(inUse->GetFriendlyName());
    });
}

// Stores the levels, cleans up the sliders, and schedules the panel's destruction. A second call
// returns early because the record is already empty.
void VolumeControls::CloseVolumeControl() {
    Engine::Debug::Log("Close Volume Screen");
    OpenVolumeScreen& open = Open();
    if (!open.m_volumeControlObj) return;
    // What the sliders show is stored even when the user left one mid-move.
    if (VRSlider* s = m_volumeSlider.get()) SetCommsVolume(s, s->value, true);
    if (VRSlider* s = m_sfxSlider.get()) SetSFXVolume(s, s->value, true);
    if (VRSlider* s = m_micSlider.get()) SetMicVolume(s, s->value, true);
    // The values are read above, before any slider is cleaned up. Entries can be null: the video
    // slider without its row, the selector with a single microphone.
    for (VRSlider* s : {m_volumeSlider.get(), m_sfxSlider.get(), m_micSlider.get(), m_videoSlider.get(),
                        m_micSelector.get()})
        if (s) s->Cleanup();
    Engine::Object::Destroy(open.m_volumeControlObj.get(), kDestroyDelay_s);
    // Cleared while the panel still exists for kDestroyDelay_s; from here Current() differs from
    // this screen, which stops its Update and its microphone events.
    open.m_volumeControlObj = Engine::Ref<Engine::GameObject>();
    open.m_volumeControl = Engine::Ref<VolumeControls>();
}

void VolumeControls::Awake() {
    // The flag keeps the handler from being added twice and lets OnDestroy remove just what was
    // added.
    if (m_subscribed) return;
    EventHandlers::Add(MakeHandler(this, &VolumeControls::OnMicrophonesUpdated));
    m_subscribed = true;
}

void VolumeControls::OnDestroy() {
    if (!m_subscribed) return;
    EventHandlers::Remove(MakeHandler(this, &VolumeControls::OnMicrophonesUpdated));
    m_subscribed = false;
}

void VolumeControls::OnMicrophonesUpdated(const void*, NetVoiceTransmit::MicrophonesUpdated&) {
    // A screen already closing keeps what it had.
    if (Current() != this) return;
    // Set before the call, since both the selector's range and its start index come from the list
    // that has just changed.
    forceMicSliderReset = true;
    ConfigureSelector();
}

void VolumeControls::Update() {
    if (Current() != this || !m_vuMeter) return;
    NetBehaviourVoiceComms* voice = LocalVoice();
    // Without a local voice the level is 0, which empties the bar instead of freezing it at the
    // last loudness.
    m_vuMeter->SetLevel(voice ? voice->GetLoudness() : 0.0f);
}

}  // namespace Zorvik
