#pragma once
// The phone's on-screen keyboard of the current runtime. Open hands out the
// one open keyboard (a second Open replaces the first, which then reads as
// closed); none when the device has none ("input.touchScreenKeyboard" in the
// device description, false when absent, so a headless runtime has none).
//
// The user's side is scripted: a device bridge (or a test) types into the
// open keyboard and finishes it with Done or Canceled; the app reads the
// text and status each frame. Status Visible while open and unfinished;
// LostFocus after Close or a replacing Open.
//
//   auto kb = Engine::TouchScreenKeyboard::Open("", Engine::TouchScreenKeyboardType::Default);
//   Engine::TouchScreenKeyboard::Current()->Type("hello");   // the user's side
//   Engine::TouchScreenKeyboard::Current()->Finish(Engine::TouchScreenKeyboard::Status::Done);
//   kb->status() == Done, kb->text() == "hello"

#include <memory>
#include <string>

namespace Engine {

enum class TouchScreenKeyboardType : int {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    Social = 8,
    Search = 9
};

class TouchScreenKeyboard {
public:
    enum class Status : int { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

    struct Options {
        TouchScreenKeyboardType type = TouchScreenKeyboardType::Default;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
        std::string placeholder;
    };

    static bool isSupported();
    // Overrides the device description (a device bridge that knows better).
    static void SetSupported(bool supported);

    static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text, const Options& options);
    static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text,
                                                     TouchScreenKeyboardType type = TouchScreenKeyboardType::Default);
    // The open keyboard, for the user's side; none when closed or finished.
    static std::shared_ptr<TouchScreenKeyboard> Current();

    const std::string& text() const noexcept { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    Status status() const noexcept { return m_status; }
    bool active() const noexcept { return m_status == Status::Visible; }
    const Options& options() const noexcept { return m_options; }
    void Close();

    // --- The user's side ---
    // Replaces the text, as typing and editing end up; ignored once finished.
    void Type(std::string text);
    // The done or cancel key; ignored once finished.
    void Finish(Status status);

    TouchScreenKeyboard(std::string text, Options options) : m_text(std::move(text)), m_options(std::move(options)) {}

private:
    std::string m_text;
    Options m_options;
    Status m_status = Status::Visible;
};

}  // namespace Engine
