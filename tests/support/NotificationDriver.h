#pragma once
// The notification stack as the user meets it, for tests: the app's own
// system menu (event system, gaze pointer, bubble gaze, sound players), sound
// catalogue and "System/Notifications" (the stack with its pool), resumed the
// way start-up resumes it; read back from the real stack and the log; and
// answered by selecting a response bubble as a user does.
//
//   h.Build([] { ZorvikTest::NotificationDriver::Add(); });
//   ZorvikTest::NotificationDriver::Resume();
//   ...
//   EXPECT_EQ(ZorvikTest::NotificationDriver::Stack(), (std::vector<std::string>{"Hello"}));
//   ASSERT_TRUE(ZorvikTest::NotificationDriver::Answer("Join", [&] { h.StepFrames(1); }));
//
// Answering looks through the test's eye: a main camera of its own (made
// when the runtime has none) turned to face the bubble from a metre away.
// In the phone view the finger taps the bubble (the gesture reader that Add
// puts in place of the camera rig's counts the tap); in stereo the gaze
// rests on it until its dwell selects it.

#include <functional>
#include <string>
#include <vector>

#include "menus/SystemMenu.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/ui/RichTextLabel.h"
#include "session/NotificationUser.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikTest {

// The stepping and answering are ZorvikLoopback::NotificationUser's; this
// adds what tests read back (the stack's texts, the log's notifications).
class NotificationDriver {
public:
    // See NotificationUser::Add; the log is captured too, which Shown() reads.
    static void Add(bool withSystemMenu = true) {
        if (RuntimeHarness* h = RuntimeHarness::Of(Engine::Runtime::Get())) h->Log().SetCapture(true);
        ZorvikLoopback::NotificationUser::Add(withSystemMenu);
    }

    static Zorvik::Notifications* Stack_() { return ZorvikLoopback::NotificationUser::Stack(); }

    static void Resume() { ZorvikLoopback::NotificationUser::Resume(); }

    // The texts of the stack, front first.
    static std::vector<std::string> Stack() {
        std::vector<std::string> texts;
        if (auto* n = Stack_())
            for (const auto& entry : n->notificationStack)
                if (entry) texts.push_back(entry->GetText());
        return texts;
    }

    // Every notification asked for so far (shown or held back), oldest first:
    // the "Notification: " lines of the log, as prefix and suffix read.
    static std::vector<std::string> Shown() {
        RuntimeHarness* h = RuntimeHarness::Of(Engine::Runtime::Get());
        return h ? Shown(*h) : std::vector<std::string>{};
    }
    static std::vector<std::string> Shown(RuntimeHarness& h) {
        static constexpr std::string_view kLine = "Notification: ";
        std::vector<std::string> texts;
        for (const std::string& m : h.Messages())
            if (m.rfind(kLine, 0) == 0) texts.push_back(Trim(m.substr(kLine.size())));
        return texts;
    }

    static Zorvik::Notification* OpenPrompt() { return ZorvikLoopback::NotificationUser::OpenPrompt(); }
    static std::vector<std::string> Responses() { return ZorvikLoopback::NotificationUser::Responses(); }
    static bool Answer(const std::string& label, const std::function<void()>& step, int frameLimit = 600) {
        return ZorvikLoopback::NotificationUser::Answer(label, step, frameLimit);
    }

    // Selects the front's first or second response.
    static bool Select(int which, const std::function<void()>& step, int frameLimit = 600) {
        const auto labels = Responses();
        if (which < 1 || static_cast<std::size_t>(which) > labels.size()) return false;
        return Answer(labels[static_cast<std::size_t>(which) - 1], step, frameLimit);
    }
    // The same with this runtime's own frames.
    static bool Select(int which) {
        RuntimeHarness* h = RuntimeHarness::Of(Engine::Runtime::Get());
        return h && Select(which, [h] { h->StepFrames(1); });
    }

private:
    static std::string Trim(const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
};

}  // namespace ZorvikTest
