// The group photo between three signed-in apps on a relay on loopback: Ada
// hosts and takes it, Bea and Cy are in the picture. Every member sees the
// prop; Ada counts down with notifications held; Save uploads one JPEG with
// its kind and size and, once uploaded, tags the members where they stood
// when the picture was taken, also from a review recreated after a host
// change; Retry and Discard upload nothing; a take that gets no picture
// gives up with Menu_PhotoSaveFail and notifications flowing again.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "avatar/live/ZorvikAvatar.h"
#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/ProfilePending.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "library/capture/Groupie.h"
#include "library/capture/Gyrolume.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "standin/StandInFiles.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"
#include "standin/StandInProfiles.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/ServedLibrary.h"
#include "support/SessionApp.h"
#include "ui/panes/Notifications.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// The rig as the boot places it, and the file cache the upload goes through.
void AddRig() {
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
    auto* cache = Engine::GameObject::Create("FileCache");
    Engine::Object::DontDestroyOnLoad(cache);
    // FileCache goes on last, after the workers that share its object.
    cache->AddComponent<BackgroundTasks>();
    cache->AddComponent<ChunkValidator>();
    cache->AddComponent<FileCacheChunks>();
    cache->AddComponent<FileCache>();
    // The content library the cache uploads for, a signed-up account (only
    // those upload) and the account sync that sends the profile's updates,
    // as the boot places them.
    ZorvikTest::ServedLibrary::Add(cache);
    Account::instance()->SetEmail(std::string("member@example.test"), true);
    // Adds the sync only where the app has none yet, so a profile object does not end up with two
    // of them sending the same updates.
    if (Engine::Object::FindObjectsOfType<AccountSync>(true).empty())
        for (auto* pending : Engine::Object::FindObjectsOfType<ProfilePending>(true))
            pending->gameObject()->AddComponent<AccountSync>();
}

// Three apps in one session, Ada hosting, each with the same camera point in its own scene. Tests
// act through Ada's app and read the others only to see what they show.
class GroupPhotoTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", {.build = AddRig});
        b = &AddApp("Bea", {.build = AddRig});
        c = &AddApp("Cy", {.build = AddRig});
        ASSERT_TRUE(AllOnline());
        // JoinAccepted asserts inside itself, and a fatal failure there would only leave the
        // helper. The wrapper stops SetUp as well.
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*c, *a));
        // Joining is not enough: each app must hold three avatars and know its own, or the take
        // could find fewer than the three faces the tests expect.
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                if (Avatars(*m) != 3 || !m->Do([] { return NetBehaviourAvatar::localInstance() != nullptr; })) return false;
            return true;
        }));
        // The point stands 1.5 up and 3 out along z, turned 180 degrees about y, so it looks back
        // towards the origin. It is created in every app, not just the taker's.
        for (SessionApp* m : all)
            m->Do([] {
                auto* point = Engine::GameObject::Create("SelfieCameraPoint");
                point->transform()->SetPositionAndRotation(Engine::Vector3(0, 1.5f, 3), Engine::Quaternion::Euler(0, 180, 0));
                return 0;
            });
    }
    // Looked up through Do, so the number is what that one app sees, its own avatar included.
    static int Avatars(SessionApp& m) {
        return m.Do([] { return static_cast<int>(Engine::Object::FindObjectsOfType<NetBehaviourAvatar>().size()); });
    }
    // The screen can exist before its picture is ready, so having one does not yet count as
    // reviewing.
    static bool Reviewing(SessionApp& m) {
        return m.Do([] { return Groupie::State().m_GroupieUI && Groupie::State().m_GroupieUI->reviewing(); });
    }
    static bool HasProp(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SelfieHandleRemoteCameras>() != nullptr; });
    }
    // The review shows the picture under review framed, inset by `inset`
    // on both axes, without a label or an action, on a grid at half size.
    static void ExpectFramedPicture(SessionApp& m, float inset) {
        m.Do([&] {
            Groupie* ui = Groupie::State().m_GroupieUI.get();
            if (!ui || !ui->m_grid) {
                ADD_FAILURE() << "no review grid";
                return 0;
            }
            EXPECT_FLOAT_EQ(ui->m_grid->transform()->localScale().x, 0.5f);
            // The app's settings ship the frame; these apps lend the menus
            // only the settings' templates, so the frame is whatever the
            // globals give.
            const auto settings = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
            // Two separate checks: the sprite named in the shipped settings must load, while the
            // bubble is compared below with what the globals give in this app, whichever sprite
            // that is.
            const auto shipped = settings["components"][0]["fields"]["SelfieFrame"].value("resource", std::string());
            EXPECT_TRUE(Engine::Resources::Load<Engine::Sprite>(shipped)) << "the frame is shipped";
            const auto frame = NodeUI::GlobalSprite("SelfieFrame");
            // Counts the nodes visited. With no picture on the grid the callback would not run and
            // its checks would pass unseen, so the count must come to one.
            int shown = 0;
            ui->m_grid->CallActionOnAllVisible<std::shared_ptr<Engine::Texture2D>>(
                [&](const std::shared_ptr<Engine::Texture2D>& picture, BubbleNode2* node) {
                    ++shown;
                    EXPECT_EQ(picture, Groupie::State().m_texture);
                    // A failed assertion here leaves only the callback, which is enough to keep
                    // the lines below from following a null pointer.
                    ASSERT_TRUE(node && node->iconBG && node->iconBG->sprite && node->bubble);
                    // Compares pointers: the bubble must draw the very texture held for saving,
                    // not one that merely looks alike.
                    EXPECT_EQ(node->iconBG->sprite->texture(), picture);
                    EXPECT_EQ(node->iconBG->rectTransform()->offsetMin(), Engine::Vector2(inset, inset));
                    EXPECT_EQ(node->bubble->cutoutParent, frame);
                    EXPECT_EQ(node->bubble->cutoutChild, frame);
                    EXPECT_TRUE(node->bubble->cutout);
                });
            EXPECT_EQ(shown, 1);
            return 0;
        });
    }
    // Only starts the take. Callers have to wait for Reviewing before they touch the review, or
    // for the screen to go when no picture comes.
    void Take(bool is360) {
        a->Do([&] {
            Groupie::Create(nullptr, is360);
            return 0;
        });
    }
    std::size_t Uploads() { return backend.Count("POST", "/file") + backend.Count("PUT", "/file"); }
    // Keeps only Ada's updates of type gp, as the backend's list also holds other accounts and
    // other kinds of update.
    std::vector<nlohmann::json> GroupRows() {
        std::vector<nlohmann::json> rows;
        for (const auto& [id, row] : backend.Area<ZorvikTest::StandInProfiles>().Updates())
            if (id == a->account && row.value("type", "") == "gp") rows.push_back(row);
        return rows;
    }
    // The files Ada has finished uploading.
    nlohmann::json AdaFiles() { return backend.Area<ZorvikTest::StandInFiles>().FileList(a->account); }

    // Null until SetUp has added the apps.
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

TEST_F(GroupPhotoTest, SaveUploadsTheFlatPictureTaggedWhereEveryoneStoodWhenItWasTaken) {
    // Read from Ada's own clock, before the take starts, so the difference below is in the app's
    // time and not the test machine's.
    const double start = a->Do([] { return Engine::Time::time(); });
    Take(false);
    ASSERT_TRUE(Run([&] { return HasProp(*a) && HasProp(*b) && HasProp(*c); })) << "the prop on every screen";
    // This has to be awaited before the review: notifications are held only during the countdown
    // and flow again by the time the picture is up.
    ASSERT_TRUE(Run([&] { return a->Do([] { return Notifications::instance()->NotificationsPaused(); }); }));
    ASSERT_TRUE(Run([&] { return Reviewing(*a); }));
    const double took = a->Do([] { return Engine::Time::time(); }) - start;
    // 0.5 and 6 make 6.5 seconds, less 0.05 for rounding. There is no upper bound, since waiting
    // for the prop and polling add time of their own.
    EXPECT_GE(took, 6.5 - 0.05) << "0.5 s and the 6 s countdown";
    EXPECT_FALSE(a->Do([] { return Notifications::instance()->NotificationsPaused(); }));

    ExpectFramedPicture(*a, 20);
    // The lambda returns by value, so this is a copy of the faces as they were at the take, which
    // later moves cannot change.
    const auto faces = a->Do([] { return Groupie::State().m_faces; });
    ASSERT_EQ(faces.size(), 3u);
    // Bea walks away before Ada presses Save.
    a->Do([&] {
        // In Ada's app every avatar but her own jumps to x 40, z -40. Positions worked out again
        // at the save would then differ from the copied faces and fail the comparison below.
        for (NetBehaviourAvatar* av : Engine::Object::FindObjectsOfType<NetBehaviourAvatar>())
            if (av != NetBehaviourAvatar::localInstance()) av->transform()->SetPosition(Engine::Vector3(40, 0, -40));
        Groupie::State().m_GroupieUI->selfieTaken();
        return 0;
    });
    // The review is gone as soon as the save is pressed, while the upload may still be running, so
    // the tagging must not depend on the screen.
    EXPECT_FALSE(a->Do([] { return Groupie::IsActive(); }));
    ASSERT_TRUE(Run([&] { return GroupRows().size() == 1; }, 6000)) << "tagged once uploaded";
    const nlohmann::json row = GroupRows().front();
    // Fatal, because the loop uses one index for both lists: the row must name the members in the
    // same order as the faces.
    ASSERT_EQ(row["users"].size(), 3u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(row["users"][i]["id"], faces[i].accountID);
        EXPECT_FLOAT_EQ(row["users"][i]["x"].get<float>(), faces[i].x) << "where they stood at the take";
        EXPECT_FLOAT_EQ(row["users"][i]["y"].get<float>(), faces[i].y);
    }
    const nlohmann::json files = AdaFiles();
    ASSERT_EQ(files["files"].size(), 1u) << files.dump();
    const nlohmann::json file = files["files"][0];
    // Ties the tag to the one uploaded file; a row carrying some other ID would tag nothing.
    EXPECT_EQ(row["fileID"], file["id"]);
    const std::string name = file.value("filename", "");
    EXPECT_EQ(name.rfind("Zorvik_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    // The metadata is a string that itself holds JSON, so it needs a parse of its own.
    const auto metadata = nlohmann::json::parse(file["metadata"].get<std::string>());
    EXPECT_EQ(metadata["ImageType"], "Simple");
    EXPECT_EQ(metadata["Version"], 1);
    EXPECT_TRUE(a->LoggedStarting("Saving Zorvik_"));
    EXPECT_TRUE(a->LoggedStarting("Tagging group picture"));
}

TEST_F(GroupPhotoTest, ARecreatedReviewAfterAHostChangeSavesThe360PictureWithItsFaces) {
    a->Do([] {
        // Must be set before the take. The height follows as half the width, so 256 gives the 128
        // checked at the end.
        dynamic_cast<Gyrolume*>(Head::instance()->CameraRig->panoramaCapture.get())->panoramaWidth = 256;
        return 0;
    });
    Take(true);
    ASSERT_TRUE(Run([&] { return Reviewing(*a); }));
    const auto faces = a->Do([] { return Groupie::State().m_faces; });
    ASSERT_EQ(faces.size(), 3u);
    // Something else pops the screen: the picture and its hooks stay.
    a->Do([] {
        // Close takes the screen down but leaves the picture in the shared state, unlike the Pop
        // used for Discard, which drops the texture too.
        Groupie::State().m_GroupieUI->Close();
        return 0;
    });
    // Waits until the first review is really gone; otherwise the later wait for a review could be
    // met by the old one.
    ASSERT_TRUE(Run([&] { return !a->Do([] { return Groupie::IsActive(); }); }));
    a->Do([] {
        // The event is raised by hand in Ada's app alone. No host really changes; only the handler
        // that brings the review back is exercised.
        NetSession::AllSessions().OnHostChanged.Raise(nullptr, 0, 1, false);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Reviewing(*a); }));
    // The 360 picture is inset by 24, where the flat one has 20.
    ExpectFramedPicture(*a, 24);
    a->Do([] {
        Groupie::State().m_GroupieUI->selfieTaken();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return GroupRows().size() == 1; }, 6000));
    const nlohmann::json row = GroupRows().front();
    ASSERT_EQ(row["users"].size(), 3u);
    // The faces were copied before the screen closed, so a match shows that they outlived it along
    // with the picture.
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_FLOAT_EQ(row["users"][i]["x"].get<float>(), faces[i].x);
    const auto metadata = nlohmann::json::parse(AdaFiles()["files"][0]["metadata"].get<std::string>());
    EXPECT_EQ(metadata["ImageType"], "ThreeSixty");
    EXPECT_EQ(metadata["ImageWidth"], 256);
    EXPECT_EQ(metadata["ImageHeight"], 128);
}

TEST_F(GroupPhotoTest, RetryAndDiscardUploadNothing) {
    Take(false);
    ASSERT_TRUE(Run([&] { return Reviewing(*a); }));
    ASSERT_TRUE(Run([&] { return !HasProp(*a); })) << "Retry waits for the prop to go";
    a->Do([] {
        Groupie::State().m_GroupieUI->retakeSelfie();
        return 0;
    });
    // Checked at once after the retake, so the next wait can only be met by a second picture.
    EXPECT_FALSE(Reviewing(*a));
    ASSERT_TRUE(Run([&] { return Reviewing(*a); }));
    a->Do([] {
        // Discard must end the take and also let go of the texture, which is why both are checked
        // next.
        Groupie::State().m_GroupieUI->Pop();
        return 0;
    });
    EXPECT_FALSE(a->Do([] { return Groupie::IsActive() || Groupie::State().m_texture != nullptr; }));
    // The condition is never true, so this runs its full 300. An upload started by mistake gets
    // time to show before the files are counted.
    Run([] { return false; }, 300);
    EXPECT_EQ(AdaFiles()["files"].size(), 0u);
    EXPECT_TRUE(GroupRows().empty());
}

TEST_F(GroupPhotoTest, ATakeWithoutAPictureGivesUpAndLetsNotificationsFlow) {
    // Ada's selfie camera is gone: the take gets no picture.
    a->Do([] {
        // Destroyed immediately rather than later, so the camera is already missing when the take
        // starts. The rest of the rig stays.
        Engine::Object::DestroyImmediate(dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam()));
        return 0;
    });
    Take(false);
    // Seeing notifications held first gives the later check its meaning: they were released, not
    // simply never paused.
    ASSERT_TRUE(Run([&] { return a->Do([] { return Notifications::instance()->NotificationsPaused(); }); }));
    ASSERT_TRUE(Run([&] { return !a->Do([] { return Groupie::IsActive(); }); }, 1200));
    EXPECT_FALSE(a->Do([] { return Notifications::instance()->NotificationsPaused(); }));
    // Polled, since the notice may appear a little after the take has ended. It is matched by the
    // text the user reads.
    ASSERT_TRUE(Run([&] {
        for (const auto& n : a->Notes())
            if (n == "Photo save fail") return true;
        return false;
    }));
    EXPECT_EQ(AdaFiles()["files"].size(), 0u);
}

}  // namespace
