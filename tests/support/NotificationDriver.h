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
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"
#include "xr/ZorvikDynamicReality.h"

namespace ZorvikTest {

class NotificationDriver {
public:
    // The system menu, the sound catalogue and the notification stack from
    // the app's templates, kept across scene loads (as the pre-boot and boot
    // keep them). Inside the runtime's build.
    // Without the system menu (and its sound catalogue) when the test places
    // them later itself, as boot does after the pre-boot's notifications.
    static void Add(bool withSystemMenu = true) {
        // Shown() reads the log.
        if (RuntimeHarness* h = RuntimeHarness::Of(Engine::Runtime::Get())) h->Log().SetCapture(true);
        // The gesture reader the camera rig carries, which counts the phone
        // view's taps; before the notifications, as boot places the rig
        // before the first notification object is made.
        if (None<Zorvik::InputHandler>()) {
            auto* touch = Engine::GameObject::Create("Touch");
            Engine::Object::DontDestroyOnLoad(touch);
            touch->AddComponent<Zorvik::InputHandler>();
        }
        // What the runtime has already (woken or still in this build) is kept.
        if (withSystemMenu && None<Zorvik::SystemMenu>()) Keep("System/SystemMenu");
        if (withSystemMenu && None<Zorvik::UISFX>()) Keep("System/UISFX");
        if (None<Zorvik::Notifications>()) Keep("System/Notifications");
    }

    static Zorvik::Notifications* Stack_() {
        return Zorvik::Notifications::exists() ? Zorvik::Notifications::instance() : nullptr;
    }

    // Resumes the stack as product start-up does once onboarding or the welcome is done.
    // Inside the build that adds it, the stack has not woken yet: it is
    // resumed all the same.
    static void Resume() {
        if (auto* n = Stack_()) {
            n->Pause(false);
            return;
        }
        for (auto* n : Engine::Object::FindObjectsOfType<Zorvik::Notifications>(true)) n->Pause(false);
    }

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

    // The front notification while it waits for a response, else null.
    static Zorvik::Notification* OpenPrompt() {
        auto* n = Stack_();
        Zorvik::Notification* f = n ? n->front() : nullptr;
        return f && f->AwaitingResponse() ? f : nullptr;
    }

    // The labels of the front's responses (empty without a prompt).
    static std::vector<std::string> Responses() {
        std::vector<std::string> labels;
        if (Zorvik::Notification* f = OpenPrompt())
            for (Engine::RichTextLabel* l : {f->response1Text.get(), f->response2Text.get()})
                if (l && !l->text.empty()) labels.push_back(l->text);
        return labels;
    }

    // Selects the front's response labelled `label`, calling step() for each
    // frame; true once the notification has recorded the response.
    static bool Answer(const std::string& label, const std::function<void()>& step, int frameLimit = 600) {
        Zorvik::Notification* f = OpenPrompt();
        if (!f) return false;
        Zorvik::BubbleNode2* bubble = nullptr;
        if (f->response1Text && f->response1Text->text == label) bubble = f->response1.get();
        if (f->response2Text && f->response2Text->text == label) bubble = f->response2.get();
        if (!bubble) return false;
        Engine::Ref<Zorvik::Notification> held(f);
        const bool phone = Zorvik::ZorvikDynamicReality::isMagicWindow();
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        bool touching = false;
        for (int frame = 0; frame < frameLimit; ++frame) {
            if (!held || held->HasResponded() || !held->RequiresResponse()) break;
            Engine::Camera* eye = Eye();
            Engine::Transform* t = bubble->transform();
            // A metre in front of the panel, which faces away from its viewer.
            eye->transform()->SetPosition(t->position() - t->forward() * 1.0f);
            eye->transform()->LookAt(t->position());
            const Engine::Vector2 centre(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
            const bool settled = !bubble->IsTransitioning();
            if (phone) {
                if (touching) {
                    device.TouchUp(0);
                    device.SetButton("Fire1", false);
                    touching = false;
                } else if (settled && frame % 4 == 0) {
                    device.TouchDown(0, centre);
                    device.SetMousePosition({centre.x, centre.y, 0});
                    device.SetButton("Fire1", true);
                    touching = true;
                }
            } else if (Zorvik::GazeInputModule::exists()) {
                Zorvik::GazeInputModule::instance()->OverrideGazePointer(true, centre);
            }
            step();
        }
        if (touching) {
            device.TouchUp(0);
            device.SetButton("Fire1", false);
        }
        if (!phone && Zorvik::GazeInputModule::exists())
            Zorvik::GazeInputModule::instance()->OverrideGazePointer(false, Engine::Vector2(0, 0));
        return held && held->HasResponded();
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
    template <class T>
    static bool None() {
        return Engine::Object::FindObjectsOfType<T>(true).empty();
    }
    static void Keep(const char* path) {
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(path)));
    }
    static Engine::Camera* Eye() {
        if (Engine::Camera* main = Engine::Camera::main()) return main;
        auto* go = Engine::GameObject::Create("TestEye");
        go->SetTag("MainCamera");
        Engine::Object::DontDestroyOnLoad(go);
        return go->AddComponent<Engine::Camera>();
    }
    static std::string Trim(const std::string& s) {
        const auto first = s.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }
};

}  // namespace ZorvikTest
