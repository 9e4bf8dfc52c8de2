#pragma once
// The notification stack as the user meets it: the app's own system menu
// (event system, gaze pointer, bubble gaze, sound players), sound catalogue
// and "System/Notifications" (the stack with its pool), resumed the way
// start-up resumes it; and a prompt answered by selecting one of its
// response bubbles as a user does.
//
//   rt.Build([] { ZorvikLoopback::NotificationUser::Add(); });
//   ZorvikLoopback::NotificationUser::Resume();
//   ...
//   NotificationUser::Answer("Join", [&] { rt.StepFrames(1); });
//
// Answering looks through the user's eye: a main camera of its own (made
// when the runtime has none) turned to face the bubble from a metre away.
// In the phone view the finger taps the bubble (the gesture reader that Add
// puts in place of the camera rig's counts the tap); in stereo the gaze
// rests on it until its dwell selects it.

#include <functional>
#include <string>
#include <vector>

#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeInputModule.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Notification.h"
#include "ui/panes/Notifications.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikLoopback {

class NotificationUser {
public:
    // The system menu, the sound catalogue and the notification stack from
    // the app's templates, kept across scene loads (as the pre-boot and boot
    // keep them). Inside the runtime's build.
    // Without the system menu (and its sound catalogue) when the caller places
    // them later itself, as boot does after the pre-boot's notifications.
    static void Add(bool withSystemMenu = true) {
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

    static Zorvik::Notifications* Stack() {
        return Zorvik::Notifications::exists() ? Zorvik::Notifications::instance() : nullptr;
    }

    // Resumes the stack as product start-up does once onboarding or the welcome is done.
    // Inside the build that adds it, the stack has not woken yet: it is
    // resumed all the same.
    static void Resume() {
        if (auto* n = Stack()) {
            n->Pause(false);
            return;
        }
        for (auto* n : Engine::Object::FindObjectsOfType<Zorvik::Notifications>(true)) n->Pause(false);
    }

    // The front notification while it waits for a response, else null.
    static Zorvik::Notification* OpenPrompt() {
        auto* n = Stack();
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
            Engine::Vector2 centre;
            if (OnScreen(bubble)) {
                // A screen overlay: the finger goes where the bubble shows.
                const Engine::Vector3 s = Engine::RectTransformUtility::WorldToScreenPoint(nullptr, t->position());
                centre = Engine::Vector2(s.x, s.y);
            } else {
                // A metre in front of the panel, which faces away from its viewer.
                eye->transform()->SetPosition(t->position() - t->forward() * 1.0f);
                eye->transform()->LookAt(t->position());
                centre = Engine::Vector2(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
            }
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

private:
    template <class T>
    static bool None() {
        return Engine::Object::FindObjectsOfType<T>(true).empty();
    }
    static void Keep(const char* path) {
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(path)));
    }
    // The bubble draws on a screen overlay (its canvas casts without a camera).
    static bool OnScreen(Zorvik::BubbleNode2* bubble) {
        const Engine::Canvas* canvas = Engine::Canvas::Of(bubble->gameObject());
        return canvas && canvas->effectiveRenderMode() == Engine::RenderMode::ScreenSpaceOverlay;
    }
    static Engine::Camera* Eye() {
        if (Engine::Camera* main = Engine::Camera::main()) return main;
        auto* go = Engine::GameObject::Create("TestEye");
        go->SetTag("MainCamera");
        Engine::Object::DontDestroyOnLoad(go);
        return go->AddComponent<Engine::Camera>();
    }
};

}  // namespace ZorvikLoopback
