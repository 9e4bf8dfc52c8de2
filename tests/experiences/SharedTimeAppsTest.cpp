// Two signed-in apps on a relay on loopback in the experience "Bandstand":
// its helicopter (elements (delay 5, time 10) and (delay 0, time 20)), its
// random birdsong, its two-director show with the host's button, its
// grandfather clock and radio, and its shader clock, all in phase from the
// shared session clock and the host's payload.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <tuple>
#include <fstream>
#include <limits>
#include <map>

#include "audio/AudioSystem.h"
#include "backend/Profile.h"
#include "experiences/AnimationSync.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/sync/AnimationRandomAudioSync.h"
#include "experiences/sync/GrandfatherClock.h"
#include "experiences/sync/RadioShowHourlyJingle.h"
#include "experiences/sync/earthNetworkTime.h"
#include "experiences/timeline/StartShow.h"
#include "experiences/timeline/TimelineSync.h"
#include "menus/SystemBubbleMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/MeshRenderer.h"
#include "support/PlaceApps.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// Moves this runtime's local clock to hh:mm:00 by its local offset, whatever
// the process's time zone.
void SetLocalClock(int hour, int minute) {
    const std::tm now = Engine::Time::LocalNow();
    const double have = now.tm_hour * 3600.0 + now.tm_min * 60.0 + now.tm_sec;
    Engine::Time::SetLocalOffset(Engine::Time::LocalOffset() + (hour * 3600.0 + minute * 60.0) - have);
}

class SharedTimeAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada", ZorvikTest::OnboardedWithAudio());
        b = &AddApp("Bea", ZorvikTest::OnboardedWithAudio());
        for (SessionApp* m : {a, b}) {
            m->Resources().Write("ExperienceLibraryFixed.txt", "Library\nLounge\nBandstand\n");
            m->Do([&] {
                m->library->LoadAllExperiences();
                return 0;
            });
        }
        ASSERT_TRUE(AllOnline());
    }
    static bool Loading(SessionApp& m) { return m.Do([&] { return m.library->IsLoading(); }); }
    static std::string Current(SessionApp& m) {
        return m.Do([&] {
            return m.library->currentExperience ? m.library->currentExperience->experienceID : std::string("-");
        });
    }
    bool In(SessionApp& m, const std::string& id) {
        return Run([&] { return Current(m) == id && !Loading(m); }, 6000);
    }
    // A hosts Bandstand with B in it.
    void Together() {
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*b, *a, *b) && !Loading(*b); }));
        ASSERT_TRUE(a->Do([&] { return a->library->Load("Bandstand"); }));
        ASSERT_TRUE(In(*a, "Bandstand") && In(*b, "Bandstand"));
    }
    void Frames(int n) {
        Run([] { return false; }, n);
    }
    static double Age(SessionApp& m) {
        return m.Do([] { return NetObjects::ActiveSession()->SessionAgeSeconds(); });
    }
    static double Phase(SessionApp& m) {
        return m.Do([] {
            NetSession* s = NetObjects::ActiveSession();
            return s->SessionAgeSeconds() - s->SessionAgeAtExperienceLoad;
        });
    }
    template <class T>
    static T* Find(const char* object) {
        Engine::GameObject* go = Engine::GameObject::Find(object);
        return go ? go->GetComponent<T>() : nullptr;
    }
    struct SyncState {
        int index = -1;
        float time = 0, delay = 0, normalized = 0, speed = 0;
        bool ok = false;
    };
    static SyncState Heli(SessionApp& m) {
        return m.Do([] {
            SyncState s;
            AnimationSync* sync = Find<AnimationSync>("Helicopter");
            auto* animator = Find<Engine::Animator>("Helicopter");
            if (!sync || !animator || !sync->enabled()) return s;
            s = {sync->index, sync->time, sync->delay, animator->GetCurrentAnimatorStateInfo(0).normalizedTime,
                 animator->speed, sync->gotTime};
            return s;
        });
    }
    // Puts both clients' load age so that the shared phase is e now, and
    // lets both resync.
    void PhaseBoth(double e) {
        for (SessionApp* m : {a, b})
            m->Do([&] {
                NetSession* s = NetObjects::ActiveSession();
                s->SessionAgeAtExperienceLoad = static_cast<float>(s->SessionAgeSeconds() - e);
                Find<AnimationSync>("Helicopter")->gotTime = false;
                return 0;
            });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(SharedTimeAppsTest, ALateJoinerIsInTheSameElementAndStaysInStepThroughTheLoop) {
    // A alone in Bandstand, then B joins 25 s later.
    ASSERT_TRUE(a->Do([&] { return a->library->Load("Bandstand"); }));
    ASSERT_TRUE(In(*a, "Bandstand"));
    ASSERT_TRUE(Run([&] { return Heli(*a).ok; }, 600)) << "the host's animation runs alone";
    ASSERT_TRUE(Run([&] { return Phase(*a) >= 25; }, 3000));
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
    ASSERT_TRUE(In(*b, "Bandstand"));
    ASSERT_TRUE(Run([&] { return Heli(*b).ok; }, 1200)) << "the joiner's animation runs";
    // Both derive the phase from the same two numbers; the member's session
    // clock trails the host's by the announce's travel time.
    const double lag = std::fabs(Phase(*a) - Phase(*b));
    EXPECT_LT(lag, 1.0);

    // Session age minus load age 25 s: element 1, halfway through its clip, 10 s left.
    PhaseBoth(25);
    Frames(1);
    for (SessionApp* m : {a, b}) {
        SCOPED_TRACE(m->name);
        const SyncState s = Heli(*m);
        EXPECT_EQ(s.index, 1);
        EXPECT_NEAR(s.normalized, 0.5f, 0.01f);
        EXPECT_NEAR(s.time, 10.0f, 0.1f);
        EXPECT_EQ(s.speed, 1.0f) << "playing";
    }
    // Through the end of the hover and the next approach: the same element
    // and nearly the same time left, second by second.
    for (int second = 0; second < 40; ++second) {
        Frames(60);
        const SyncState sa = Heli(*a), sb = Heli(*b);
        ASSERT_EQ(sa.index, sb.index) << "at " << second << " s";
        if (sa.speed == 1 && sb.speed == 1) {
            EXPECT_NEAR(sa.time, sb.time, 0.05f) << "at " << second << " s";
        }
    }
    // Then from the session clocks as they are: apart by no more than the clocks.
    for (SessionApp* m : {a, b})
        m->Do([] {
            Find<AnimationSync>("Helicopter")->gotTime = false;
            return 0;
        });
    Frames(1);
    for (int second = 0; second < 10; ++second) {
        Frames(60);
        const SyncState sa = Heli(*a), sb = Heli(*b);
        if (sa.index == sb.index && sa.speed == 1 && sb.speed == 1) {
            EXPECT_NEAR(sa.time, sb.time, lag + 0.05) << "at " << second << " s";
        }
    }
}

TEST_F(SharedTimeAppsTest, ResyncRulesSoundsParticlesAndPauses) {
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return Heli(*a).ok && Heli(*b).ok; }, 1200));
    auto state = [](SessionApp& m) {
        return m.Do([] { return Find<Engine::Animator>("Helicopter")->GetCurrentAnimatorStateInfo(0).shortNameHash; });
    };
    const int approach = Engine::Animator::StringToHash("Approach");
    const int hover = Engine::Animator::StringToHash("Hover");
    // e equal to delay plus time still plays element 0, at its end (the
    // session clock held, so that the phase is exactly 15 s).
    a->Do([] {
        NetSession* s = NetObjects::ActiveSession();
        s->PauseSessionClock();
        s->SessionAgeAtExperienceLoad = static_cast<float>(s->SessionAgeSeconds()) - 15.0f;
        Find<AnimationSync>("Helicopter")->gotTime = false;
        return 0;
    });
    a->h.StepFrames(1);
    EXPECT_EQ(state(*a), approach);
    EXPECT_EQ(Heli(*a).normalized, 1.0f);
    a->Do([] {
        NetObjects::ActiveSession()->UnpauseSessionClock();
        return 0;
    });
    // A hair later it is the hover's start.
    PhaseBoth(15.1);
    Frames(1);
    EXPECT_EQ(state(*a), hover);
    EXPECT_NEAR(Heli(*a).normalized, 0.1f / 20, 0.002f);

    // loopToElement past the list loops to element 0: 37 s is one whole
    // loop of 35 s and 2 s into element 0's delay, the clip held at its start.
    a->Do([] {
        Find<AnimationSync>("Helicopter")->loopToElement = 7;
        return 0;
    });
    PhaseBoth(35 + 2);
    Frames(1);
    EXPECT_EQ(state(*a), approach);
    EXPECT_EQ(Heli(*a).normalized, 0.0f);
    EXPECT_EQ(Heli(*a).speed, 0.0f) << "waiting";
    EXPECT_EQ(a->Do([] { return Find<AnimationSync>("Helicopter")->loopToElement; }), 0);

    // Element 0's sound at time 0 fires at 0.01 s into the element; the
    // burst at 4 s fires in the frame that passes 4 s.
    auto rotorPlaying = [](SessionApp& m) {
        return m.Do([] { return Find<Engine::AudioSource>("Rotor")->isPlaying(); });
    };
    auto dustActive = [](SessionApp& m) {
        return m.Do([] { return Engine::GameObject::FindIncludingInactive("Dust")->activeSelf(); });
    };
    a->Do([] {
        Engine::GameObject::FindIncludingInactive("Dust")->SetActive(false);
        Find<Engine::AudioSource>("Rotor")->Stop();
        return 0;
    });
    PhaseBoth(4.9);
    ASSERT_TRUE(Run([&] { return rotorPlaying(*a); }, 30)) << "the rotor starts as element 0 plays";
    EXPECT_NEAR(Phase(*a), 5.01, 0.05);
    EXPECT_FALSE(dustActive(*a));
    ASSERT_TRUE(Run([&] { return dustActive(*a); }, 5 * 60)) << "the dust at 4 s";
    EXPECT_NEAR(Heli(*a).time, 6.0f, 0.05f) << "10 s less the 4 s";

    // A joiner-style resync 7 s in: the dust is simulated 3 s on and playing.
    PhaseBoth(5 + 7);
    Frames(1);
    EXPECT_TRUE(b->Do([] {
        auto* ps = Engine::GameObject::FindIncludingInactive("Dust")->GetComponent<Engine::ParticleSystem>();
        return ps->isPlaying() && std::fabs(ps->time() - 3.0f) < 0.1f;
    }));

    // A pause of more than 0.5 s resyncs; a shorter one does not.
    auto pause = [&](double seconds) {
        b->Do([&] {
            Engine::Application::SimulatePause(true);
            Engine::Runtime::Get().Service<Engine::TimeState>().AdvanceRealtime(seconds);
            Engine::Application::SimulatePause(false);
            return 0;
        });
        return b->Do([] { return Find<AnimationSync>("Helicopter")->gotTime; });
    };
    Frames(2);
    EXPECT_TRUE(pause(0.3)) << "0.3 s: the count goes on";
    EXPECT_FALSE(pause(0.6)) << "0.6 s: resync at the next frame";
}

TEST_F(SharedTimeAppsTest, ASoundFiresOnTheFramesStartAndABurstOnlyAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return Heli(*a).ok; }, 1200));
    // Quarter-second frames and times, exact in binary: element 0's sound
    // and burst both at 0.5 s, the clock held 0.25 s into the element.
    a->Do([] {
        AnimationSync* sync = Find<AnimationSync>("Helicopter");
        sync->animationList[0].SFX[0].time = 0.5f;
        sync->animationList[0].Particle_VFX[0].time = 0.5f;
        NetSession* s = NetObjects::ActiveSession();
        s->PauseSessionClock();
        s->SessionAgeAtExperienceLoad = static_cast<float>(s->SessionAgeSeconds()) - 5.25f;
        sync->gotTime = false;
        Engine::GameObject::FindIncludingInactive("Dust")->SetActive(false);
        Find<Engine::AudioSource>("Rotor")->Stop();
        return 0;
    });
    auto rotor = [&] { return a->Do([] { return Find<Engine::AudioSource>("Rotor")->isPlaying(); }); };
    auto dust = [&] { return a->Do([] { return Engine::GameObject::FindIncludingInactive("Dust")->activeSelf(); }); };
    // Frame 1 covers [0.25, 0.5]: both fire.
    a->h.StepFrames(1, 0.25);
    EXPECT_EQ(a->Do([] { return Find<AnimationSync>("Helicopter")->starttime - Find<AnimationSync>("Helicopter")->time; }),
              0.5f);
    EXPECT_TRUE(rotor());
    EXPECT_TRUE(dust());
    a->Do([] {
        Engine::GameObject::FindIncludingInactive("Dust")->SetActive(false);
        Find<Engine::AudioSource>("Rotor")->Stop();
        return 0;
    });
    // Frame 2 starts at 0.5: the sound fires again on it, the burst does not.
    a->h.StepFrames(1, 0.25);
    EXPECT_TRUE(rotor()) << "[elapsed, elapsed + frame]";
    EXPECT_FALSE(dust()) << "(elapsed, elapsed + frame]";
    a->Do([] {
        NetObjects::ActiveSession()->UnpauseSessionClock();
        return 0;
    });
}

TEST_F(SharedTimeAppsTest, AnElementWithoutPlayTimeDisablesTheComponent) {
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return Heli(*a).ok; }, 1200));
    a->Do([] {
        AnimationSync* sync = Find<AnimationSync>("Helicopter");
        sync->animationList[1].time = 0;
        sync->animationList[1].animationName = "Missing";
        sync->gotTime = false;
        return 0;
    });
    PhaseBoth(20);
    Frames(2);
    EXPECT_TRUE(a->LoggedStarting(
        "You have an AnimationSync Time value of 0 for element 1 of 2 (called 'Missing') on Helicopter. Please "
        "fix!\nI'm disabling this component to stop a potential lock up!"));
    EXPECT_FALSE(a->Do([] { return Find<AnimationSync>("Helicopter")->enabled(); }));
}

TEST_F(SharedTimeAppsTest, RandomSoundsReachTheMemberWithTheAnnounceAndBadValuesAreDropped) {
    ASSERT_NO_FATAL_FAILURE(Together());
    // The host's own draws stay away for this test.
    a->Do([] {
        for (auto& entry : Find<AnimationRandomAudioSync>("Birds")->animationList) entry.timeUntilPlay = 1e9f;
        return 0;
    });
    auto send = [&](int element, int sound) {
        a->Do([&] {
            Find<AnimationRandomAudioSync>("Birds")->SendTrigger(element, sound);
            return 0;
        });
    };
    // The host's value 2051: element 2, sound 3.
    b->h.ClearLog();
    send(2, 3);
    const int trigger = a->Do([] { return Find<AnimationRandomAudioSync>("Birds")->trigger; });
    ASSERT_TRUE(Run([&] { return b->LoggedStarting("Guest Received " + std::to_string(trigger) + " value 2051"); }, 600));
    Frames(2);
    EXPECT_TRUE(b->LoggedStarting("Posting Event Chirp3 on object Birdsong"));

    // Values outside the lists, and a negative one, as a forged or foreign
    // payload would carry them: dropped on the member with a log line.
    struct Case {
        int value;
        const char* why;
    };
    for (const Case& c : {Case{3 * 1024, "no element 3"}, Case{1 * 1024 + 1, "element 1 has one sound"},
                          Case{-1, "negative"}}) {
        SCOPED_TRACE(c.why);
        b->h.ClearLog();
        a->Do([&] {
            NetSession* s = NetObjects::ActiveSession();
            s->info.extra.NetAudioTrigger += 1000;
            s->info.extra.NetAudioTriggerValue = c.value;
            return 0;
        });
        ASSERT_TRUE(Run([&] { return b->LoggedStarting("AnimationRandomAudioSync dropped trigger value " + std::to_string(c.value)); }, 600));
        Frames(2);
        EXPECT_FALSE(b->LoggedStarting("Posting Event"));
    }
}

TEST_F(SharedTimeAppsTest, TheShowStartsOnTheHostsClockForEveryone) {
    ASSERT_NO_FATAL_FAILURE(Together());
    auto sync = [](SessionApp& m) { return m.Do([] { return Find<TimelineSync>("Show"); }); };
    ASSERT_TRUE(Run([&] {
        return a->Do([] { return Find<TimelineSync>("Show")->multiSceneFinished; }) &&
               b->Do([] { return Find<TimelineSync>("Show")->multiSceneFinished; });
    }, 1200));
    auto directorTime = [](SessionApp& m, const char* name) {
        return m.Do([&] { return Find<Engine::PlayableDirector>(name)->time(); });
    };
    // A member's Play is logged, not refused.
    b->Do([&] {
        EXPECT_EQ(sync(*b)->hostIsPlaying, false);
        return 0;
    });

    const double start = Age(*a);
    a->Do([&] {
        sync(*a)->Play(0.5f);
        return 0;
    });
    EXPECT_NEAR(a->Do([&] { return sync(*a)->sessionAgeAtStart; }), start + 0.5, 0.02);
    // The member learns start and flag through the scene object's fields.
    ASSERT_TRUE(Run([&] { return b->Do([&] { return sync(*b)->hostIsPlaying; }); }, 120));
    EXPECT_NEAR(b->Do([&] { return sync(*b)->sessionAgeAtStart; }), start + 0.5, 0.02);
    // Nothing plays before each client's clock reaches the start; from it
    // each plays from its own time, unseeked (the member's clock trails by
    // the announce's travel).
    std::map<SessionApp*, double> firstTime;
    for (int f = 0; f < 180 && firstTime.size() < 2; ++f) {
        for (SessionApp* m : {a, b}) {
            const auto [d, on, t] = m->Do([&] {
                auto* director = Find<Engine::PlayableDirector>("Curtain");
                const double dd = NetObjects::ActiveSession()->SessionAgeSeconds() - sync(*m)->sessionAgeAtStart;
                return std::tuple{dd, director->state() == Engine::PlayState::Playing, director->time()};
            });
            if (d < -ZorvikTest::RuntimeHarness::kFrame) {
                EXPECT_FALSE(on) << m->name << " at " << d;
            }
            if (on && !firstTime.count(m)) firstTime[m] = t;
        }
        Frames(1);
    }
    ASSERT_EQ(firstTime.size(), 2u);
    for (SessionApp* m : {a, b}) EXPECT_LT(firstTime[m], 0.05) << m->name;
    EXPECT_TRUE(a->Do([&] { return sync(*a)->AnyPlaying(); }));

    Frames(60);
    // The director set `off` ahead of the member's implied time (a frame's
    // margin either side of 0.5 s, the director's time being the frame's
    // start): 0.45 s is left alone, 0.55 s is seeked back.
    for (double off : {0.55, 0.45}) {
        const double set = b->Do([&] {
            const double d = NetObjects::ActiveSession()->SessionAgeSeconds() - sync(*b)->sessionAgeAtStart;
            Find<Engine::PlayableDirector>("Lights")->SetTime(d + off);
            return d + off;
        });
        Frames(1);
        const double after = directorTime(*b, "Lights");
        if (off < 0.5)
            EXPECT_NEAR(after, set + ZorvikTest::RuntimeHarness::kFrame, 0.01) << "left alone";
        else
            EXPECT_NEAR(after, set - off + ZorvikTest::RuntimeHarness::kFrame, 0.01) << "re-seeked";
    }
    b->h.ClearLog();
    b->Do([&] {
        sync(*b)->Play(0.5f);
        return 0;
    });
    EXPECT_TRUE(b->LoggedStarting("Can't directly play a timeline if you're not the host"));
}

TEST_F(SharedTimeAppsTest, ClocksShowTheHostsHourWithTheirOwnMinutes) {
    a->Do([] {
        SetLocalClock(14, 45);
        return 0;
    });
    b->Do([] {
        SetLocalClock(13, 45);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Together());
    // A's session was stamped before its clock moved: the clock finds the
    // hour stale and restamps it; B takes the new hour.
    auto hours = [](SessionApp& m) { return m.Do([] { return Find<GrandfatherClock>("Clock")->hours; }); };
    auto minutes = [](SessionApp& m) { return m.Do([] { return Find<GrandfatherClock>("Clock")->minutes; }); };
    ASSERT_TRUE(Run([&] { return hours(*a) == 14.5f && hours(*b) == 14.5f; }, 600));
    EXPECT_EQ(minutes(*a), 45.0f);
    EXPECT_EQ(minutes(*b), 45.0f);
    const float hand = b->Do([] {
        return Engine::GameObject::Find("HourHand")->transform()->localEulerAngles().z;
    });
    EXPECT_NEAR(hand, 14.5f / 12.0f * 360.0f - 90.0f, 0.01f);

    // The earth's shader clock is the shared phase.
    const float shader = b->Do([] {
        return Find<Engine::MeshRenderer>("Earth")->material().GetFloat("_networkStartTime").value_or(-1);
    });
    EXPECT_NEAR(shader, Phase(*b), 0.1);

    // An "HTime" of another type is ignored with a log line; the hour stays.
    b->Do([] {
        NetObjects::ActiveSession()->info.m_payload["HTime"] = NetValue(std::int32_t{3});
        return 0;
    });
    Frames(2);
    EXPECT_TRUE(b->LoggedStarting("Session payload \"HTime\" is not a date-time; ignored"));
    EXPECT_EQ(hours(*b), 14.5f);
}

TEST_F(SharedTimeAppsTest, TheClockChimesTheSharedHourSpacedInRealTime) {
    // The simulated wall clock starts on an hour: away from it first.
    a->Do([] {
        SetLocalClock(22, 30);
        return 0;
    });
    for (auto [hour, bongs] : {std::pair{0, 12}, std::pair{13, 1}}) {
        SCOPED_TRACE(hour);
        if (Current(*a) != "Bandstand") {
            ASSERT_TRUE(a->Do([&] { return a->library->Load("Bandstand"); }));
            ASSERT_TRUE(In(*a, "Bandstand"));
        }
        // Minute 1 of the hour before re-arms the chime; minute 59 waits.
        for (int minute : {1, 59}) {
            a->Do([h = hour, minute] {
                SetLocalClock(h == 0 ? 23 : h - 1, minute);
                return 0;
            });
            Frames(10);
        }
        a->Do([h = hour] {
            SetLocalClock(h, 0);
            return 0;
        });
        int rises = 0;
        bool was = false;
        double first = -1, last = -1;
        for (int f = 0; f < 60 * 25; ++f) {
            Frames(1);
            const bool now = a->Do([] { return Find<Engine::AudioSource>("grandfather_bong")->isPlaying(); });
            if (now && !was) {
                ++rises;
                const double t = a->Do([] { return Engine::Time::realtimeSinceStartup(); });
                if (first < 0) first = t;
                last = t;
            }
            was = now;
        }
        EXPECT_EQ(rises, bongs);
        if (bongs > 1) {
            EXPECT_NEAR((last - first) / (bongs - 1), 1.5, 0.05) << "spaced by the scene's 1.5 s";
        }
        EXPECT_EQ(a->Do([] { return Find<GrandfatherClock>("Clock")->numberOfBongs; }), bongs);
    }
}

TEST_F(SharedTimeAppsTest, BeginShowOnlyOnTheHostBetweenShows) {
    ASSERT_NO_FATAL_FAILURE(Together());
    auto button = [](SessionApp& m) {
        return m.Do([] {
            auto* show = Find<StartShow>("BeginShow");
            return show && show->select ? 1 : 0;
        });
    };
    ASSERT_TRUE(Run([&] { return button(*a) == 1; }, 600));
    EXPECT_EQ(button(*b), 0) << "members never get it";
    EXPECT_EQ(a->Do([] { return Find<StartShow>("BeginShow")->select->name(); }), "GALLERY360");
    // The radio played its jingle when the scene started.
    EXPECT_EQ(a->Do([] { return Find<RadioShowHourlyJingle>("Radio")->jinglesStarted; }), 1);

    // Selected: the show starts and the button goes while it plays.
    a->Do([] {
        Find<StartShow>("BeginShow")->select->action(Find<StartShow>("BeginShow")->select.get());
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->Do([] { return Find<TimelineSync>("Show")->AnyPlaying(); }); }, 120));
    Frames(1);
    EXPECT_EQ(button(*a), 0);
    EXPECT_TRUE(a->LoggedStarting("StartShow.update:  Destroy select button"));
    // The show (60 s) ends; one frame later the button is back.
    ASSERT_TRUE(Run([&] { return !a->Do([] { return Find<TimelineSync>("Show")->AnyPlaying(); }); }, 62 * 60));
    ASSERT_TRUE(Run([&] { return button(*a) == 1; }, 3));
    EXPECT_EQ(button(*b), 0);

    // Hidden while the system menu is open.
    auto shown = [&] { return a->Do([] { return Find<StartShow>("BeginShow")->select->gameObject()->activeSelf(); }); };
    a->Do([] {
        Engine::GameObject::Create("SystemBubbleMenu")->AddComponent<SystemBubbleMenu>();
        return 0;
    });
    Frames(2);
    EXPECT_FALSE(shown());
    a->Do([] {
        Engine::Object::Destroy(Engine::GameObject::Find("SystemBubbleMenu"));
        return 0;
    });
    Frames(2);
    EXPECT_TRUE(shown());
    // Not before the avatar part of onboarding is done.
    a->Do([] {
        Profile::instance()->RemoveCompleted("onboard_avatar");
        return 0;
    });
    Frames(2);
    EXPECT_EQ(button(*a), 0);
}

TEST_F(SharedTimeAppsTest, JoinersSeekIntoTheShowAndAFinishedShowIsLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return b->Do([] { return Find<TimelineSync>("Show")->multiSceneFinished; }); }, 1200));
    auto lights = [](SessionApp& m) {
        return m.Do([] {
            auto* d = Find<Engine::PlayableDirector>("Lights");
            return std::pair{d->time(), d->state() == Engine::PlayState::Playing};
        });
    };
    // The host's show began 30 s of session age ago: the member's directors
    // go to about 30 s of the 60 s show and play.
    a->Do([] {
        auto* sync = Find<TimelineSync>("Show");
        sync->Play(0.5f);
        sync->sessionAgeAtStart = static_cast<float>(NetObjects::ActiveSession()->SessionAgeSeconds() - 30);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return lights(*b).second; }, 120));
    EXPECT_NEAR(lights(*b).first, 30.0, 1.0);
    // A start 70 s ago: the show is over; a director that is not playing is
    // left as it is (as for a member that joins after the end).
    a->Do([] {
        Find<TimelineSync>("Show")->sessionAgeAtStart =
            static_cast<float>(NetObjects::ActiveSession()->SessionAgeSeconds() - 70);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([] {
            auto* sync = Find<TimelineSync>("Show");
            return NetObjects::ActiveSession()->SessionAgeSeconds() - sync->sessionAgeAtStart > 65;
        });
    }, 120));
    b->Do([] {
        Find<Engine::PlayableDirector>("Lights")->Stop();
        return 0;
    });
    Frames(30);
    EXPECT_FALSE(lights(*b).second);
    EXPECT_EQ(lights(*b).first, 0.0);
}

TEST_F(SharedTimeAppsTest, AManualShowWithAPrerollHoldsItsDirectorsThere) {
    // This copy of the scene waits at 2 s.
    for (SessionApp* m : {a, b}) {
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(m->Resources().path() / "scenes/Bandstand.json"));
        for (auto& child : scene["objects"][1]["children"])
            if (child["name"] == "Show") child["components"][0]["fields"]["prerollTime"] = 2;
        m->Resources().Write("scenes/Bandstand.json", scene.dump());
    }
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return b->Do([] { return Find<TimelineSync>("Show")->multiSceneFinished; }); }, 1200));
    for (SessionApp* m : {a, b}) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->Do([] { return Find<Engine::PlayableDirector>("Curtain")->time(); }), 2.0);
    }
    // After 10 s, every half second until the host plays.
    b->Do([] {
        Find<Engine::PlayableDirector>("Curtain")->SetTime(7);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return b->LoggedStarting("Sync preroll timelines 2"); }, 11 * 60));
    EXPECT_EQ(b->Do([] { return Find<Engine::PlayableDirector>("Curtain")->time(); }), 2.0);
    // The host starts it: the member's directors leave the pre-roll for the show's time.
    a->Do([] {
        Find<TimelineSync>("Show")->Play(0.5f);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([] { return Find<Engine::PlayableDirector>("Curtain")->state() == Engine::PlayState::Playing; });
    }, 180));
    EXPECT_LT(b->Do([] { return Find<Engine::PlayableDirector>("Curtain")->time(); }), 0.5);
}

TEST_F(SharedTimeAppsTest, TheJinglePlaysAtTheStartAndAtTheNextLocalHour) {
    b->Do([] {
        SetLocalClock(9, 58);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Together());
    auto jingles = [](SessionApp& m) { return m.Do([] { return Find<RadioShowHourlyJingle>("Radio")->jinglesStarted; }); };
    ASSERT_TRUE(Run([&] { return jingles(*b) == 1; }, 120)) << "at the scene's start, mid-hour";
    b->Do([] {
        SetLocalClock(9, 59);
        return 0;
    });
    Frames(120);
    EXPECT_EQ(jingles(*b), 1);
    b->Do([] {
        SetLocalClock(10, 0);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return jingles(*b) == 2; }, 120)) << "on the hour";
    Frames(300);
    EXPECT_EQ(jingles(*b), 2) << "once an hour";
}

TEST_F(SharedTimeAppsTest, AHostileLoadAgeNeitherHangsNorPoisonsThePhase) {
    ASSERT_NO_FATAL_FAILURE(Together());
    ASSERT_TRUE(Run([&] { return Heli(*b).ok; }, 1200));
    // A load age far in the past (as a forged payload start could make it):
    // folded over whole loops instead of walked element by element.
    b->Do([] {
        NetObjects::ActiveSession()->SessionAgeAtExperienceLoad = -1e30f;
        Find<AnimationSync>("Helicopter")->gotTime = false;
        return 0;
    });
    Frames(2);
    EXPECT_TRUE(b->Do([] { return Find<AnimationSync>("Helicopter")->enabled(); }));
    // A non-finite one: the animation waits for a phase.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        b->Do([&] {
            NetObjects::ActiveSession()->SessionAgeAtExperienceLoad = bad;
            Find<AnimationSync>("Helicopter")->gotTime = false;
            return 0;
        });
        Frames(2);
        EXPECT_FALSE(Heli(*b).ok) << bad << ": no resync";
    }
    PhaseBoth(25);
    Frames(1);
    EXPECT_EQ(Heli(*b).index, 1);
    EXPECT_NEAR(Heli(*b).normalized, 0.5f, 0.01f);
}

}  // namespace
