/*
 * Keeps track of the one open on-screen keyboard of a runtime and its status. Open closes the
 * previous keyboard and remembers the new one; once a keyboard leaves Visible, no method here
 * brings it back.
 */
#include "platform/input/TouchScreenKeyboard.h"

#include <optional>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

struct KeyboardState {
    explicit KeyboardState(Runtime&) {}
    // Empty until SetSupported is called; from then on it overrides the device description, with
    // false as well as true.
    std::optional<bool> supported;
    // The caller owns the keyboard. When the last shared_ptr is dropped, Current returns none.
    std::weak_ptr<TouchScreenKeyboard> open;
};

KeyboardState& State() { return Runtime::Get().Service<KeyboardState>(); }

}  // namespace

bool TouchScreenKeyboard::isSupported() {
    KeyboardState& s = State();
    if (s.supported) return *s.supported;
    return Runtime::Get().Service<DeviceDescription>().GetBool("input.touchScreenKeyboard", false);
}

void TouchScreenKeyboard::SetSupported(bool supported) { State().supported = supported; }

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, const Options& options) {
    if (!isSupported()) return nullptr;
    KeyboardState& s = State();
    // Close changes only a Visible keyboard, so a previous one that ended as Done keeps that
    // status.
    if (auto previous = s.open.lock()) previous->Close();
    auto keyboard = std::make_shared<TouchScreenKeyboard>(text, options);
    s.open = keyboard;
    return keyboard;
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, TouchScreenKeyboardType type) {
    Options options;
    options.type = type;
    return Open(text, options);
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Current() {
    auto open = State().open.lock();
    return open && open->active() ? open : nullptr;
}

void TouchScreenKeyboard::Close() {
    if (m_status == Status::Visible) m_status = Status::LostFocus;
}

void TouchScreenKeyboard::Type(std::string text) {
    if (m_status == Status::Visible) m_text = std::move(text);
}

void TouchScreenKeyboard::Finish(Status status) {
    // The first final status stands: Finish(Canceled) after Done changes nothing, and passing
    // Visible is ignored.
    if (m_status == Status::Visible && status != Status::Visible) m_status = status;
}

}  // namespace Engine
