#pragma once
// The keyboard's world in one runtime: the app's system menu (sounds), the
// camera rig with its head, reticule and gesture reader, the pane stack
// with the back and close controls, the global templates and a
// preferences database. The head pose is scripted through the XR tracking;
// looking at a key turns the real head so the keyboard's own ray hits the
// key's real collider.

#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/xr/InputTracking.h"
#include "storage/DBPrefs.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "support/DialogAnswers.h"
#include "support/RuntimeHarness.h"
#include "support/UISounds.h"
#include "ui/bubbles/BubbleFixture.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/UIStack.h"

namespace KeyboardTest {

using BubbleTest::View;

struct World {
    ZorvikTest::RuntimeHarness h;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    std::shared_ptr<Zorvik::SQLiteDB> db;

    // What the callbacks received.
    std::vector<std::string> entered;
    int backs = 0;

    explicit World(View view = View::Stereo) {
        h.Log().SetCapture(true);
        BubbleTest::SetView(view);
        h.Build([] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        });
        ZorvikTest::AddDialogHost();
        OpenPrefs();
        Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::identity);
        h.StepFrames(1);
    }
    ~World() { Zorvik::DBPrefs::SetDB(nullptr); }

    void OpenPrefs() {
        const auto bytes = Zorvik::DatabaseTemplate::FromSql("Tarnwell.QVL.db");
        const auto path = h.dataPath() / "prefs.db";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        }
        db = std::make_shared<Zorvik::SQLiteDB>();
        db->Open(path.string());
        Zorvik::DBPrefs::SetDB(db);
    }

    Zorvik::FlatKeyboard* Show(const std::string& title = "Name:", const std::string& text = "", int limit = 0,
                               const std::optional<std::string>& preText = std::nullopt,
                               Engine::TouchScreenKeyboardType type = Engine::TouchScreenKeyboardType::Default) {
        auto* k = Zorvik::FlatKeyboard::ShowKeyboard(
            title, text, [this](const std::string& t) { entered.push_back(t); }, [this] { ++backs; }, type, limit,
            preText);
        h.StepFrames(1);
        return k;
    }

    static Zorvik::FlatKeyboard* K() { return Zorvik::FlatKeyboard::Current(); }

    static Engine::GameObject* Key(const std::string& name) {
        Zorvik::FlatKeyboard* k = K();
        if (!k || !k->LayoutEnglish) return nullptr;
        Engine::Transform* t = k->LayoutEnglish->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    // Turns the head so that the view centre passes through the key's
    // centre. The eye moves a little as the head turns, so the aim is taken
    // again from where the first turn put the eye (one frame each).
    void LookAt(const std::string& name) {
        Engine::GameObject* key = Key(name);
        ASSERT_NE(key, nullptr) << name;
        for (int i = 0; i < 2; ++i) {
            Engine::Transform* eye = Engine::Camera::main()->transform();
            const Engine::Vector3 dir = key->transform()->position() - eye->position();
            Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::LookRotation(dir));
            if (i == 0) h.StepFrames(1);
        }
    }
    void LookAway() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(-60, 0, 0)); }

    // A screen tap of the viewer: the "Tap" button for one frame.
    void Tap() {
        device.SetButton("Tap", true);
        h.StepFrames(1);
        device.SetButton("Tap", false);
        h.StepFrames(1);
    }

    // Looks at the key until its pop-up shows, then taps it; then waits out
    // the gesture reader's double-tap window, so the next tap is a single one.
    void Type(const std::string& name) {
        LookAt(name);
        h.StepFrames(3);
        Tap();
        h.StepSeconds(0.6);
    }

    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& name : ZorvikTest::UISoundsPlayed())
            if (name.rfind(clip, 0) == 0) ++n;
        return n;
    }

    Zorvik::UIStack& stack() { return *Zorvik::UIStack::instance(); }
    Zorvik::BackAndClose& controls() { return *Zorvik::BackAndClose::instance(); }
};

}  // namespace KeyboardTest
