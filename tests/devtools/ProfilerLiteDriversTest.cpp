// The benchmark's scene drivers: the seat controller on the experience's
// seats, the turn, the orientation lock under a scripted head pose, and the
// movement script reader.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "devtools/BenchmarkWorld.h"
#include "platform/xr/InputTracking.h"
#include "avatar/live/ZorvikAvatar.h"
#include "support/RuntimeHarness.h"
#include "xr/head/Head.h"

namespace {

using BenchTest::PL;
using BenchTest::World;

// The default tolerance takes up float rounding; a caller whose values pass through several
// transforms can widen it, as the orientation lock test does with 1e-3.
void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A quaternion and its negation describe the same rotation, hence the absolute value of the dot
// product. For unit quaternions that value is the cosine of half the angle between them, so the
// 1e-4 tolerance accepts a difference of about 1.6 degrees.
void ExpectSameRotation(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    EXPECT_NEAR(std::abs(Engine::Quaternion::Dot(a, b)), 1.0f, 1e-4f);
}

// Looked up on each call instead of being kept, because the tests build a new World per case and a
// stored pointer would outlive the one it came from.
Engine::Transform* Body() { return Zorvik::Head::instance()->Body(); }

// The seat order starts at the default seat and wraps past the last index: default 3 gives 3, 0,
// 1, 2. The test then checks that finish() restores the pose the body had before the controller
// started, and that it does so once.
TEST(SeatController, VisitsEverySeatFromTheDefaultOneRaisedAndPutsTheBodyBack) {
    struct Case {
        int defaultSeat;
        std::vector<int> order;
    };
    for (const Case& c : {Case{2, {2, 3, 0, 1}}, Case{0, {0, 1, 2, 3}}, Case{3, {3, 0, 1, 2}}}) {
        SCOPED_TRACE(c.defaultSeat);
        World w(c.defaultSeat);
        // The home pose must be set before start(), which moves the body to the first seat. It is
        // read back from the transform so that the later comparison uses the stored values.
        Body()->SetPosition(Engine::Vector3(7, 0, -3));
        Body()->SetLocalRotation(Engine::Quaternion::Euler(0, 33, 0));
        const auto home = Body()->position();
        const auto homeRot = Body()->localRotation();
        PL::SeatController controller(true, false);
        controller.start();
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            // start() has already placed the body on the first seat, so nextSeat() is called from
            // the second one on.
            if (i) {
                ASSERT_TRUE(controller.nextSeat());
            }
            const int seat = c.order[i];
            EXPECT_EQ(controller.currentSpawnPoint(), seat);
            // The body stands 1.2 above the seat's own position and takes over the seat's world
            // rotation unchanged.
            ExpectNear(Body()->position(), w.seats[seat]->position() + Engine::Vector3(0, 1.2f, 0));
            ExpectSameRotation(Body()->rotation(), w.seats[seat]->rotation());
        }
        EXPECT_FALSE(controller.nextSeat()) << "every seat visited";
        controller.finish();
        EXPECT_TRUE(controller.Finished());
        ExpectNear(Body()->position(), home);
        ExpectSameRotation(Body()->localRotation(), homeRot);
        // The body is moved between the two finish() calls. If the second call restored the pose
        // again, the body would jump back to home instead of staying at (1, 1, 1).
        Body()->SetPosition(Engine::Vector3(1, 1, 1));
        controller.finish();
        ExpectNear(Body()->position(), Engine::Vector3(1, 1, 1));
    }
}

// Here update() changes the seats by the clock, without any call to nextSeat() from the test. The
// list gets a new entry when the seat changes, so a stay of many frames counts once.
TEST(SeatController, TenSecondsPerSeatThenItFinishes) {
    World w;
    PL::SeatController controller(true, false);
    controller.start();
    std::vector<int> visited{controller.currentSpawnPoint()};
    // The frame limit ends the loop even if the controller gets stuck; the check on Finished()
    // after the loop tells the two endings apart.
    for (int frame = 0; frame < 2400 && !controller.Finished(); ++frame) {
        // The frame is stepped first because the simulated time moves on there; update() then sees
        // the new time.
        w.h.StepFrames(1);
        controller.update();
        if (!controller.Finished() && controller.currentSpawnPoint() != visited.back())
            visited.push_back(controller.currentSpawnPoint());
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 0, 1}));
    EXPECT_TRUE(controller.Finished());
}

// 599 steps of 0.6 make about 359.4 degrees, just short of the full turn, and the 600th completes
// it. No frames are stepped in between, so the turn depends on the number of update() calls and
// not on elapsed time.
TEST(SeatController, ATurnOfPointSixDegreesAFrameEndsAfterSixHundredFrames) {
    World w;
    PL::SeatController controller(false, true);
    controller.start();
    controller.PerFrameRotationStep = 0.6f;
    for (int frame = 1; frame <= 599; ++frame) controller.update();
    EXPECT_FALSE(controller.Finished());
    // currentRotation() is the angle turned so far, counted from the yaw of the starting seat. The
    // seat's yaw has to be added to get the body's rotation; seat 2 is where this World starts.
    ExpectSameRotation(Body()->localRotation(),
                       Engine::Quaternion::Euler(0, controller.currentRotation() + w.seats[2]->eulerAngles().y, 0));
    controller.update();
    EXPECT_TRUE(controller.Finished());
    // The angle is a float sum of 600 steps and may end slightly past 360, so the check is a lower
    // bound.
    EXPECT_GE(controller.currentRotation(), 360.0f);
}

// With no seat to stand on, cycling must finish on its first update and leave the body's 40
// degrees alone. A turn still works and takes those 40 degrees as its base.
TEST(SeatController, WithoutSeatsCyclingEndsAtOnceAndATurnStartsFromTheBodysOwnRotation) {
    World w(0, 0);
    Body()->SetLocalRotation(Engine::Quaternion::Euler(0, 40, 0));
    PL::SeatController cycling(true, false);
    cycling.start();
    cycling.update();
    EXPECT_TRUE(cycling.Finished());
    ExpectSameRotation(Body()->localRotation(), Engine::Quaternion::Euler(0, 40, 0));

    // One step of 10 on top of 40 gives 50. finish() is then called in the middle of the turn and
    // must bring back 40.
    PL::SeatController turning(false, true);
    turning.start();
    turning.PerFrameRotationStep = 10;
    turning.update();
    ExpectSameRotation(Body()->localRotation(), Engine::Quaternion::Euler(0, 50, 0));
    turning.finish();
    ExpectSameRotation(Body()->localRotation(), Engine::Quaternion::Euler(0, 40, 0));
}

TEST(OrientationLock, HoldsTheViewStillUnderAMovingHeadAndLetsGoAfterwards) {
    World w;
    // A neutral tracked pose, given two frames to reach the head, makes the rotation read below a
    // known starting point for the lock.
    Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::identity);
    w.h.StepFrames(2);
    auto* head = Zorvik::Head::instance()->transform();
    auto* body = Body();
    const auto free = head->rotation();
    w.p->createOrientationLock();
    // The lock puts its own transform between head and body, so the head's parent no longer is the
    // body. UserBody() has to give the same answer all the same.
    EXPECT_EQ(PL::UserBody(), body) << "the body stays the body while the head hangs under the lock";
    ASSERT_TRUE(w.p->m_rotation_transform);
    EXPECT_EQ(head->parent(), w.p->m_rotation_transform.get());
    // The lock cancels the head's own pose: the view stands at the body.
    const auto still = head->position();
    const auto stillRot = head->rotation();
    // Creating the lock must not turn the view by itself: the rotation before and after is the
    // same.
    ExpectSameRotation(stillRot, free);
    // Position and all three angles grow together, up to an offset of (0.25, 0.1, -0.15) and
    // angles of 20, 75 and 10 degrees in the fifth pass. Errors that build up from frame to frame
    // would therefore show.
    for (int i = 1; i <= 5; ++i) {
        const float f = static_cast<float>(i);
        Engine::InputTracking::SetHeadPose({0.05f * f, 0.02f * f, -0.03f * f},
                                           Engine::Quaternion::Euler(4 * f, 15 * f, 2 * f));
        // Order matters: the frame applies the new tracked pose to the head, and the lock then
        // cancels the pose it finds there. Updating first would cancel the pose of the frame
        // before.
        w.h.StepFrames(1);
        w.p->updateOrientationLock();
        ExpectNear(head->position(), still, 1e-3f);
        ExpectSameRotation(head->rotation(), stillRot);
    }
    // The head's own pose, scripted on its transform as tracking moves it:
    // the lock turns the other way.
    const auto local = head->localPosition();
    // No frame is stepped in this loop, so tracking does not write over the rotation set here. The
    // yaws change sign and go close to a half turn, which a correction that holds just for small
    // angles would not survive.
    for (const float yaw : {20.0f, -45.0f, 170.0f}) {
        head->SetLocalRotation(Engine::Quaternion::Euler(0, yaw, 0));
        head->SetLocalPosition(local);
        w.p->updateOrientationLock();
        ExpectSameRotation(head->rotation(), stillRot);
    }
    // The head is back under the body as soon as this returns, while the search for the lock's
    // object by name comes two frames later, when its destruction has gone through.
    w.p->destroyOrientationLock();
    EXPECT_EQ(head->parent(), body);
    EXPECT_FALSE(w.p->m_stabilization_transform);
    w.h.StepFrames(2);
    EXPECT_FALSE(Engine::GameObject::Find("Benchmark Stabilization"));
}

// The avatars are made once and then kept: hiding deactivates them, and a second spawn activates
// the same objects. The return value tells whether new ones were made, so it is true the first
// time and false the second.
TEST(TemporaryAvatars, FillTheFreeSeatsOnceThenShowTheSameOnesAgain) {
    World w;
    ASSERT_TRUE(w.p->spawnTemporaryAvatars());
    // Plain pointers are enough to check identity, since hiding keeps the objects. They must not
    // be used after destroyTemporaryAvatars().
    std::vector<Zorvik::ZorvikAvatar*> first;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Zorvik::ZorvikAvatar* avatar = w.p->m_dummy_avatars[static_cast<std::size_t>(i)].get();
        ASSERT_TRUE(avatar);
        first.push_back(avatar);
        EXPECT_EQ(avatar->gameObject()->name(), "Profiling Dummy Avatar " + std::to_string(i));
        EXPECT_EQ(avatar->transform()->parent(), w.p->transform());
        ExpectNear(avatar->transform()->position(), w.seats[static_cast<std::size_t>(i)]->position());
    }
    w.p->HideTemporaryAvatars();
    for (auto* avatar : first) EXPECT_FALSE(avatar->gameObject()->activeSelf());
    EXPECT_FALSE(w.p->spawnTemporaryAvatars()) << "none new";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.p->m_dummy_avatars[static_cast<std::size_t>(i)].get(), first[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(first[static_cast<std::size_t>(i)]->gameObject()->activeSelf());
    }
    // One frame passes before the checks so that the destruction can take effect; after it the
    // slots must read as empty and the name must no longer be found.
    w.p->destroyTemporaryAvatars();
    w.h.StepFrames(1);
    for (auto& avatar : w.p->m_dummy_avatars) EXPECT_FALSE(avatar);
    EXPECT_FALSE(Engine::GameObject::Find("Profiling Dummy Avatar 0"));
}

// A harness on a resources folder holding only one movement script.
struct ScriptWorld {
    // The initializers depend on each other: the folder path comes first, then Options() writes
    // the script there, and the harness starts on a folder that is already filled. The object's
    // address in the name keeps two ScriptWorlds alive at the same time apart.
    explicit ScriptWorld(const std::string& text)
        : folder(std::filesystem::temp_directory_path() /
                 ("bench-script-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          h(Options(folder, text)) {
        h.Build([&] { p = Engine::GameObject::Create("Harness")->AddComponent<PL>(); });
    }
    // The error code overload keeps a failed removal from throwing out of the destructor. This
    // body runs before the members are destroyed, so the harness still exists when its folder
    // goes.
    ~ScriptWorld() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Binary mode keeps the \r and \n bytes of the test texts as they are. The stream is a
    // temporary, so the file is flushed and closed at the end of its statement, before the harness
    // reads it.
    static ZorvikTest::HarnessOptions Options(const std::filesystem::path& folder, const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Moves.txt", std::ios::binary) << text;
        ZorvikTest::HarnessOptions o;
        o.resourcesPath = folder;
        return o;
    }
    // Must stay declared before h: members are initialized in declaration order, and the harness
    // options are built from this path.
    std::filesystem::path folder;
    ZorvikTest::RuntimeHarness h;
    PL* p = nullptr;
};

// A line "R" plus a digit feeds the recorder one below that digit, so R1 fills index 0 and R4
// index 3. A bad slot stops the reading: in the second case R1 is kept, R5 logs the error and the
// R3 line after it is not loaded.
TEST(MovementScript, SkipsCommentsOtherLinesAndBlanksAndStopsAtASlotOutOfRange) {
    // One frame of a head-only recording: time, count 1, one rotation, flag.
    const std::string rec = "0.5,1,0,0,0,1,1,";
    struct Case {
        std::string text;
        std::vector<std::size_t> frames;  // per recorder
        std::string error;
    };
    // The first case mixes the line endings \r\n, \n and a lone \r. Its commented R1 and its X1
    // line are skipped, which leaves one frame for recorder 0 and two for recorder 1.
    const Case cases[] = {
        {"# R1" + rec + "\r\n\r\nX1" + rec + "\nR1" + rec + "\r\nR2" + rec + "\rR2" + rec + "\n", {1, 2, 0, 0}, ""},
        {"R1" + rec + "\nR5" + rec + "\nR3" + rec + "\n", {1, 0, 0, 0},
         "Could not load head rotation info, avatar index out of range (5)!"},
        {"R4" + rec + "\nR0" + rec + "\nR1" + rec + "\n", {0, 0, 0, 1},
         "Could not load head rotation info, avatar index out of range (0)!"},
        {"R2" + rec + "\nRx" + rec + "\nR1" + rec + "\n", {0, 1, 0, 0},
         "Could not load head rotation info, avatar index out of range (x)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptWorld s(c.text);
        // Earlier frames go when a script is loaded.
        s.p->m_ik_recorders[2].fromString(rec);
        s.p->loadScript("Moves");
        // Each case expects 0 for index 2, the recorder that was given a frame beforehand, so a
        // load that failed to clear old frames would show here.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.p->m_ik_recorders[i].frameCount(), c.frames[i]) << i;
        if (c.error.empty())
            s.h.ExpectNoErrors();
        else
            s.h.ExpectLogged(c.error, Engine::LogType::Error);
    }
}

// Reads the real resource instead of a text made by the test, so a change to the shipped script
// that leaves a recorder empty or logs an error fails here.
TEST(MovementScript, TheShippedScriptFillsEveryRecorder) {
    World w;
    w.p->loadScript(PL::kMovementScriptResource);
    for (auto& recorder : w.p->m_ik_recorders) EXPECT_GT(recorder.frameCount(), 0u);
    w.h.ExpectNoErrors();
}

}  // namespace
