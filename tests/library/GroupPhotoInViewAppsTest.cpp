// The group photo's review where its user looks: a flat group photo taken
// from the shipped screen as the avatar menu's bubble takes it, by a user
// seated away from the world's origin facing its forward, facing back
// towards the origin or turned a quarter, and on the phone's single view.
// Once the picture is up for review, its Save Picture, Retry and Discard
// draw where a gaze or a finger finds them (LabelledBubbles::Pressable on
// what the screen shows), and Save Picture pressed there stores the picture
// and uploads it. One signed-in app with the file cache the boot places,
// read back as the screen shows it.

#include <gtest/gtest.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "foundation/SupportedControls.h"
#include "library/capture/Groupie.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "standin/StandInFiles.h"
#include "support/InView.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/MenuChoice.h"
#include "ui/panes/Grid.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::Groupie;
using ZorvikTest::WhereDrawn;

// The review's choice showing that label, or null while none is up.
Zorvik::BubbleNode2* Choice(const std::string& label) {
    Groupie* ui = Groupie::State().m_GroupieUI.get();
    if (!ui || !ui->m_selfieMenu) return nullptr;
    Zorvik::BubbleNode2* found = nullptr;
    ui->m_selfieMenu->CallActionOnAllVisible<Zorvik::MenuChoice>(
        [&](const Zorvik::MenuChoice& choice, Zorvik::BubbleNode2* node) {
            if (choice.label == label) found = node;
        });
    return found;
}

// A signed-up user (only those upload) past onboarding on that view, with
// the file cache, its workers and the content library the upload goes
// through, as the boot places them.
ZorvikTest::SessionAppOptions Taker(const ZorvikTest::InView& view) {
    ZorvikTest::SessionAppOptions o = view.Options();
    o.profile = {{"completed", {{"onboarding", true}}}};
    o.build = [] {
        for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
            Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        Zorvik::Account::instance()->SetEmail(std::string("taker@example.test"), true);
    };
    return o;
}

class GroupPhotoInViewAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(GroupPhotoInViewAppsTest, TheReviewShowsWhereItsUserLooksAndItsSavePressedThereStoresThePicture) {
    std::vector<ZorvikTest::InView> views(std::begin(ZorvikTest::kInViews), std::end(ZorvikTest::kInViews));
    views.insert(views.end(), std::begin(ZorvikTest::kTurnedInViews), std::end(ZorvikTest::kTurnedInViews));
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        ZorvikTest::SessionApp& m = AddApp(view.app(), Taker(view));
        ASSERT_TRUE(AllOnline());
        const auto select = view.headset ? Zorvik::SupportedControls::Gaze : Zorvik::SupportedControls::ScreenTouch;
        m.Do([&] {
            view.Seat();
            // The scene's camera point, out in front of the user and turned
            // back at him, as the listed experiences place theirs.
            Engine::Transform* body = Zorvik::Head::instance()->Body();
            const Engine::Vector3 ahead = body->rotation() * Engine::Vector3(0, 0, 2.5f);
            auto* point = Engine::GameObject::Create("SelfieCameraPoint");
            point->transform()->SetPositionAndRotation(body->position() + ahead + Engine::Vector3(0, 1.5f, 0),
                                                       Engine::Quaternion::LookRotation(-ahead));
            Groupie::Create(nullptr, false);
        });
        ASSERT_TRUE(Run(
            [&] {
                return m.Do([] { return Groupie::State().m_GroupieUI && Groupie::State().m_GroupieUI->reviewing(); });
            },
            60 * 12))
            << "no picture up for review";

        const bool shown = Run(
            [&] {
                return m.Do([] {
                    return ZorvikTest::PressableInView(Choice("Save Picture")) &&
                           ZorvikTest::PressableInView(Choice("Retry")) &&
                           ZorvikTest::PressableInView(Choice("Discard"));
                });
            },
            60 * 5);
        EXPECT_TRUE(shown) << "Save Picture draws " << m.Do([] { return WhereDrawn(Choice("Save Picture")); })
                           << ", Retry " << m.Do([] { return WhereDrawn(Choice("Retry")); }) << ", Discard "
                           << m.Do([] { return WhereDrawn(Choice("Discard")); });
        if (shown) {
            m.Do([&] { Choice("Save Picture")->OnSelect(select); });
            EXPECT_TRUE(Run([&] { return m.Do([] { return !Groupie::IsActive(); }); }, 120))
                << "Save Picture left the review up";
            EXPECT_TRUE(m.LoggedStarting("Saving Zorvik_"));
            const bool uploaded =
                Run([&] { return backend.Area<ZorvikTest::StandInFiles>().FileList(m.account)["files"].size() == 1; },
                    60 * 60);
            EXPECT_TRUE(uploaded) << "the saved picture was not uploaded";
            if (uploaded) {
                const nlohmann::json file = backend.Area<ZorvikTest::StandInFiles>().FileList(m.account)["files"][0];
                const std::string name = file.value("filename", "");
                EXPECT_EQ(name.rfind("Zorvik_", 0), 0u) << name;
                EXPECT_EQ(nlohmann::json::parse(file.value("metadata", "{}")).value("ImageType", ""), "Simple");
                const auto content = backend.Area<ZorvikTest::StandInFiles>().Content(file.value("id", ""));
                ASSERT_TRUE(content && content->size() > 3);
                EXPECT_EQ(content->substr(0, 3), "\xff\xd8\xff") << "a JPEG";
            }
        }
        StopLastApp();
    }
}

}  // namespace
