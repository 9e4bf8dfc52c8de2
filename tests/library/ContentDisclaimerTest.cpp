// The content-sharing disclaimer between signed-in apps on a relay on
// loopback: Ben is a member of Ada's session, Cy hosts a session of his own.
// Ben's answers are kept per account; the service's own account, its
// recordings and Ben's own content need no dialog; joining another session
// asks a refused host again; a question about a second host while the first
// host's dialog is open gets a dialog, and an answer, of its own; the host's
// disclaimer holds its previous answer while it is asked again.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "devtools/ProfilerLite.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "library/ContentLibraryDisclaimer.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "support/DialogAnswers.h"
#include "support/Playback.h"
#include "support/SessionApp.h"
#include "ui/panes/UIStack.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// Looked up afresh on each call and used below only inside an app's Do, so the instance found
// belongs to the app being run there and never to another one of the three.
ContentLibraryDisclaimer* Disclaimer() { return ContentLibraryDisclaimer::instance(); }

// An id without a text gives an empty string instead of an error. The dialog helpers compare what
// a dialog shows with this result.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }

// Three apps share one relay. Ben is the one being asked in nearly every test; Ada is the host he
// has joined, and Cy is a host he has not joined until a test makes him do so.
class ContentDisclaimerTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        c = &AddApp("Cy");
        ASSERT_TRUE(AllOnline());
        // A fatal assertion inside a helper only returns from that helper. The wrapper stops SetUp
        // as well, so no test starts with a half-made session.
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // Waits until Ben's own app sees Ada's session as the active one, because the tests ask
        // their questions from his side.
        ASSERT_TRUE(Run([&] { return InSessionOf(*b, *a); }));
        ASSERT_TRUE(b->Do([] { return ContentLibraryDisclaimer::exists(); }))
            << "the system menu places the disclaimer";
    }

    // True only when m's active session carries the host's session id and already lists m as a
    // member. Without an active session it is false, and the null check has to come first since
    // the other two conditions read through s.
    static bool InSessionOf(SessionApp& m, const SessionApp& host) {
        return m.Do([&] {
            NetSession* s = NetSessions::ActiveSession();
            return s && s->info.m_sessionID == SessionApp::Session(host) && s->GetMember(SessionApp::Id(m)) != nullptr;
        });
    }
    // m's question about host's content, as a gallery asks it each frame.
    static bool Asks(SessionApp& m, const std::string& host) {
        // This is more than a query: for a host without an answer it opens a dialog or queues the
        // question. The order of Asks calls in a test therefore decides whose dialog comes first.
        return m.Do([&] { return Disclaimer()->ClientHasSignedLegalGuff(host); });
    }
    // Dialogs are told apart by their text alone, so a host disclaimer or some other open dialog
    // does not disturb the count.
    static int ClientDialogs(SessionApp& m) {
        return m.Do([] {
            int n = 0;
            for (DialogBox* d : ZorvikTest::OpenDialogs())
                if (d->text() == Text(LocalizedStrings::Content_ClientDisclaimer)) ++n;
            return n;
        });
    }
    static int HostDialogs(SessionApp& m) {
        return m.Do([] {
            int n = 0;
            for (DialogBox* d : ZorvikTest::OpenDialogs())
                if (d->text() == Text(LocalizedStrings::Content_HostDisclaimer)) ++n;
            return n;
        });
    }
    // Presses a button of m's open disclaimer dialog with that message, then lets a frame pass.
    void Press(SessionApp& m, LocalizedStrings message, DialogButtons button) {
        // The button goes to the first app dialog matching the message, and the step fails if
        // there is none. The text does not name the host, so a test must know from its earlier
        // calls whose question it is answering.
        ASSERT_TRUE(m.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(message)), button); }))
            << m.name << " shows no such dialog";
        // Callers count dialogs as soon as this returns. The app needs this time to take the
        // answered dialog down and to open the one for the next waiting host.
        RunFor(0.1);
    }
    void Answer(SessionApp& m, DialogButtons button) { Press(m, LocalizedStrings::Content_ClientDisclaimer, button); }
    // True means that no question is pending, not that somebody agreed: it also holds after a
    // refusal, and before any dialog has been opened.
    static bool Signed(SessionApp& m) {
        return m.Do([] { return Disclaimer()->HasSigned(); });
    }
    // Reads the standing answer where Asks would put the question. A host still waiting for an
    // answer and a refused host both give false; only the dialog count tells them apart.
    static bool OpenedOrMine(SessionApp& m, const std::string& host) {
        return m.Do([&] { return Disclaimer()->AcceptedHostOrIsMe(host); });
    }

    // Set from the references AddApp returns; the fixture only borrows the apps and does not
    // delete them.
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

// Follows two hosts through one app: Ada is accepted, Cy is refused, forgotten and then accepted.
// After each step both the answer and the number of open dialogs are checked, since a false answer
// alone could mean pending or refused.
TEST_F(ContentDisclaimerTest, AnswersAreKeptPerHost) {
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_EQ(ClientDialogs(*b), 1);
    EXPECT_FALSE(Signed(*b));
    EXPECT_FALSE(Asks(*b, a->account)) << "asked every frame until the answer";
    EXPECT_EQ(ClientDialogs(*b), 1) << "and only one dialog";
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    EXPECT_TRUE(Signed(*b));
    EXPECT_TRUE(Asks(*b, a->account));
    EXPECT_TRUE(OpenedOrMine(*b, a->account));
    EXPECT_TRUE(b->Do([&] { return Disclaimer()->HasAccepted(a->account); })) << "Ben is a member: the host's entry";
    EXPECT_EQ(ClientDialogs(*b), 0);

    // Ada's yes is not Cy's.
    EXPECT_FALSE(Asks(*b, c->account));
    EXPECT_FALSE(OpenedOrMine(*b, c->account));
    EXPECT_EQ(ClientDialogs(*b), 1);
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::decline));
    EXPECT_FALSE(Asks(*b, c->account));
    EXPECT_FALSE(OpenedOrMine(*b, c->account));
    EXPECT_FALSE(b->Do([&] { return Disclaimer()->HasAccepted(c->account); }));
    EXPECT_EQ(ClientDialogs(*b), 0) << "a refusal is not asked again by itself";

    // Forgetting the refusal asks again; an accepted host is never forgotten.
    b->Do([&] {
        // Made for a refused and an accepted host alike, so it is the stored answer that decides
        // what is removed. Afterwards Ada still gives true at once, while Cy gets a new dialog.
        Disclaimer()->RemoveDeniedHost(c->account);
        Disclaimer()->RemoveDeniedHost(a->account);
        return 0;
    });
    EXPECT_TRUE(Asks(*b, a->account));
    EXPECT_FALSE(Asks(*b, c->account));
    EXPECT_EQ(ClientDialogs(*b), 1);
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    EXPECT_TRUE(Asks(*b, c->account));
}

TEST_F(ContentDisclaimerTest, OwnContentAndTheServiceAccountNeedNoDialog) {
    EXPECT_TRUE(Asks(*b, b->account));
    EXPECT_TRUE(Asks(*b, ContentLibraryDisclaimer::kOfficialAccountID));
    EXPECT_TRUE(OpenedOrMine(*b, b->account));
    EXPECT_TRUE(OpenedOrMine(*b, "Zorvik"));
    EXPECT_FALSE(OpenedOrMine(*b, "zorvik")) << "the account id is exact";
    EXPECT_EQ(ClientDialogs(*b), 0);
    // Nothing has been answered yet, but nothing is pending either, so the state counts as signed.
    EXPECT_TRUE(Signed(*b));

    // Cy refused; then a recording plays: the service's own recordings show
    // anyone's content, another account's recordings do not.
    EXPECT_FALSE(Asks(*b, c->account));
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::decline));
    const struct {
        const char* owner;
        bool shown;
    } cases[] = {{"Zorvik", true}, {"SomeoneElse1", false}};
    // Cy's refusal stands throughout both rows. Under the first owner it is overridden, and the
    // never asked host passes too, leaving 0 dialogs. Under the second, Cy's refusal gives false
    // without a dialog and only the never asked host opens one, which makes the count 1.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.owner);
        b->Do([&] {
            // The playback lasts only for this lambda's scope, so the owner has to be set and all
            // three questions asked before it ends. The dialog count after it is taken with the
            // playback over.
            ZorvikTest::Playback playing;
            RelayRecord::Playback()->OrbiqOwnerAccountID = std::string(k.owner);
            EXPECT_EQ(Disclaimer()->ClientHasSignedLegalGuff(c->account), k.shown);
            EXPECT_EQ(Disclaimer()->AcceptedHostOrIsMe(c->account), k.shown);
            EXPECT_EQ(Disclaimer()->ClientHasSignedLegalGuff("NeverAsked001"), k.shown);
            return 0;
        });
        EXPECT_EQ(ClientDialogs(*b), k.shown ? 0 : 1);
        if (!k.shown) {
            ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::decline));
        }
    }
}

TEST_F(ContentDisclaimerTest, JoiningAnotherSessionAsksARefusedHostAgain) {
    EXPECT_FALSE(Asks(*b, a->account));
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::decline));
    EXPECT_FALSE(Asks(*b, c->account));
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));

    // Ben is still in Ada's session here with one refusal and one acceptance stored. Changing
    // sessions is what drops the refusal; the acceptance has to survive it.
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *c));
    ASSERT_TRUE(Run([&] { return InSessionOf(*b, *c); }));

    EXPECT_TRUE(Asks(*b, c->account)) << "an accepted host stays accepted";
    EXPECT_EQ(ClientDialogs(*b), 0);
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_EQ(ClientDialogs(*b), 1) << "the refused host is asked again";
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    EXPECT_TRUE(Asks(*b, a->account));
}

// Both orders of answers are run, because a mix-up that gave one answer to both hosts, or swapped
// them, could not pass both rows.
TEST_F(ContentDisclaimerTest, EachHostAskedWhileADialogIsOpenGetsItsOwnAnswer) {
    const struct {
        DialogButtons first, second;
    } cases[] = {{DialogButtons::accept, DialogButtons::decline}, {DialogButtons::decline, DialogButtons::accept}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.first == DialogButtons::accept ? "accept, then decline" : "decline, then accept");
        // A fresh run's answers.
        b->Do([&] {
            // The first row leaves Ada accepted and Cy refused. Without clearing, the second row's
            // first question would be answered from that entry and no dialog would open.
            Disclaimer()->m_hostsAccepted.clear();
            return 0;
        });
        EXPECT_FALSE(Asks(*b, a->account));
        EXPECT_FALSE(Asks(*b, c->account)) << "Cy waits for Ada's dialog";
        // Repeated questions, in either order, must not queue a host twice. The counts below prove
        // it: 1 dialog now, 1 after the first answer and 0 after the second.
        EXPECT_FALSE(Asks(*b, c->account));
        EXPECT_FALSE(Asks(*b, a->account));
        EXPECT_EQ(ClientDialogs(*b), 1);
        EXPECT_FALSE(Signed(*b));

        ASSERT_NO_FATAL_FAILURE(Answer(*b, k.first));
        const bool firstYes = k.first == DialogButtons::accept;
        EXPECT_EQ(OpenedOrMine(*b, a->account), firstYes) << "the open dialog was Ada's";
        EXPECT_FALSE(OpenedOrMine(*b, c->account)) << "Cy is still to answer";
        EXPECT_EQ(ClientDialogs(*b), 1) << "Cy's own dialog is open now";
        // Ada's answer is in, but Cy's question keeps the whole state unsigned.
        EXPECT_FALSE(Signed(*b));
        EXPECT_FALSE(Asks(*b, c->account));
        EXPECT_EQ(ClientDialogs(*b), 1);

        ASSERT_NO_FATAL_FAILURE(Answer(*b, k.second));
        EXPECT_EQ(Asks(*b, a->account), firstYes);
        EXPECT_EQ(Asks(*b, c->account), k.second == DialogButtons::accept);
        EXPECT_EQ(ClientDialogs(*b), 0);
        EXPECT_TRUE(Signed(*b));
    }
}

TEST_F(ContentDisclaimerTest, ADialogTakenAwayUnansweredIsARefusalAndTheNextHostIsAsked) {
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_FALSE(Asks(*b, c->account));
    // The back control pops the dialog off the pane stack: no button is reported.
    b->Do([] {
        // At this point the dialog is the top pane, so this removes Ada's question while Cy's is
        // still queued behind it.
        UIStack::instance()->Pop();
        return 0;
    });
    RunFor(0.1);
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_EQ(ClientDialogs(*b), 1) << "Cy's dialog";
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    EXPECT_TRUE(Asks(*b, c->account));
    EXPECT_FALSE(Asks(*b, a->account));
    // Read after Ada has been asked once more: had the removal not been stored as a refusal, that
    // question would be pending again and this would be false.
    EXPECT_TRUE(Signed(*b));
}

// The load arrives as two events. The dialog is gone after the first; the dropping of the
// unanswered hosts is checked after the second. Neither host may end up with a stored refusal, or
// the later questions would open nothing.
TEST_F(ContentDisclaimerTest, AnExperienceLoadDropsTheQuestionsItCutShort) {
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_FALSE(Asks(*b, c->account));
    b->Do([] {
        PreLoadExperience pre;
        EventHandlers::Send(nullptr, pre);
        return 0;
    });
    RunFor(0.1);
    EXPECT_EQ(ClientDialogs(*b), 0) << "the load closes the dialog";
    b->Do([] {
        PostLoadExperience post;
        EventHandlers::Send(nullptr, post);
        return 0;
    });
    EXPECT_TRUE(b->h.LogContains("Removing host: " + a->account));
    EXPECT_TRUE(Signed(*b));
    EXPECT_EQ(ClientDialogs(*b), 0) << "a dropped question opens nothing by itself";
    // Both are asked again, one at a time.
    EXPECT_FALSE(Asks(*b, c->account));
    EXPECT_FALSE(Asks(*b, a->account));
    EXPECT_EQ(ClientDialogs(*b), 1);
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::accept));
    ASSERT_NO_FATAL_FAILURE(Answer(*b, DialogButtons::decline));
    EXPECT_TRUE(Asks(*b, c->account));
    EXPECT_FALSE(Asks(*b, a->account));
}

TEST_F(ContentDisclaimerTest, TheBenchmarkAnswersOnceWithoutADialog) {
    b->Do([] {
        // Created inside Ben's Do so that the profiler belongs to his app, where the disclaimer is
        // asked.
        auto* profiler = Engine::GameObject::Create("Profiler")->AddComponent<ProfilerLite>();
        profiler->m_benchmark_mode = ProfilerLite::BenchmarkMode::Single;
        EXPECT_TRUE(Disclaimer()->ClientHasSignedLegalGuff("BenchHost001"));
        EXPECT_FALSE(Disclaimer()->ClientHasSignedLegalGuff("BenchHost001")) << "nobody is there to answer again";
        bool ran = false;
        Disclaimer()->HostSignDisclaimer([&](std::any&) { ran = true; }, std::any());
        EXPECT_FALSE(ran);
        // The profiler object stays in the app, so its mode is put back before any further frame
        // or check.
        profiler->m_benchmark_mode = ProfilerLite::BenchmarkMode::None;
        return 0;
    });
    EXPECT_EQ(ClientDialogs(*b), 0);
    EXPECT_EQ(HostDialogs(*b), 0);
    EXPECT_TRUE(b->h.LogContains("Looking for host: BenchHost001"));
}

TEST_F(ContentDisclaimerTest, TheHostKeepsItsPreviousAnswerWhileAskedAgain) {
    // The actions keep a reference to this list and run only once a dialog is answered, after the
    // asking lambda has returned, so it has to live in the test body.
    std::vector<int> ran;
    auto ask = [&](int obj) {
        a->Do([&] {
            Disclaimer()->HostSignDisclaimer([&](std::any& o) { ran.push_back(std::any_cast<int>(o)); }, std::any(obj));
            return 0;
        });
    };
    // Passing no account reads the host's own disclaimer, as opposed to the entry of some other
    // account.
    auto sharing = [&] { return a->Do([] { return Disclaimer()->HasAccepted(std::nullopt); }); };
    EXPECT_FALSE(sharing());
    // The numbers are handed through to the action, so the list shows which request ran and in
    // what order.
    ask(7);
    EXPECT_EQ(HostDialogs(*a), 1);
    EXPECT_FALSE(sharing());
    EXPECT_FALSE(Signed(*a));
    ASSERT_NO_FATAL_FAILURE(Press(*a, LocalizedStrings::Content_HostDisclaimer, DialogButtons::accept));
    EXPECT_TRUE(sharing());
    EXPECT_TRUE(Signed(*a));
    EXPECT_EQ(ran, (std::vector<int>{7}));

    ask(8);
    EXPECT_TRUE(sharing()) << "the previous answer holds while the dialog is open";
    ASSERT_NO_FATAL_FAILURE(Press(*a, LocalizedStrings::Content_HostDisclaimer, DialogButtons::decline));
    EXPECT_FALSE(sharing());
    EXPECT_EQ(ran, (std::vector<int>{7, 8})) << "the action runs after either answer";
    // A member's own answers are the hosts' entries, not the host disclaimer's.
    EXPECT_FALSE(b->Do([&] { return Disclaimer()->HasAccepted(std::nullopt); }));
}

}  // namespace
