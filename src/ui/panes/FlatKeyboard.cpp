/*
 * Clones a typing pane from a template, turns a pointed-at key into edits of a string and reports
 * the result through an enter or a back callback. ShowKeyboard fills the clone and records it as
 * the runtime's open keyboard. From then on Update drives it: outside the phone view it places the
 * pane by the body, casts a ray at the keys, presses by tap or dwell and animates the highlight,
 * while in the phone view it polls the system keyboard if one is open. InputString holds the typed
 * text, and the text windows are refreshed from Title + InputString. Closing goes through
 * HideKeyboard or a plain disable; both end in OnDisable, which destroys the object, so a keyboard
 * is used for one opening.
 */
#include "ui/panes/FlatKeyboard.h"

#include <optional>
#include <utility>

#include "facts/ExperienceLoadEvents.h"
#include "facts/ExperienceView.h"
#include "facts/MenuSources.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/InputHandler.h"
#include "ui/input/Reticule.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/MonoKeyboard.h"
#include "ui/panes/UIStack.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"
#include "xr/reality/ViewModeChanged.h"

using Zorvik::FlatKeyboard;
ZORVIK_REGISTER_COMPONENT(FlatKeyboard, "Zorvik.FlatKeyboard",
                          Engine::Field("m_keyboardRenderer", &FlatKeyboard::m_keyboardRenderer),
                          Engine::Field("Unshifted", &FlatKeyboard::Unshifted),
                          Engine::Field("Shifted", &FlatKeyboard::Shifted),
                          Engine::Field("ShiftLocked", &FlatKeyboard::ShiftLocked),
                          Engine::Field("m_defaultTextWindow", &FlatKeyboard::m_defaultTextWindow),
                          Engine::Field("m_monoTextWindow", &FlatKeyboard::m_monoTextWindow),
                          Engine::Field("m_flatKeyboard", &FlatKeyboard::m_flatKeyboard),
                          Engine::Field("LayoutEnglish", &FlatKeyboard::LayoutEnglish),
                          Engine::Field("HighlightBox", &FlatKeyboard::HighlightBox),
                          Engine::Field("HighlightObject", &FlatKeyboard::HighlightObject),
                          Engine::Field("HighlightText", &FlatKeyboard::HighlightText),
                          Engine::Field("HighlightImage", &FlatKeyboard::HighlightImage),
                          Engine::Field("BackKeyImage", &FlatKeyboard::BackKeyImage),
                          Engine::Field("EnterKeyImage", &FlatKeyboard::EnterKeyImage),
                          Engine::Field("DeleteKeyImage", &FlatKeyboard::DeleteKeyImage),
                          Engine::Field("ZoomInKeyImage", &FlatKeyboard::ZoomInKeyImage),
                          Engine::Field("ZoomOutKeyImage", &FlatKeyboard::ZoomOutKeyImage),
                          Engine::Field("SpaceKeyImage", &FlatKeyboard::SpaceKeyImage),
                          Engine::Field("Shift1KeyImage", &FlatKeyboard::Shift1KeyImage),
                          Engine::Field("Shift2KeyImage", &FlatKeyboard::Shift2KeyImage),
                          Engine::Field("Shift3KeyImage", &FlatKeyboard::Shift3KeyImage),
                          Engine::Field("ZoomInKeyObject", &FlatKeyboard::ZoomInKeyObject),
                          Engine::Field("ZoomOutKeyObject", &FlatKeyboard::ZoomOutKeyObject),
                          Engine::Field("HighlightSpeed", &FlatKeyboard::HighlightSpeed),
                          Engine::Field("hiddenHighlightScale", &FlatKeyboard::hiddenHighlightScale),
                          Engine::Field("visibleHighlightScale", &FlatKeyboard::visibleHighlightScale),
                          Engine::Field("zoomStep", &FlatKeyboard::zoomStep),
                          Engine::Field("zoomIsEnabled", &FlatKeyboard::zoomIsEnabled));

namespace Zorvik {

namespace {

// The open keyboard of this runtime.
struct OpenKeyboard {
    explicit OpenKeyboard(Engine::Runtime&) {}
    // Set by ShowKeyboard. HideKeyboard and OnDisable clear it only while it still points at the
    // keyboard being closed, so an older one going away leaves a newer one's entry alone.
    Engine::Ref<FlatKeyboard> m_keyboard;
};
Engine::Ref<FlatKeyboard>& Open() { return Engine::Runtime::Get().Service<OpenKeyboard>().m_keyboard; }

constexpr float kPitch_deg = 30;
constexpr float kControllerTilt_deg = -25;
constexpr float kBodyForward = 0.25f;
constexpr float kHighlightDepth = -0.007f;
// Limits of the key panel's local z, applied by AdjustForScenery. The Library has a higher lower
// limit, and Chinatown has one fixed depth below both.
constexpr float kMinDepth = 0.5f;
constexpr float kMaxDepth = 0.875f;
constexpr float kLibraryMinDepth = 0.625f;
constexpr float kChinatownDepth = 0.43f;

void PlaySound(const UISFX::SFX* sound) {
    if (sound) MenuSources::Play(sound);
}
void PlayPositive() {
    if (UISFX::exists()) PlaySound(UISFX::Pick(UISFX::instance()->keypositive));
}
void PlayNegative() {
    if (UISFX::exists()) PlaySound(UISFX::Pick(UISFX::instance()->keynegative));
}
void ShowProgress(float value) {
    if (Reticule::exists()) Reticule::instance()->SetProgress(value);
}
void SetShown(const Engine::Ref<Engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
bool Shown(const Engine::Ref<Engine::GameObject>& obj) { return obj && obj->activeSelf(); }
// The object to switch on and off for a window: its m_baseObject when set, otherwise its own
// object. Without a window it is null, which ShowWindow ignores and WindowShown reports as not
// shown.
Engine::GameObject* BaseOf(const Engine::Ref<KeyboardTextWindow>& window) {
    if (!window) return nullptr;
    return window->m_baseObject ? window->m_baseObject.get() : window->gameObject();
}
void ShowWindow(const Engine::Ref<KeyboardTextWindow>& window, bool shown) {
    if (Engine::GameObject* base = BaseOf(window)) base->SetActive(shown);
}
bool WindowShown(const Engine::Ref<KeyboardTextWindow>& window) {
    Engine::GameObject* base = BaseOf(window);
    return base && base->activeSelf();
}

// The length of the last whole UTF-8 code point of a non-empty text.
std::size_t LastCodePointBytes(const std::string& s) {
    // Steps back over continuation bytes (10xxxxxx) until a lead byte is found, at most four
    // bytes. The bytes C3 A9 give 2, F0 9F 98 80 give 4, and a plain letter gives 1. The text must
    // not be empty, since its last byte is read at once.
    std::size_t n = 1;
    while (n < s.size() && n < 4 && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
    // A stray continuation byte without its lead goes alone.
    if ((static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) return 1;
    return n;
}

std::string CurrentExperienceID() {
    std::optional<ExperienceView::Current> e = ExperienceView::CurrentExperience();
    return e ? e->experienceID : std::string();
}

}  // namespace

FlatKeyboard* FlatKeyboard::Current() { return Open().get(); }

// A keyboard that is registered but inactive in the hierarchy does not count as active.
bool FlatKeyboard::IsActive() {
    FlatKeyboard* k = Current();
    return k && k->gameObject()->activeInHierarchy();
}

// Takes the same path as the Back key, so the back callback runs.
void FlatKeyboard::Close() {
    if (IsActive()) Current()->OnKeyBack();
}

// A limit of 0 means no limit and gives no hint. With 140 the text is "Over 140 characters will be
// cropped", and with the preText "Post" it is "Post over 140 characters will be cropped".
std::string FlatKeyboard::Placeholder(int limit, const std::optional<std::string>& preText) {
    if (limit == 0) return {};
    const std::string tail = std::to_string(limit) + " characters will be cropped";
    return preText ? *preText + " over " + tail : "Over " + tail;
}

// Opens a new clone of the template on each call and returns it, or null when the template or its
// FlatKeyboard component is not found. A limit of 0 leaves the text length unlimited.
FlatKeyboard* FlatKeyboard::ShowKeyboard(const std::string& title, const std::string& text, EnterCallback enter,
                                         BackCallback back, Engine::TouchScreenKeyboardType type, int limit,
                                         const std::optional<std::string>& preText) {
    auto tmpl = NodeUI::GlobalTemplate("KeyboardTemplate");
    if (!tmpl) {
        Engine::Debug::LogError("No keyboard template");
        return nullptr;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    FlatKeyboard* k = obj ? obj->GetComponentInChildren<FlatKeyboard>(true) : nullptr;
    if (!k) {
        // The clone is of no use without its component, so it must not stay in the scene.
        if (obj) Engine::Object::Destroy(obj);
        Engine::Debug::LogError("The keyboard template has no keyboard");
        return nullptr;
    }
    // The pane stack is kept across loads; so is its pane.
    Engine::Object::DontDestroyOnLoad(obj);
    // From here Current, IsActive and Close refer to this keyboard.
    Open() = Engine::Ref<FlatKeyboard>(k);

    k->SetFace(0);
    k->InputString.clear();
    k->ShiftIndex = 0;
    k->Highlight_On = false;
    SetShown(k->HighlightBox, false);
    if (k->m_monoTextWindow)
        k->m_monoKeyboard =
            Engine::Ref<MonoKeyboard>(k->m_monoTextWindow->gameObject()->GetComponentInChildren<MonoKeyboard>(true));

    if (BackAndClose::exists())
        BackAndClose::instance()->AddBackButtonSpecialCase<FlatKeyboard>([] { FlatKeyboard::Close(); }, true);
    if (UIStack::exists()) UIStack::instance()->Push(k->gameObject());

    // The callbacks, limit and starting text are in place before the object is activated below.
    k->m_textLengthLimit = limit;
    k->m_hideOnEnter = true;
    k->m_offset = Engine::Vector3();
    k->KeyboardEnterPressed = std::move(enter);
    k->KeyboardBackPressed = std::move(back);
    k->InputString = text;

    k->gameObject()->SetActive(true);
    SetShown(k->m_flatKeyboard, true);
    SetShown(k->LayoutEnglish, true);
    ShowWindow(k->m_defaultTextWindow, false);
    ShowWindow(k->m_monoTextWindow, false);
    // Has to come before SetTitle, which writes the title into the current window.
    k->m_currentTextWindow = k->m_defaultTextWindow;
    if (k->m_defaultTextWindow) {
        ShowWindow(k->m_defaultTextWindow, true);
        k->m_defaultTextWindow->m_showCount = false;
        k->m_defaultTextWindow->m_allowEmojis = false;
    }
    k->SetTitle(title);

    // In the phone view the system keyboard takes over the typing. Once it has opened, the key
    // panel is hidden and the function returns early, because the depth set further down matters
    // only to that panel.
    if (ZorvikDynamicReality::isMagicWindow()) {
        if (DetectedDevice::SupportsMagicWindow) k->ShowMonoInputBox(true);
        Engine::TouchScreenKeyboard::Options options;
        options.type = type;
        options.autocorrection = true;
        options.multiline = true;
        options.secure = false;
        options.alert = true;
        options.placeholder = Placeholder(limit, preText);
        k->keyboard2D = Engine::TouchScreenKeyboard::Open(text, options);
        if (k->keyboard2D) {
            SetShown(k->m_flatKeyboard, false);
            return k;
        }
    }

    // The depth saved by the zoom keys replaces the template's own. A saved text that does not
    // parse counts as 0, which the ordinary range then lifts to 0.5.
    float z = k->Depth();
    if (DBPrefs::HasKey(kDepthPref)) z = DBPrefs::ParseFloat(DBPrefs::GetString(kDepthPref).value_or("")).value_or(0);
    k->SetDepth(k->AdjustForScenery(z, true));
    return k;
}

// Measures the width with the object's rotation set to identity, so that a turned object does not
// report the extent of its slanted box. The rotation is put back before returning. A missing
// object or renderer gives 0.
float FlatKeyboard::ObjWidth(Engine::GameObject* obj) {
    if (!obj) return 0;
    Engine::Renderer* renderer = obj->GetComponent<Engine::Renderer>();
    if (!renderer) return 0;
    Engine::Transform* t = obj->transform();
    const Engine::Quaternion rotation = t->rotation();
    t->SetRotation(Engine::Quaternion::identity);
    const float width = renderer->bounds().size().x;
    t->SetRotation(rotation);
    return width;
}

// Turns a wished depth into one the current experience allows and returns it; the caller still has
// to pass it to SetDepth. Ordinarily 0.3 becomes 0.5 and 1.0 becomes 0.875. Outside the Library it
// also shows or hides the zoom keys.
float FlatKeyboard::AdjustForScenery(float z, bool firstOpen) {
    const std::string id = CurrentExperienceID();
    if (id == "Chinatown") {
        SetShown(ZoomInKeyObject, false);
        SetShown(ZoomOutKeyObject, false);
        z = kChinatownDepth;
    } else if (id == "Library") {
        // The first opening ignores z and starts one zoom step short of the farthest depth. Later
        // zooming is clamped, so 0.5 becomes 0.625.
        z = firstOpen ? kMaxDepth - zoomStep : std::clamp(z, kLibraryMinDepth, kMaxDepth);
    } else {
        SetShown(ZoomInKeyObject, true);
        SetShown(ZoomOutKeyObject, true);
        z = std::clamp(z, kMinDepth, kMaxDepth);
    }
    Engine::Debug::Log(" keyboard z =" + DBPrefs::FloatToText(z));
    return z;
}

float FlatKeyboard::Depth() const { return m_flatKeyboard ? m_flatKeyboard->transform()->localPosition().z : 0; }

void FlatKeyboard::SetDepth(float z) {
    if (!m_flatKeyboard) return;
    Engine::Vector3 p = m_flatKeyboard->transform()->localPosition();
    p.z = z;
    m_flatKeyboard->transform()->SetLocalPosition(p);
}

// Title is kept here as well as in the windows, because it is put in front of InputString at each
// refresh and is handed on when ShowMonoInputBox changes windows.
void FlatKeyboard::SetTitle(const std::string& text) {
    Title = text;
    if (m_currentTextWindow) m_currentTextWindow->Title = text;
    if (m_monoKeyboard) m_monoKeyboard->SetTitle(text);
}

// Changes the window alone. InputString stays as it is, so the next refresh from Update replaces
// this text.
void FlatKeyboard::setText(const std::string& text) {
    if (m_currentTextWindow) m_currentTextWindow->text(text);
}

// 0 is unshifted and 1 is shifted for one character; other values show the locked face.
void FlatKeyboard::SetFace(int shiftIndex) {
    if (!m_keyboardRenderer) return;
    m_keyboardRenderer->sprite = shiftIndex == 0 ? Unshifted : shiftIndex == 1 ? Shifted : ShiftLocked;
}

// Closes the keyboard without running a callback. An inactive keyboard is left as it is, so a
// second call does nothing.
void FlatKeyboard::HideKeyboard() {
    if (!gameObject()->activeInHierarchy()) return;
    const bool open = Open().get() == this;
    if (keyboard2D) {
        keyboard2D->Close();
        keyboard2D.reset();
    }
    // The registration goes before the pane is disabled, so OnDisable finds this part already
    // done, and a callback run afterwards can open a new keyboard.
    if (open) {
        if (BackAndClose::exists()) BackAndClose::instance()->RemoveBackButtonSpecialCase<FlatKeyboard>();
        Open().reset();
    }
    // The phone view's controls state lies above the pane's own: it goes first.
    if (WindowShown(m_monoTextWindow) && m_monoKeyboard) m_monoKeyboard->ClearBubbles();
    // Only this pane goes: one pushed above it (a dialog) stays open.
    if (!UIStack::exists() || !UIStack::instance()->Remove(gameObject())) gameObject()->SetActive(false);
}

void FlatKeyboard::OnKeyBack() {
    HighlightOff();
    // Copied first, since hiding the pane leads to OnDisable, which destroys this object. The
    // callback runs last, when the keyboard is no longer registered as open.
    BackCallback back = KeyboardBackPressed;
    HideKeyboard();
    PlayNegative();
    if (back) back();
}

void FlatKeyboard::OnKeyEnter() {
    Engine::Debug::Log("OnKeyEnter");
    // CanPressReturn judges the window's own text, which can lag behind InputString: PhoneKeyboard
    // assigns the final text just before it calls this. The window is therefore refreshed first.
    if (m_currentTextWindow) m_currentTextWindow->text(Title + InputString);
    // A refusal leaves the keyboard open, the typed text kept and the callback not called.
    if (m_currentTextWindow && !m_currentTextWindow->CanPressReturn()) return;
    HighlightOff();
    // The callback and the text are copied before HideKeyboard, which can bring on this object's
    // destruction.
    EnterCallback enter = KeyboardEnterPressed;
    const std::string typed = InputString;
    if (m_hideOnEnter) HideKeyboard();
    PlayPositive();
    Engine::Debug::Log("KeyboardEnterPressed...");
    if (enter) enter(typed);
}

void FlatKeyboard::OnKeyDelete() {
    HighlightOff();
    // LastCodePointBytes needs at least one byte, so deleting from an empty text ends here,
    // without a sound.
    if (InputString.empty()) return;
    // A whole code point goes: half an emoji would be invalid text.
    InputString.resize(InputString.size() - LastCodePointBytes(InputString));
    PlayNegative();
}

// Fits the highlight's picture and its collider to the key named. The picture's scale is a
// multiple of HighlightImage's size, while cx and cy are the collider's width and height; its
// depth stays unchanged. With a 100 by 50 image, Space gets a scale of 350 by 30 and a collider of
// 4.9 by 0.4.
void FlatKeyboard::SizeHighlight(const std::string& key) {
    float w = 1, h = 1;
    if (HighlightImage) {
        w = HighlightImage->rect().width;
        h = HighlightImage->rect().height;
    }
    std::shared_ptr<Engine::Sprite> image = HighlightImage;
    // The values for character keys. The branches below override only what differs, so the zoom
    // keys keep this scale and collider width.
    Engine::Vector3 scale(w, h, 1);
    float cx = 0.7f, cy = 0.55f;
    if (key == "Back" || key == "Enter") {
        image = key == "Back" ? BackKeyImage : EnterKeyImage;
        scale = {0.85f * w, 1.6f * h, 1};
        cy = 2;
    } else if (key == "Delete") {
        image = DeleteKeyImage;
        scale = {2.2f * w, 0.5f * h, 1};
        cx = 2;
        cy = 0.5f;
    } else if (key == "ZoomIn" || key == "ZoomOut") {
        image = key == "ZoomIn" ? ZoomInKeyImage : ZoomOutKeyImage;
        cy = 0.75f;
    } else if (key == "Space") {
        image = SpaceKeyImage;
        scale = {3.5f * w, 0.6f * h, 1};
        cx = 4.9f;
        cy = 0.4f;
    } else if (key == "Shift") {
        image = ShiftIndex == 0 ? Shift1KeyImage : ShiftIndex == 1 ? Shift2KeyImage : Shift3KeyImage;
        scale = {1.8f * w, 0.6f * h, 1};
        cx = 1.2f;
    }
    if (HighlightObject) {
        HighlightObject->transform()->SetLocalScale(scale);
        if (auto* r = HighlightObject->GetComponent<Engine::SpriteRenderer>()) r->sprite = image;
    }
    if (HighlightBox)
        if (auto* box = HighlightBox->GetComponent<Engine::BoxCollider>()) box->size = {cx, cy, box->size.z};
}

// Moves the highlight onto a key and remembers in KeyString what a press would do. A
// three-character name holds one character per shift state: "xyz" yields x, y or z for ShiftIndex
// 0, 1 or 2. A longer name is a special key and is kept whole.
void FlatKeyboard::Highlight(Engine::GameObject* key, bool size) {
    const std::string& name = key->name();
    const bool special = name.size() > 3;
    // Shorter names are ignored, which also keeps ShiftIndex, at most 2, within the name.
    if (!special && name.size() < 3) return;
    if (HighlightBox) {
        const Engine::Vector3 at = key->transform()->localPosition();
        // The box is laid over the key with a small z offset. From then on a hit on the box stands
        // for the key remembered in KeyString.
        HighlightBox->transform()->SetLocalPosition({at.x, at.y, kHighlightDepth});
    }
    KeyString = special ? name : std::string(1, name[static_cast<std::size_t>(ShiftIndex)]);
    if (HighlightText) HighlightText->text = special ? std::string() : KeyString;
    if (size) SizeHighlight(name);
    // The unshifted character, which PressKey puts back into KeyString after a one-character
    // shift.
    LowerCase = std::string(1, name[0]);
    Highlight_On = true;
    if (UISFX::exists()) PlaySound(&UISFX::instance()->keyhighlight);
    ShowProgress(0);
}

// Carries out a tap or a completed dwell. The name hit is first translated, since it is usually
// the highlight box and not the key beneath it: over Delete, KeyString is "Delete" and that name
// is used, while over a character key the box's name stays and leads to the last branch, which
// types KeyString.
void FlatKeyboard::PressKey(std::string keyName, const Engine::RaycastHit& hit) {
    progressValue = 0;
    ShowProgress(0);
    const bool box = keyName == kHighlightBoxName;
    if (box && KeyString.size() >= 4) keyName = KeyString;
    // Space is typed like a character: KeyString becomes a blank and the box's name sends it to
    // the typing branch, even when the Space key itself was hit.
    if (keyName == "Space") {
        KeyString = " ";
        keyName = kHighlightBoxName;
    }
    if (keyName == kReticuleFixName) {
        HighlightOff();
    } else if (keyName == "Delete") {
        OnKeyDelete();
    } else if (keyName == "Enter") {
        OnKeyEnter();
    } else if (keyName == "Back") {
        OnKeyBack();
    } else if (keyName == "ZoomIn" || keyName == "ZoomOut") {
        HighlightOff();
        if (!zoomIsEnabled) return;
        // Zooming in lowers z. AdjustForScenery keeps the result in range, so a further step at
        // the limit changes nothing.
        const float z = AdjustForScenery(Depth() + (keyName == "ZoomIn" ? -zoomStep : zoomStep), false);
        SetDepth(z);
        PlayPositive();
        // The adjusted depth is saved, not the requested one, for ShowKeyboard to start from.
        DBPrefs::SetString(kDepthPref, DBPrefs::FloatToText(z));
    } else if (keyName == "Shift") {
        HighlightOff();
        // Cycles 0, 1, 2 and back to 0: unshifted, shifted for one character, locked.
        ShiftIndex = (ShiftIndex + 1) % 3;
        SetFace(ShiftIndex);
        if (HighlightObject)
            if (auto* r = HighlightObject->GetComponent<Engine::SpriteRenderer>())
                r->sprite = ShiftIndex == 0 ? Shift1KeyImage : ShiftIndex == 1 ? Shift2KeyImage : Shift3KeyImage;
        PlayPositive();
    } else if (keyName != kHighlightBoxName) {
        // A character key hit directly, with no highlight showing, is only highlighted by this
        // press. Typing it takes a press on the highlight box.
        if (keyName.size() != 3 || Shown(HighlightBox)) return;
        if (hit.collider) Highlight(hit.collider->gameObject(), false);
    } else {
        // textLength reads the window, so it is brought up to date before the limit is tested.
        // With a limit of 10, a key is accepted while the length is 9 or less.
        if (m_currentTextWindow) m_currentTextWindow->text(Title + InputString);
        if (m_textLengthLimit == 0 || !m_currentTextWindow || m_currentTextWindow->textLength() < m_textLengthLimit) {
            InputString += KeyString;
            HighlightOff();
            // A single shift ends after one character; the locked state, 2, stays.
            if (ShiftIndex == 1) {
                ShiftIndex = 0;
                SetFace(0);
                // Point compares KeyString with the key's character for the current shift state.
                // Going back to the unshifted one keeps it from taking the same key for a new one.
                KeyString = LowerCase;
            }
        }
        PlayPositive();
    }
}

// Switches between the phone view's text window and the default window with its key panel.
// InputString is not touched, so text already typed carries over.
void FlatKeyboard::ShowMonoInputBox(bool on) {
    if (on) {
        ShowWindow(m_monoTextWindow, true);
        if (m_monoKeyboard) {
            // The bubbles hold a Ref and test it before use, because they may be pressed after
            // this keyboard is gone.
            Engine::Ref<FlatKeyboard> self(this);
            m_monoKeyboard->Init([self](BubbleNode2*) { if (self) self->OnKeyBack(); },
                                 [self](BubbleNode2*) { if (self) self->OnKeyEnter(); });
        }
        // Update does not call Place in the phone view, so the last pose beside the body would
        // otherwise remain.
        transform()->SetLocalPosition(Engine::Vector3());
        transform()->SetLocalRotation(Engine::Quaternion::identity);
        m_currentTextWindow = m_monoTextWindow;
        ShowWindow(m_defaultTextWindow, false);
        SetShown(m_flatKeyboard, false);
        SetShown(LayoutEnglish, false);
        if (gameObject()->activeInHierarchy()) StartCoroutine(ClearTextNextFrame());
        // Comes after the change of m_currentTextWindow, so that the title reaches the phone
        // view's window.
        SetTitle(Title);
    } else {
        m_currentTextWindow = m_defaultTextWindow;
        // Must precede hiding the window, or WindowShown would be false and the bubbles would
        // stay.
        if (WindowShown(m_monoTextWindow) && m_monoKeyboard) m_monoKeyboard->ClearBubbles();
        ShowWindow(m_monoTextWindow, false);
        ShowWindow(m_defaultTextWindow, true);
        SetShown(m_flatKeyboard, true);
        SetShown(LayoutEnglish, true);
        if (m_currentTextWindow) m_currentTextWindow->Title = Title;
    }
}

Engine::Coroutine FlatKeyboard::ClearTextNextFrame() {
    co_await Engine::NextFrame();
    // Clears whichever window is current by then, which need not be the one shown when the
    // coroutine began.
    if (m_currentTextWindow) m_currentTextWindow->text(std::string());
}

void FlatKeyboard::OnEnable() {
    // Only a device that can change to the phone view needs these events. m_listening keeps a
    // repeated enable from adding the handlers twice.
    if (!DetectedDevice::SupportsMagicWindow || m_listening) return;
    EventHandlers::Add(MakeHandler(this, &FlatKeyboard::OnViewModeChanged));
    EventHandlers::Add(MakeHandler(this, &FlatKeyboard::OnPreLoadExperience));
    m_listening = true;
}

// The common end of all ways of closing. After HideKeyboard most of these steps find nothing left
// to do; after a pop of the pane stack they do the whole cleanup.
void FlatKeyboard::OnDisable() {
    if (m_listening) {
        EventHandlers::Remove(MakeHandler(this, &FlatKeyboard::OnViewModeChanged));
        EventHandlers::Remove(MakeHandler(this, &FlatKeyboard::OnPreLoadExperience));
        m_listening = false;
    }
    // The bubbles are cleared while the window still counts as shown, as the next line hides it.
    if (WindowShown(m_monoTextWindow) && m_monoKeyboard) m_monoKeyboard->ClearBubbles();
    ShowWindow(m_monoTextWindow, false);
    // Disabled by anything but HideKeyboard (a pop of the stack): nothing of it stays behind.
    if (keyboard2D) {
        keyboard2D->Close();
        keyboard2D.reset();
    }
    if (Open().get() == this) {
        if (BackAndClose::exists()) BackAndClose::instance()->RemoveBackButtonSpecialCase<FlatKeyboard>();
        Open().reset();
    }
    // The stack is not changed from here while it is reordering its own panes.
    if (UIStack::exists() && !UIStack::instance()->reordering()) UIStack::instance()->Remove(gameObject());
    Engine::Object::Destroy(gameObject());
}

void FlatKeyboard::OnViewModeChanged(const void*, ViewModeChanged&) { ShowMonoInputBox(ZorvikDynamicReality::isMagicWindow()); }

void FlatKeyboard::OnPreLoadExperience(const void*, PreLoadExperience&) { ShowWindow(m_monoTextWindow, false); }

// Shortens the text to the limit as CountTyped measures it, not by bytes. If each character counts
// as one, a limit of 3 turns "héllo" into "hél", which is 4 bytes. Without a positive limit or a
// window the text is returned whole.
std::string FlatKeyboard::Cropped(const std::string& typed) const {
    if (m_textLengthLimit <= 0 || !m_currentTextWindow) return typed;
    if (m_currentTextWindow->CountTyped(typed) <= m_textLengthLimit) return typed;
    // The longest prefix, cut between code points, that counts within the
    // limit. A longer prefix can count less only by completing one emoji
    // name, so the search ends once the count is a name's length beyond.
    constexpr int kLongestName = 64;
    std::size_t keep = 0;
    for (std::size_t end = 1; end <= typed.size(); ++end) {
        // An end followed by a continuation byte would split a code point, so it is skipped.
        if (end < typed.size() && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) continue;
        const int count = m_currentTextWindow->CountTyped(std::string_view(typed).substr(0, end));
        // The latest fitting end wins, so a longer prefix that comes back within the limit
        // replaces a shorter one.
        if (count <= m_textLengthLimit) keep = end;
        if (count > m_textLengthLimit + kLongestName) break;
    }
    return typed.substr(0, keep);
}

// Called only while keyboard2D is set. OnKeyBack and OnKeyEnter can reset it through HideKeyboard,
// so it is not used after either call.
void FlatKeyboard::PhoneKeyboard() {
    using Status = Engine::TouchScreenKeyboard::Status;
    const Status status = keyboard2D->status();
    if (status == Status::Canceled) {
        Engine::Debug::Log("OSK: Canceled ");
        OnKeyBack();
    } else if (status == Status::Done) {
        // The system keyboard may hold more than the limit allows, so its text is cropped before
        // it is reported.
        InputString = Cropped(keyboard2D->text());
        Engine::Debug::Log("OSK: Done: input string is:" + InputString);
        OnKeyEnter();
    } else if (status == Status::Visible) {
        // The text box and the confirm bubble follow what is being typed.
        InputString = Cropped(keyboard2D->text());
        if (m_currentTextWindow) m_currentTextWindow->text(Title + InputString);
    }
}

// Keeps the pane a quarter unit ahead of the body along its forward direction, shifted by m_offset
// and half of the experience's menu offsets. Without a head or body it stays where it was.
void FlatKeyboard::Place() {
    if (!Head::exists()) return;
    Engine::Transform* body = Head::instance()->Body();
    if (!body) return;
    Engine::Vector3 offsets;
    if (std::optional<ExperienceView::Current> e = ExperienceView::CurrentExperience())
        offsets = Engine::Vector3(0.5f * e->menuForwardOffset, 0.5f * e->menuVerticalOffset, 0);
    transform()->SetPosition(body->position() + body->forward() * kBodyForward + m_offset + offsets);
    const Engine::Vector3 euler = body->eulerAngles();
    // The pitch is added to the body's own: a body at 10 degrees gives 40.
    transform()->SetRotation(Engine::Quaternion::Euler(euler.x + kPitch_deg, euler.y, euler.z));
    if (m_keyboardRenderer)
        m_keyboardRenderer->transform()->SetLocalRotation(
            Engine::Quaternion::Euler(OrientationController::IsActive() ? kControllerTilt_deg : 0, 0, 0));
}

// Finds the key under the controller's ray or, without a controller, under the line of sight, then
// presses it, advances its dwell or highlights it. At most one of these happens in a call, and a
// tap is looked at first. With no source for a ray, the highlight is left as it is.
void FlatKeyboard::Point() {
    Engine::Vector3 origin, direction;
    if (OrientationController::IsActive() && OrientationController::instance()->pivot) {
        Engine::Transform* ray = OrientationController::instance()->pivot->transform();
        origin = ray->position();
        direction = ray->forward();
    } else {
        Engine::Transform* eye = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
        if (!eye && Engine::Camera::main()) eye = Engine::Camera::main()->transform();
        if (!eye) return;
        origin = eye->position();
        direction = eye->forward();
    }
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(origin, direction, hit, kRayLength, kKeyMask) || !hit.collider) {
        HighlightOff();
        // Forgetting the key makes a return to the same one count as new, so it is highlighted
        // again.
        KeyString.clear();
        return;
    }
    Engine::GameObject* key = hit.collider->gameObject();
    const std::string name = key->name();
    if (InputHandler::exists() && InputHandler::instance()->GetTapCount() == 1) {
        // The tap is used up before the press, so the next frame does not act on it again.
        InputHandler::instance()->ResetTapCount();
        PressKey(name, hit);
    } else if ((name == "ZoomIn" || name == "ZoomOut") && !zoomIsEnabled) {
        HighlightOff();
    } else if (name == kReticuleFixName) {
        HighlightOff();
        KeyString.clear();
    } else if (name == kHighlightBoxName) {
        Highlight_On = true;
        // Dwelling presses a key only when aiming by gaze. At a rate of 0.5 per second, for
        // example, the press would come just after 2 seconds on the box.
        if (!OrientationController::IsActive() && !DetectedDevice::isDaydream) {
            progressValue += static_cast<float>(Engine::Time::deltaTime()) * kDwellRate;
            if (progressValue > 1) PressKey(name, hit);
        }
        // PressKey sets progressValue back to 0, so after a dwell press the ring is shown empty.
        ShowProgress(progressValue);
    } else {
        const bool special = name.size() > 3;
        if (special || name.size() == 3) {
            const std::string ch = special ? name : std::string(1, name[static_cast<std::size_t>(ShiftIndex)]);
            // An unchanged character means the key is already highlighted. Highlighting it anew in
            // each frame would repeat its sound and reset the progress shown.
            if (KeyString != ch) Highlight(key, true);
        }
    }
}

// Grows the highlight box to its visible scale or shrinks it to the hidden one, with highlightTime
// running from 0 to 1. At a speed of 4 and frames of 0.05 s each step is 0.2, so the change takes
// about five frames.
void FlatKeyboard::AnimateHighlight() {
    if (!HighlightBox) return;
    Engine::Transform* t = HighlightBox->transform();
    const float step = HighlightSpeed * static_cast<float>(Engine::Time::deltaTime());
    if (Highlight_On) {
        if (!HighlightBox->activeSelf()) HighlightBox->SetActive(true);
        if (t->localScale() == visibleHighlightScale) return;
        highlightTime += step;
        if (highlightTime >= 1) {
            t->SetLocalScale(visibleHighlightScale);
            highlightTime = 0;
        } else {
            t->SetLocalScale(Engine::Vector3::Lerp(hiddenHighlightScale, visibleHighlightScale, highlightTime));
        }
    } else if (HighlightBox->activeSelf()) {
        highlightTime += step;
        if (highlightTime >= 1) {
            t->SetLocalScale(hiddenHighlightScale);
            highlightTime = 0;
            // The box is switched off only when fully shrunk, and until then PressKey still sees
            // it as shown.
            HighlightBox->SetActive(false);
        } else {
            t->SetLocalScale(Engine::Vector3::Lerp(visibleHighlightScale, hiddenHighlightScale, highlightTime));
        }
    }
}

void FlatKeyboard::Update() {
    const bool phone = ZorvikDynamicReality::isMagicWindow();
    if (!phone) Place();
    // While the system keyboard is open it does the typing, so the keys are neither pointed at nor
    // animated.
    if (phone && keyboard2D) {
        PhoneKeyboard();
        return;
    }
    Point();
    // A press in Point can have closed this keyboard, in which case nothing more is drawn.
    if (!gameObject()->activeInHierarchy()) return;
    AnimateHighlight();
    // Runs after Point, so a character typed in this frame is shown in the same frame.
    if (m_currentTextWindow) m_currentTextWindow->text(Title + InputString);
}

}  // namespace Zorvik
