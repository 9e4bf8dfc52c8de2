#include "backend/AccountPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/TestAccountPlatform.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInReports.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/CoroutineScheduler.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::AccountPlatform;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;
using ZorvikTest::StandInReports;
using ZorvikTest::TestAccountPlatform;

// Adds nothing of its own; the tests need a component on which to start coroutines.
class TaskHost : public Zorvik::BaseComponent {};

// A test plays the user by setting pressed, which the coroutine reads through buttonPressed. Until
// then it stays at none, meaning no answer yet.
struct FakeDialog : AccountPlatform::Dialog {
    AccountPlatform::Button pressed = AccountPlatform::Button::none;
    bool closed = false;
    AccountPlatform::Button buttonPressed() const override { return pressed; }
    void Close() override { closed = true; }
};

// Each call makes a new dialog and keeps the latest one. lastAsk therefore stays non-null after
// the first question, and a test that expects a second one has to wait for asked to grow before it
// presses a button.
struct FakeDialogs : AccountPlatform::DialogPresenter {
    std::vector<std::string> asked, shown;
    std::shared_ptr<FakeDialog> lastAsk, lastShown;
    std::shared_ptr<AccountPlatform::Dialog> AskYesNo(const std::string& message) override {
        asked.push_back(message);
        return lastAsk = std::make_shared<FakeDialog>();
    }
    std::shared_ptr<AccountPlatform::Dialog> Show(const std::string& message) override {
        shown.push_back(message);
        return lastShown = std::make_shared<FakeDialog>();
    }
};

TEST(AccountPlatformInstanceTest, WithoutAProviderThereIsNoneAndASecondInstanceDoesNotReplaceTheFirst) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_FALSE(AccountPlatform::exists());
    auto first = std::make_unique<AccountPlatform>(std::make_shared<TestAccountPlatform>());
    EXPECT_TRUE(AccountPlatform::exists());
    EXPECT_EQ(AccountPlatform::Class().AskToLinkKey, "AskedToLinkQuon");
    EXPECT_EQ(first->GetLinkText(), "Link Quon");
    // The flag alone switches the text; no status check has run here.
    first->HasAssociatedZorvikAccount = true;
    EXPECT_EQ(first->GetLinkText(), "Unlink Quon");
    {
        // The inner scope destroys the second instance while the first still lives, to show that
        // its destructor does not clear a registration it never held.
        AccountPlatform second(std::make_shared<TestAccountPlatform>());
        h.ExpectLogged("Multiple instances of AccountPlatform class.", Engine::LogType::Warning);
        EXPECT_EQ(AccountPlatform::instance(), first.get());
    }
    EXPECT_EQ(AccountPlatform::instance(), first.get()) << "discarding the second leaves the first registered";
    first.reset();
    EXPECT_FALSE(AccountPlatform::exists());
}

class AccountPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        objects = ZorvikTest::AddBackend(backend.URL());
        host = Engine::GameObject::Create("SystemMenu")->AddComponent<TaskHost>();
        // The account id is read only after this wait, since it need not be set before the server
        // is ready.
        ASSERT_TRUE(PumpUntil(h, [] { return Zorvik::Server::ready(); }, 3000));
        id = *objects.account->id;
        AccountPlatform::Class().dialogs = dialogs;
    }
    StandInReports& reports() { return backend.Area<StandInReports>(); }
    void Make(std::optional<std::string> idName = std::nullopt) {
        provider->idName = idName;
        reports().SetPlatform({"quon", "nonce", idName});
        platform = std::make_unique<AccountPlatform>(provider);
    }
    // Runs a task on the host to its end.
    bool Run(Engine::Coroutine task) {
        // False means the task was still running at the limit. A task that waits for a dialog's
        // answer cannot be run this way; those tests start it themselves and press the button in
        // between.
        auto handle = host->StartCoroutine(std::move(task));
        return PumpUntil(h, [&] { return !handle.IsRunning(); }, 600);
    }
    // Keeps only paths with a "/quon/" part, such as "/user/<id>/quon/link", so the backend's
    // other traffic does not disturb the counts.
    std::vector<ZorvikTest::RecordedRequest> PlatformRequests() {
        std::vector<ZorvikTest::RecordedRequest> out;
        for (const auto& r : backend.Requests())
            if (r.path.find("/quon/") != std::string::npos) out.push_back(r);
        return out;
    }

    // Members are destroyed in reverse order: the platform goes first, then the runtime, and the
    // backend last, so it outlives everything that may still talk to it.
    BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    TaskHost* host = nullptr;
    std::string id;
    std::shared_ptr<TestAccountPlatform> provider = std::make_shared<TestAccountPlatform>();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::unique_ptr<AccountPlatform> platform;
};

TEST_F(AccountPlatformTest, TheStatusCheckSendsAFreshProofInAHeaderNeverInTheURL) {
    for (const std::optional<std::string>& idName : {std::optional<std::string>(), std::optional<std::string>("org")}) {
        SCOPED_TRACE(idName.value_or("no id name"));
        // Needed before Make, which builds the new platform before the old pointer is released;
        // with the old one still alive, the new one would not become the instance.
        platform.reset();
        // Drops the previous round's request, so exactly one is expected in both rounds.
        backend.ClearRequests();
        Make(idName);
        ASSERT_TRUE(Run(platform->CheckAccount()));
        const auto sent = PlatformRequests();
        ASSERT_EQ(sent.size(), 1u);
        // An id name adds a path part: "/quon/org/u1001/status" with it, "/quon/u1001/status"
        // without.
        EXPECT_EQ(sent[0].path, idName ? "/user/" + id + "/quon/org/u1001/status" : "/user/" + id + "/quon/u1001/status");
        EXPECT_TRUE(sent[0].query.empty());
        EXPECT_EQ(sent[0].Header("X-Platform-nonce"), platform->currentProof);
        EXPECT_EQ(reports().Proofs().back(), platform->currentProof);
        // The proof must stay out of the log as well.
        for (const auto& line : h.Messages()) EXPECT_EQ(line.find(platform->currentProof), std::string::npos) << line;
    }
    // The provider is shared by both platforms, so its count runs on over the two rounds.
    EXPECT_EQ(provider->proofsMade, 2) << "each check gets a new proof";
}

// One platform is checked four times in a row, so each case starts from the flags the case before
// it left.
TEST_F(AccountPlatformTest, TheFlagsFollowTheAccountTheStatusNames) {
    Make();
    const std::string other = "ZZZZ9999";
    // associated means that some account is linked to the platform user, linked that it is the one
    // signed in here. A null log marks the case in which the check itself fails.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool associated, linked;
        const char* log;
    };
    // The order matters: the failing check comes right after the case that sets both flags, so
    // false there shows that a failure clears them and does not keep the last answer.
    const std::vector<Case> cases = {
        {"no account", [] {}, false, false, "Account check success. Account exists: False"},
        {"another account", [&] { reports().Link("u1001", {other, "tok-other", "", false}); }, true, false,
         "Account check success. Account exists: True"},
        {"this account", [&] { reports().Link("u1001", *backend.Account(id)); }, true, true,
         "Account check success. Account exists: True"},
        {"check fails", [&] { backend.Script("GET", "/user/" + id + "/quon/u1001/status", {.status = 500}); }, false,
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Two cases expect the same line, so the earlier one must not count for the later.
        h.ClearLog();
        ASSERT_TRUE(Run(platform->CheckAccount()));
        EXPECT_EQ(platform->HasAssociatedZorvikAccount, c.associated);
        EXPECT_EQ(platform->CurrentUserIsLinked, c.linked);
        if (c.log) h.ExpectLogged(c.log);
        else EXPECT_EQ(ZorvikTest::LinesContaining(h.runtime(), "Account check failed: ").size(), 1u);
    }
}

TEST_F(AccountPlatformTest, WithScopedIdsTheIdAndScopedIdTravelInPathsAndFormsAlike) {
    // Switched on before the platform is made. The id then becomes "u1001-s77", the user id and
    // the scoped id joined by a dash, and the link below has to use that form to be found.
    AccountPlatform::Class().scopedIdsFeature = [] { return true; };
    Make();
    reports().Link("u1001-s77", *backend.Account(id));
    ASSERT_TRUE(Run(platform->CheckAccount()));
    EXPECT_TRUE(platform->CurrentUserIsLinked);
    EXPECT_EQ(PlatformRequests().back().path, "/user/" + id + "/quon/u1001-s77/status");
    EXPECT_EQ(platform->CheckResult["token"], backend.Account(id)->token);

    // The prepared sign-in is not sent until its caller sends it.
    ASSERT_TRUE(Run(platform->GenSignInReq()));
    ASSERT_TRUE(platform->SignInReq);
    EXPECT_FALSE(platform->SignInReq->sent());
    // Still the one request of the status check.
    EXPECT_EQ(PlatformRequests().size(), 1u);
    platform->SignInReq->Send();
    ASSERT_TRUE(PumpUntil(h, [&] { return platform->SignInReq->isDone(); }));
    EXPECT_EQ(nlohmann::json::parse(platform->SignInReq->response.Text().value_or(""))["id"], id);
    const auto form = StandInReports::ParseForm(PlatformRequests().back().body);
    // Without an id name the field is "quonID"; the linking test, with "org", gets "orgID".
    // Comparing whole maps also shows that nothing else is sent.
    EXPECT_EQ(form, (std::map<std::string, std::string>{{"quonID", "u1001-s77"}, {"nonce", platform->currentProof}}));

    // The caller's own field must survive; the platform's fields are added beside it.
    Zorvik::HTTP_Request::Form email{{"email", "ann@example.com"}};
    ASSERT_TRUE(Run(platform->AddEmailParams(email)));
    EXPECT_EQ(email, (Zorvik::HTTP_Request::Form{{"email", "ann@example.com"},
                                                 {"platform", "Quon Store"},
                                                 {"platformID", "u1001-s77"},
                                                 {"platformProof", platform->currentProof},
                                                 {"platformName", "quon-ann"}}));
}

TEST_F(AccountPlatformTest, LinkingAsksFirstSendsTheProofAndShowsTheOutcomeForTwoSeconds) {
    Make("org");
    // Started without waiting for its end, since it stops at the question until a button is
    // pressed.
    auto handle = host->StartCoroutine(platform->SetLinkStatus(AccountPlatform::LinkAction::Link));
    ASSERT_TRUE(PumpUntil(h, [&] { return dialogs->lastAsk != nullptr; }));
    EXPECT_EQ(dialogs->asked.size(), 1u);
    EXPECT_NE(dialogs->asked[0].find("Quon"), std::string::npos) << dialogs->asked[0];
    // Five frames with the button at none: no answer yet must not be taken as a yes or a no.
    h.StepFrames(5);
    EXPECT_TRUE(PlatformRequests().empty()) << "nothing is sent before the answer";
    dialogs->lastAsk->pressed = AccountPlatform::Button::yes;
    // The outcome is shown only after the request is done, so the link and both flags can be
    // checked as soon as the dialog exists.
    ASSERT_TRUE(PumpUntil(h, [&] { return dialogs->lastShown != nullptr; }));
    EXPECT_EQ(reports().LinkedAccount("u1001"), id);
    EXPECT_TRUE(platform->HasAssociatedZorvikAccount);
    EXPECT_TRUE(platform->CurrentUserIsLinked);
    const auto linkForm = StandInReports::ParseForm(PlatformRequests().back().body);
    EXPECT_EQ(linkForm, (std::map<std::string, std::string>{{"orgID", "u1001"}, {"nonce", platform->currentProof}}));
    h.ExpectLogged(dialogs->shown[0]);
    // Stops just short of two seconds, when the dialog must still be open; the short wait after it
    // covers the close.
    ZorvikTest::PumpSeconds(h, 1.9);
    EXPECT_FALSE(dialogs->lastShown->closed);
    ASSERT_TRUE(PumpUntil(h, [&] { return !handle.IsRunning(); }, 20));
    EXPECT_TRUE(dialogs->lastShown->closed);

    // Unlinking sends no proof.
    ASSERT_TRUE(PumpUntil(h, [&] { return true; }));
    auto unlink = host->StartCoroutine(platform->SetLinkStatus(AccountPlatform::LinkAction::Unlink));
    // Waits for the count, as lastAsk still points to the first, already answered dialog.
    ASSERT_TRUE(PumpUntil(h, [&] { return dialogs->asked.size() == 2; }));
    dialogs->lastAsk->pressed = AccountPlatform::Button::yes;
    ASSERT_TRUE(PumpUntil(h, [&] { return !unlink.IsRunning(); }, 400));
    EXPECT_EQ(PlatformRequests().back().path, "/user/" + id + "/quon/unlink");
    // Only the id is sent. A nonce would make the maps differ.
    EXPECT_EQ(StandInReports::ParseForm(PlatformRequests().back().body),
              (std::map<std::string, std::string>{{"orgID", "u1001"}}));
    EXPECT_FALSE(reports().LinkedAccount("u1001"));
    EXPECT_FALSE(platform->HasAssociatedZorvikAccount);
    EXPECT_FALSE(platform->CurrentUserIsLinked);
}

// Both attempts use one platform, so the failed link also shows that a refusal does not stop a
// later question.
TEST_F(AccountPlatformTest, AnswerOtherThanYesSendsNothingAndAFailedLinkChangesNothing) {
    Make();
    auto declined = host->StartCoroutine(platform->SetLinkStatus(AccountPlatform::LinkAction::Link));
    ASSERT_TRUE(PumpUntil(h, [&] { return dialogs->lastAsk != nullptr; }));
    dialogs->lastAsk->pressed = AccountPlatform::Button::no;
    ASSERT_TRUE(PumpUntil(h, [&] { return !declined.IsRunning(); }));
    EXPECT_TRUE(PlatformRequests().empty());
    // A refusal ends the task without an outcome dialog, so the one counted at the end belongs to
    // the failed link.
    EXPECT_TRUE(dialogs->shown.empty());

    // Makes the link request fail on the server, after the user has said yes.
    backend.Script("POST", "/user/" + id + "/quon/link", {.status = 500, .body = R"({"message":"BROKEN"})"});
    auto failed = host->StartCoroutine(platform->SetLinkStatus(AccountPlatform::LinkAction::Link));
    ASSERT_TRUE(PumpUntil(h, [&] { return dialogs->asked.size() == 2; }));
    dialogs->lastAsk->pressed = AccountPlatform::Button::yes;
    ASSERT_TRUE(PumpUntil(h, [&] { return !failed.IsRunning(); }, 400));
    EXPECT_FALSE(platform->HasAssociatedZorvikAccount);
    EXPECT_FALSE(reports().LinkedAccount("u1001"));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    // A failure is shown and closed again like a success.
    EXPECT_TRUE(dialogs->lastShown->closed);
}

}  // namespace
