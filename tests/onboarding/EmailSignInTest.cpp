// The e-mail sign-in of a first start against the backend stand-in: the
// confirm step's send and what each answer leaves behind, the status step's
// answers (authorised, hostile ones, pending polls) and a saved login that
// the backend refuses.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "devtools/DebugLogger.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/TextureLoader.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/ProfileLoadStep.h"
#include "menus/WheelGlobals.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "standin/StandInFiles.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/SelectIcon.h"
#include "backend/AccountSync.h"
#include "storage/Database.h"
#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "foundation/LocalString.h"
#include "onboarding/CheckEmailAuthorisedStep.h"
#include "onboarding/EmailConfirmStep.h"
#include "onboarding/EmailSelectionListStep.h"
#include "onboarding/EmailSelectorStartupStep.h"
#include "onboarding/StartupChecks.h"
#include "onboarding/OnlineCheck.h"
#include "platform/engine/Application.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/ui/RichTextBase.h"
#include "recording/OrbiqAutoLoader.h"
#include "xr/XRSystemControl.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "support/RealityScript.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"
#include "storage/DBPrefs.h"
#include "support/DialogAnswers.h"
#include "support/HttpPump.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"

namespace {

using Zorvik::DBPrefs;
using Zorvik::OnboardingDictionary;
using ZorvikTest::ScriptedAnswer;

// A lookup without a value becomes an empty string, so the result can be compared directly with a
// dialog's text.
std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

class EmailSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        backend.Start();
        backend.SetObserver([this](const ZorvikTest::RecordedRequest& r) {
            {
                std::lock_guard lock(mutex);
                seen.push_back(r);
            }
            // A created account gets a new user's profile, as the backend makes one.
            const std::string prefix = "/user/", suffix = "/account";
            // Picks the id out of "/user/<id>/account". For "/user/ab12/account", 18 characters,
            // the id is the 18 - 6 - 8 = 4 characters from position 6. The size test demands a
            // non-empty id, and it must come before the compare, where a path shorter than the
            // suffix would make the unsigned subtraction wrap.
            if (r.method == "PUT" && r.path.rfind(prefix, 0) == 0 && r.path.size() > prefix.size() + suffix.size() &&
                r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                backend.Area<ZorvikTest::StandInProfiles>().SetProfile(
                    r.path.substr(prefix.size(), r.path.size() - prefix.size() - suffix.size()),
                    {{"name", "New"}, {"completed", nlohmann::json::object()}});
        });
        Zorvik::Server::SetURL(backend.URL());
        h.Build([&] {
            auto* go = Engine::GameObject::Create("Backend");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::Database>();
            go->AddComponent<Zorvik::ServerStatus>();
            go->AddComponent<Zorvik::DocumentSync>();
            go->AddComponent<Zorvik::Account>();
            go->AddComponent<Zorvik::ProfilePending>();
            go->AddComponent<Zorvik::Profile>();
            ZorvikTest::AddDialogHost();
        });
        // A fatal failure here skips the test body, so a test can rely on a ready profile and on
        // the two values read below. TearDown still runs.
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            h, [] { return Zorvik::Profile::exists() && Zorvik::Profile::instance()->IsReady(); }, 3000));
        // The id and token of the start are kept as the baseline: later checks compare the live
        // account with them, and the request paths are built from the id.
        account = *Zorvik::Account::instance()->id;
        token = Zorvik::Account::instance()->token.value_or("");
    }
    void TearDown() override { backend.Stop(); }

    // Puts a step of type T on an object of its own, with a fresh instance of the account step's
    // template. Init has to come before StartStep because it hands over the interface and the
    // config the step runs on. The returned pointer belongs to that object and must not be used
    // once the object is destroyed.
    template <class T>
    T* Start(const OnboardingDictionary& config) {
        T* step = nullptr;
        h.Build([&] {
            auto* host = Engine::GameObject::Create("Step");
            auto ui = Engine::Resources::Load<Engine::Template>("UI/Onboarding/AccountStep");
            step = host->AddComponent<T>();
            step->Init(Engine::Instantiate(ui), config);
            step->StartStep();
        });
        return step;
    }
    // True for either way of ending, so a wait on it cannot tell success from cancelling; the
    // tests check Complete or Cancelled afterwards.
    static bool Finished(const Zorvik::IOnboardingStageStep& s) { return s.Complete() || s.Cancelled(); }

    // Every dialog text seen while stepping until cond holds.
    bool PumpRecording(const std::function<bool()>& cond, std::vector<std::string>& texts, int frames = 3000) {
        return ZorvikTest::PumpUntil(
            h,
            [&] {
                // Compares with the last recorded text alone, so a dialog that stays open adds one
                // entry. With two dialogs open the texts alternate and are added again on each
                // pass, so callers should search the list and not count it.
                for (auto* d : ZorvikTest::OpenDialogs())
                    if (texts.empty() || texts.back() != d->text()) texts.push_back(d->text());
                // Tested after the dialogs are read, so a text that is open when the condition
                // first holds is still recorded.
                return cond();
            },
            frames);
    }
    // Matches the end of the path, so "/onboard/email" finds the send but not
    // "/onboard/email/status". The size test keeps the subtraction from wrapping on shorter paths.
    std::vector<ZorvikTest::RecordedRequest> Seen(const std::string& method, const std::string& pathEnd) {
        std::lock_guard lock(mutex);
        std::vector<ZorvikTest::RecordedRequest> out;
        for (const auto& r : seen)
            if (r.method == method && r.path.size() >= pathEnd.size() &&
                r.path.compare(r.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                out.push_back(r);
        // A copy, in the order of arrival, so the caller can read it without the lock while
        // further requests come in.
        return out;
    }
    // Built from the id read in SetUp, so it keeps naming the first account even after a step has
    // replaced the account's id.
    std::string SendPath() const { return "/user/" + account + "/onboard/email"; }
    std::string StatusPath() const { return SendPath() + "/status"; }

    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendStandIn backend;
    // Guards seen, which the observer fills and Seen reads.
    std::mutex mutex;
    std::vector<ZorvikTest::RecordedRequest> seen;
    std::string account, token;
};

// Each answer to the send: the text shown, whether the address stays (the
// step ends and hands it on) or the flow goes back to the choice, the request
// id stored and handed on, and what happens to the previous request.
TEST_F(EmailSignIn, TheSendAnswersDecideTheTextTheAddressAndThePreferences) {
    // The "@" makes the form's escaping visible in the body checked at the end of the test.
    const std::string address = "new.user@example.org";
    const std::string problem = Text(Zorvik::LocalizedStrings::Onboarding_ProblemEmail);
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::optional<std::string> previous;  // "onboarding.request.previous" before
        // A prefix suffices, so whatever follows the fixed beginning of a message does not matter.
        std::string shownStart;               // the message's start
        // Also decides how the step must end: complete when true, rewinding when false.
        bool keeps;                           // the address stays
        std::optional<std::string> stored;    // "onboarding.request" after
        std::optional<std::string> handedOn;  // "ONBOARDING_ACCOUNT_REQUEST"
    };
    // The 462 pair shows that keeping the address does not depend on having a request id: both
    // complete, but only the one with "P0" stored hands an id on. In neither case is that id
    // written to "onboarding.request".
    const Case cases[] = {
        {"200 with a request", {.status = 200, .body = R"({"request": "R1"})"}, std::nullopt,
         Text(Zorvik::LocalizedStrings::Onboarding_SentEmailOne), true, "R1", "R1"},
        {"200 without a request", {.status = 200, .body = "{}"}, std::nullopt, problem, false, std::nullopt,
         std::nullopt},
        {"400", {.status = 400, .body = R"({"message": "BAD_REQUEST"})"}, std::nullopt,
         Text(Zorvik::LocalizedStrings::Onboarding_InvalidEmail), false, std::nullopt, std::nullopt},
        {"462 with a previous request", {.status = 462, .body = R"({"message": "ALREADY"})"}, "P0", problem, true,
         std::nullopt, "P0"},
        {"462 without a previous request", {.status = 462, .body = R"({"message": "ALREADY"})"}, std::nullopt, problem,
         true, std::nullopt, std::nullopt},
        {"suspended", {.status = 403, .body = R"({"message": "ACCOUNT_SUSPENDED"})"}, std::nullopt,
         Text(Zorvik::LocalizedStrings::Onboarding_EmailSuspended), false, std::nullopt, std::nullopt},
        {"500", {.status = 500, .body = R"({"message": "INTERNAL"})"}, std::nullopt, problem, false, std::nullopt,
         std::nullopt},
        {"no answer", {.drop = true}, std::nullopt, problem, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. The first case stores "R1", and a stored request makes
        // the confirm step pass without sending, as the restart test shows, so the next case would
        // never get its answer.
        DBPrefs::DeleteKey("onboarding.request");
        DBPrefs::DeleteKey("onboarding.request.previous");
        if (c.previous) DBPrefs::SetString("onboarding.request.previous", *c.previous);
        backend.Script("POST", SendPath(), c.answer);
        auto* step = Start<Zorvik::EmailConfirmStep>({{"ONBOARDING_SELECTED_EMAIL", address}});
        Engine::Ref<Zorvik::EmailConfirmStep> ref(step);
        Zorvik::DialogBox* confirm = nullptr;
        // Waits for the address in the text and not just for a dialog, since the last dialog may
        // be a different one at first.
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
            confirm = ZorvikTest::LastDialog();
            return confirm && confirm->text().find(address) != std::string::npos;
        }));
        // Nothing is recorded before this press, so the texts below are those open from the
        // confirmation on.
        ASSERT_TRUE(ZorvikTest::PressDialog(confirm, Zorvik::DialogButtons::yes));
        std::vector<std::string> shown;
        ASSERT_TRUE(PumpRecording([&] { return Finished(*step); }, shown));
        bool sawMessage = false;
        // rfind with position 0 can match at the very start alone, which makes it a prefix test.
        for (const auto& t : shown) sawMessage = sawMessage || t.rfind(c.shownStart, 0) == 0;
        EXPECT_TRUE(sawMessage) << "expected a message starting " << c.shownStart;
        // Complete and Rewind are checked as opposites: each answer either hands the address on or
        // goes back to the choice, never both.
        EXPECT_EQ(step->Complete(), c.keeps);
        EXPECT_EQ(step->Rewind(), !c.keeps);
        // A step that went back need not have the key, and at() throws on a missing one.
        if (c.keeps) {
            EXPECT_EQ(std::any_cast<std::string>(step->Results().at("ONBOARDING_SELECTED_EMAIL")), address);
        }
        EXPECT_EQ(DBPrefs::GetString("onboarding.request"), c.stored);
        auto handed = step->Results().find("ONBOARDING_ACCOUNT_REQUEST");
        // A missing key counts as no value. The cast in the second branch gives both branches the
        // same optional type, so one comparison covers "handed on" and "not handed on".
        EXPECT_EQ(handed == step->Results().end() ? std::nullopt
                                                  : std::optional<std::string>(std::any_cast<std::string>(handed->second)),
                  c.handedOn);
        // The send neither uses up nor replaces the earlier id: "P0" is still there after the 462
        // that handed it on, and no other answer writes the key.
        EXPECT_EQ(DBPrefs::GetString("onboarding.request.previous"), c.previous);
        // The address is the account's, unverified, whatever the answer.
        EXPECT_EQ(Zorvik::Account::instance()->email, address);
        // The finished step goes before the next case starts one of its own, so two confirm steps
        // never run side by side in this loop.
        h.Build([&] { Engine::Object::Destroy(step->gameObject()); });
        h.StepFrames(2);
    }
    // The form carried the address, authorised as this device's account.
    const auto sends = Seen("POST", "/onboard/email");
    // Stops the test before front() would be called on an empty list.
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends.front().body, "email=new.user%40example.org");
    EXPECT_EQ(sends.front().Header("Authorization"), "Zorvik " + token);
}

// "authorised" hands the device the address's account; the token never
// reaches the log.
TEST_F(EmailSignIn, AnAuthorisedAnswerReplacesTheAccountsIdAndToken) {
    backend.AddAccount({"other01", "other-token-secret", "old@example.org", true});
    backend.Area<ZorvikTest::StandInProfiles>().SetProfile(
        "other01", {{"name", "Known"}, {"completed", {{"onboarding", true}, {"avatar_2", true}}}});
    backend.Script("GET", StatusPath(),
                   {.status = 200, .body = R"({"status": "authorised", "id": "other01", "token": "other-token-secret"})"});
    // Set beforehand so that the key's absence at the end shows a removal; without it that check
    // would pass even if the step left the preferences alone.
    DBPrefs::SetString("onboarding.request.previous", "P0");
    // The config holds values of any type and is read back by exact type, so the id is passed as a
    // std::string; a bare literal would be stored as a character pointer.
    auto* step = Start<Zorvik::CheckEmailAuthorisedStep>({{"ONBOARDING_ACCOUNT_REQUEST", std::string("R1")}});
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }, 3000));
    EXPECT_TRUE(step->Complete());
    EXPECT_TRUE(step->authorised);
    EXPECT_EQ(Zorvik::Account::instance()->id, "other01");
    EXPECT_EQ(Zorvik::Account::instance()->token, "other-token-secret");
    EXPECT_FALSE(DBPrefs::HasKey("onboarding.request.previous"));
    // Looks through all messages the harness kept, those of the start included, and prints the
    // line that gives the token away.
    for (const auto& line : h.Messages()) EXPECT_EQ(line.find("other-token-secret"), std::string::npos) << line;
}

// Answers a hostile backend may give: nothing changes, the step keeps
// checking, and text from the backend is never taken as markup.
TEST_F(EmailSignIn, HostileStatusAnswersChangeNothing) {
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body comes with status 200, so the transport reports success and the step has nothing
    // but the content to judge by. Two name a real status but lack a usable id or token; in the
    // other two, "verified" stands where it must not count: outside JSON and inside an array.
    const Case cases[] = {
        {"authorised without a token", R"({"status": "authorised", "id": "other01"})"},
        {"authorised with a numeric id", R"({"status": "authorised", "id": 7, "token": "t"})"},
        {"not JSON", "<html>verified</html>"},
        {"a status that is no text", R"({"status": ["verified"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script below is set to go on answering, for the first check and the polls alike, so
        // the previous case's script is dropped first.
        backend.ClearScripts();
        backend.Script("GET", StatusPath(), {.status = 200, .body = c.body}, -1);
        auto* step = Start<Zorvik::CheckEmailAuthorisedStep>({{"ONBOARDING_ACCOUNT_REQUEST", std::string("R1")}});
        // The first check and a silent poll after it.
        const std::size_t before = Seen("GET", "/onboard/email/status").size();
        // Counted from before, because seen still holds the earlier cases' requests. Waiting for a
        // further poll means the first answer has been dealt with, so the checks below do not run
        // ahead of it.
        ASSERT_TRUE(ZorvikTest::PumpUntil(
            h, [&] { return Seen("GET", "/onboard/email/status").size() >= before + 2; }, 1200));
        EXPECT_FALSE(Finished(*step));
        // Neither of the two ways to succeed may have been taken: not the switch to another
        // account, nor the confirmation of this one.
        EXPECT_FALSE(step->authorised || step->verified);
        EXPECT_EQ(Zorvik::Account::instance()->id, account);
        EXPECT_EQ(Zorvik::Account::instance()->token, token);
        // Ends the polling before the next case counts its requests; a step left running would add
        // its own to them.
        h.Build([&] { Engine::Object::Destroy(step->gameObject()); });
        h.StepFrames(2);
    }
}

// A pending request is polled every 3 s, one request at a time, and the id
// reaches the backend exactly as it gave it, whatever its characters.
TEST_F(EmailSignIn, APendingRequestIsPolledEveryThreeSecondsWithItsIdIntact) {
    // Each character would do harm in an unescaped query: "&" starts a new parameter, "#" cuts the
    // rest off, "+" is read as a space, and the two bytes C3 A9 are one non-ASCII letter in UTF-8.
    // The blank after the last escape also ends it, since hex escapes take in every hex digit that
    // follows.
    const std::string id = "a&b#c\xC3\xA9 d+e";
    backend.Script("GET", StatusPath(), {.status = 200, .body = R"({"status": "pending"})"}, -1);
    auto* step = Start<Zorvik::CheckEmailAuthorisedStep>({{"ONBOARDING_ACCOUNT_REQUEST", id}});
    std::vector<double> at;
    ASSERT_TRUE(ZorvikTest::PumpUntil(
        h,
        [&] {
            // Each request gets the game time of the pass that first sees it. Two requests
            // arriving within one pass would get the same time and fail the lower bound below.
            const std::size_t n = Seen("GET", "/onboard/email/status").size();
            while (at.size() < n) at.push_back(Engine::Time::time());
            // Five requests give times 0 to 4, and the loop below checks the gaps ending at 2, 3
            // and 4. The gap between the first check and the first poll is not held to 3 s.
            return n >= 5;
        },
        2400));
    EXPECT_FALSE(Finished(*step));
    // After the first check the polls come 3 s apart (a frame's slack).
    for (std::size_t i = 2; i < at.size(); ++i) {
        // The tiny allowance absorbs rounding in the subtraction. The upper bound allows two
        // frames, as both sending and noticing happen in whole frames: polls noticed at 4.0 and
        // 7.0 pass, 4.0 and 6.9 do not.
        EXPECT_GE(at[i] - at[i - 1], 3.0 - 1e-9);
        EXPECT_LE(at[i] - at[i - 1], 3.0 + 2 * ZorvikTest::RuntimeHarness::kFrame);
    }
    for (const auto& r : Seen("GET", "/onboard/email/status")) {
        std::optional<std::string> got;
        for (const auto& [k, v] : r.query)
            if (k == "request") got = v;
        EXPECT_EQ(got, id);
        // One parameter shows that the id did not split: unescaped, "a&b" would have arrived as
        // "a" plus a second parameter "b".
        EXPECT_EQ(r.query.size(), 1u);
    }
}

// A saved login is checked with its own token; a refusal removes it from the
// device's saved logins and sends the user back to the account choice.
TEST_F(EmailSignIn, ASavedLoginThatTheBackendRefusesIsRemoved) {
    // The saved login is the device's own account, so the check of the saved login and the
    // account's own requests share one path.
    Zorvik::Account::instance()->StoreCredentials();
    ASSERT_EQ(Zorvik::Account::instance()->GetStoredCredentials().size(), 1u);
    const std::string savedToken = token;
    backend.Script("GET", "/user/" + account + "/account", {.status = 401, .body = R"({"message": "UNAUTHORIZED"})"});
    auto* step = Start<Zorvik::EmailSelectionListStep>({});
    Zorvik::BubbleNode2* stored = nullptr;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        // The bubble is found by its object's name and may not exist for the first frames, so the
        // search is repeated on each pass.
        for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(false))
            if (b->gameObject()->name() == "Stored") stored = b;
        return stored != nullptr;
    }));
    // The start may already have asked for this path; the count separates those requests from the
    // check that the selection sets off.
    const std::size_t checksBefore = Seen("GET", "/user/" + account + "/account").size();
    stored->OnSelect(Zorvik::SupportedControls::ScreenTouch);
    std::vector<std::string> shown;
    ASSERT_TRUE(PumpRecording([&] { return Finished(*step); }, shown));
    // Cancelled and rewinding together: the step ends without a result, and the flow goes back
    // instead of onward.
    EXPECT_TRUE(step->Cancelled());
    EXPECT_TRUE(step->Rewind());
    EXPECT_TRUE(Zorvik::Account::instance()->GetStoredCredentials().empty());
    bool toldUnauthorised = false;
    // The whole text must match here, not just its start.
    for (const auto& t : shown) toldUnauthorised = toldUnauthorised || t == Text(Zorvik::LocalizedStrings::Onboarding_UnAuthorized);
    EXPECT_TRUE(toldUnauthorised);
    const auto checks = Seen("GET", "/user/" + account + "/account");
    // More requests than before the selection means that back() below is the saved login's check
    // and not one from the start.
    ASSERT_GT(checks.size(), checksBefore);
    EXPECT_EQ(checks.back().Header("Authorization"), "Zorvik " + savedToken);
    // Losing the saved login does not touch the account the device is using, although both have
    // the same id here.
    EXPECT_EQ(Zorvik::Account::instance()->id, account);
}


// The account row shows each saved login's profile picture once the file
// cache has it; a login whose picture the backend does not have keeps its
// bubble, without a picture.
TEST_F(EmailSignIn, ASavedLoginsBubbleShowsItsPicture) {
    h.Build([&] {
        auto* cache = Engine::GameObject::Create("FileCache");
        cache->AddComponent<Zorvik::BackgroundTasks>();
        cache->AddComponent<Zorvik::ChunkValidator>();
        cache->AddComponent<Zorvik::FileCacheChunks>();
        cache->AddComponent<Zorvik::FileCache>();
        cache->AddComponent<Zorvik::TextureLoader>();
    });
    h.StepFrames(2);
    // One grey value for 24 x 12 pixels of three bytes, 864 in all. The content does not matter;
    // the uneven size is what identifies the picture later.
    std::vector<std::uint8_t> rgb(24 * 12 * 3, 180);
    std::vector<std::uint8_t> jpeg;
    // The row length is passed in bytes: 24 pixels of three bytes are 72.
    ASSERT_TRUE(Engine::NativeImageCodec::EncodeJpeg(rgb.data(), 24, 12, 24 * 3, 90, jpeg));
    backend.Area<ZorvikTest::StandInFiles>().AddFile("selfie000001", std::string(jpeg.begin(), jpeg.end()),
                                                     "Selfie.jpg", "image/jpeg", account);
    (*Zorvik::Profile::instance()->profile)["picture"] = "selfie000001";
    // Saved after the profile got its picture id, because the saved login carries that id with it;
    // the next check confirms this before any bubble is looked at.
    Zorvik::Account::instance()->StoreCredentials();
    ASSERT_EQ(Zorvik::Account::instance()->GetStoredCredentials().at(0).picture, "selfie000001");

    Start<Zorvik::EmailSelectionListStep>({});
    Zorvik::BubbleNode2* stored = nullptr;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(false))
            if (b->gameObject()->name() == "Stored") stored = b;
        return stored != nullptr;
    }));
    // Sprite and texture may be missing while the file is loading, so each is tested before use.
    // The width of 24 tells the loaded picture from another sprite the bubble may show meanwhile.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        const auto& sprite = stored->iconBG ? stored->iconBG->sprite : nullptr;
        return sprite && sprite->texture() && sprite->texture()->width() == 24;
    })) << "the login's picture on its bubble";
    // The height is still half the width, so the picture arrives in its own proportions and not
    // squared.
    EXPECT_EQ(stored->iconBG->sprite->texture()->height(), 12);
}

// Typing an address: the keyboard's own text window counts the characters
// against 80.
TEST_F(EmailSignIn, TheAddressKeyboardCountsTowardsEighty) {
    // The shared globals, sounds and menu are in place before the step starts, because its path
    // leads through a dialog to the keyboard.
    h.Build([] {
        WheelTest::InstallShippedGlobals();
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    });
    ASSERT_TRUE(Zorvik::Account::instance()->email.empty()) << "no address to offer: the keyboard comes at once";
    auto* step = Start<Zorvik::EmailSelectionListStep>({});
    Zorvik::DialogBox* getStarted = nullptr;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return (getStarted = ZorvikTest::LastDialog()) != nullptr; }));
    EXPECT_EQ(getStarted->text(), Text(Zorvik::LocalizedStrings::Onboarding_GetStarted));
    ASSERT_TRUE(ZorvikTest::PressDialog(getStarted, Zorvik::DialogButtons::next));
    Zorvik::FlatKeyboard* keyboard = nullptr;
    // The keyboard appears some frames after the press. front() is reached only when the search
    // found one.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        const auto open = Engine::Object::FindObjectsOfType<Zorvik::FlatKeyboard>(false);
        keyboard = open.empty() ? nullptr : open.front();
        return keyboard != nullptr;
    }));
    Zorvik::KeyboardTextWindow* window = keyboard->m_defaultTextWindow.get();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->m_showCount);
    EXPECT_EQ(window->m_maxCount, 80);
    // An open keyboard is not an answer: the step must still be waiting for the address.
    EXPECT_FALSE(Finished(*step));
}

// The shipped account stage hands the selection tutorial its icon and the
// address list its frame.
TEST_F(EmailSignIn, TheShippedAccountStageGivesTheSelectionIconAndTheAddressFrame) {
    const auto flow = Engine::Resources::Load<Zorvik::OnboardingFlow>("System/OnboardingFlow");
    ASSERT_TRUE(flow);
    // Both point into the flow's own stage list, so they hold only while flow is kept and its
    // stages are left unchanged.
    const Zorvik::OnboardingStepConfig* startup = nullptr;
    const Zorvik::OnboardingStepConfig* select = nullptr;
    for (const auto& stage : flow->stages)
        for (const auto& entry : stage.stageSteps) {
            if (entry.step == Zorvik::StageStep::AccountStartupChecks) startup = &entry;
            if (entry.step == Zorvik::StageStep::EmailSelect) select = &entry;
        }
    ASSERT_TRUE(startup && select);
    Zorvik::EmailSelectorStartupStep* icon = nullptr;
    Zorvik::EmailSelectionListStep* list = nullptr;
    // Just Init runs, without StartStep: it is enough to take the references out of the config,
    // and no interface is needed, hence the null arguments.
    h.Build([&] {
        icon = Engine::GameObject::Create("Startup")->AddComponent<Zorvik::EmailSelectorStartupStep>();
        icon->Init(nullptr, startup->GetConfigDictionary(nullptr));
        list = Engine::GameObject::Create("Select")->AddComponent<Zorvik::EmailSelectionListStep>();
        list->Init(nullptr, select->GetConfigDictionary(nullptr));
    });
    EXPECT_TRUE(list->emailFrame) << "the address bubbles' frame";
    ASSERT_TRUE(icon->SelectIcon);
    // An ASSERT inside the lambda leaves the lambda and not the test; this is the last step, so
    // nothing after it depends on the clone.
    h.Build([&] {
        Engine::GameObject* clone = Engine::Instantiate(icon->SelectIcon);
        ASSERT_TRUE(clone);
        auto* selectIcon = clone->GetComponent<Zorvik::SelectIcon>();
        ASSERT_TRUE(selectIcon) << "the template places the selection icon";
        EXPECT_TRUE(selectIcon->CanvasGroup && selectIcon->Background && selectIcon->Icon);
    });
}

// A profile check the backend refuses leaves the user a way out: the
// "Switch User" bubble in the sign-out look the options menu gives it.
TEST_F(EmailSignIn, AFailedProfileCheckOffersSwitchUserInTheSignOutLook) {
    h.Build([] {
        WheelTest::InstallShippedGlobals();
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    });
    h.StepFrames(2);
    // The test is about a backend that answers and refuses, so it has to start online; without a
    // connection the step would meet a different situation.
    ASSERT_TRUE(Zorvik::ServerStatus::Online());
    // The message contains markup on purpose: the dialog below must show the tags as written, not
    // in bold.
    backend.Script("GET", "/status/client", {.status = 500, .body = R"({"message": "Down for <b>maintenance</b>"})"});
    auto* step = Start<Zorvik::ProfileLoadStep>({});
    Zorvik::BubbleNode2* switchUser = nullptr;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::BubbleNode2>(false))
            if (b->gameObject()->name() == "Switch User") switchUser = b;
        return switchUser != nullptr;
    }));
    ASSERT_TRUE(ZorvikTest::LastDialog());
    EXPECT_EQ(ZorvikTest::LastDialog()->text(), Engine::RichTextBase::EscapeRichText("Down for <b>maintenance</b>"));
    const auto signOut = Engine::Resources::Load<Engine::Sprite>("UI/Options/IconSignOut");
    ASSERT_TRUE(signOut);
    ASSERT_TRUE(switchUser->icon && switchUser->iconBG);
    // Compared with the loaded resource itself, so another sprite of the same look would not pass.
    EXPECT_EQ(switchUser->icon->sprite, signOut);
    EXPECT_EQ(switchUser->iconBG->color, Engine::Color(0.75f, 0.22f, 0.17f, 1));
    EXPECT_FALSE(Finished(*step)) << "the step waits for the choice";
}

// The client check's "debug" flag: only a true boolean starts the remote
// debug log (the developer tools' logger then posts what it kept); any other
// value, or none, leaves it holding its lines.
TEST_F(EmailSignIn, OnlyATrueDebugFlagInTheClientCheckStartsTheRemoteDebugLog) {
    h.Build([] { Engine::GameObject::Create("DebugLogger")->AddComponent<Zorvik::DebugLogger>(); });
    ASSERT_TRUE(Zorvik::ServerStatus::Online());
    const std::string path = "/status/client";
    // The cases cover a missing flag, a real false, and two values that a loose conversion would
    // take for true: the text "true" and the number 1.
    const char* const idle[] = {"{}", R"({"debug": false})", R"({"debug": "true"})", R"({"debug": 1})"};
    for (const char* body : idle) {
        SCOPED_TRACE(body);
        backend.Script("GET", path, {.status = 200, .body = body});
        auto* step = Start<Zorvik::ProfileLoadStep>({});
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }));
        // That nothing is sent cannot be waited for, so the logger gets a second in which a
        // wrongly started log would post.
        ZorvikTest::PumpSeconds(h, 1.0);
        // The count runs over the whole test, so a late post from an earlier body would show up
        // here too.
        EXPECT_EQ(backend.Count("POST", Zorvik::DebugLogger::kPath), 0u);
    }
    // The true flag comes last: once the log has posted, the count is no longer zero and the idle
    // checks could not follow it.
    backend.Script("GET", path, {.status = 200, .body = R"({"debug": true})"});
    auto* step = Start<Zorvik::ProfileLoadStep>({});
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }));
    EXPECT_TRUE(ZorvikTest::PumpUntil(h, [&] { return backend.Count("POST", Zorvik::DebugLogger::kPath) > 0; }));
}

// The client check: only "INCOMPATIBLE_CLIENT" in the answer's "error" stops
// the flow, on a dialog with the backend's message as plain text; every other
// failure goes on and lets the account sync start.
TEST_F(EmailSignIn, OnlyAnIncompatibleClientStopsTheStartOnTheBackendsMessage) {
    h.Build([&] {
        auto* libraryObject = Engine::GameObject::Create("ExperienceLibrary");
        auto* library = libraryObject->AddComponent<Zorvik::ExperienceLibrary>();
        auto* experience = Engine::GameObject::Create("Library")->AddComponent<Zorvik::Experience>();
        experience->experienceID = "Library";
        library->currentExperience = experience;
        Engine::GameObject::Create("OrbiqAutoLoader")->AddComponent<Zorvik::OrbiqAutoLoader>();
    });
    // The reality is set up: the stereo view runs. The switch wakes at the
    // end of the frame it is made in (to no reality yet), so the reality is
    // set on the next.
    h.Build([&] { ZorvikTest::EnsureRealitySwitch(); });
    h.Build([&] {
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        auto* xr = Engine::GameObject::Create("XR")->AddComponent<Zorvik::BaseComponent>();
        xr->StartCoroutine(Zorvik::XRSystemControl::Start(false, true));
    });
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::XRSystemControl::Started(); }, 1200));
    // The start's own check is over before the loop resets clientChecked, so it cannot set the
    // flag again in the middle of a case.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [] { return Zorvik::ServerStatus::instance()->startupCheckCompleted; }, 3000));

    // The text comes to 2400 + 23 + 2577 = 5000 characters, with the tags near the middle. It has
    // to come through whole and with the tags escaped.
    const std::string tagged = std::string(2400, 'a') + "<b>update</b><sprite=0>" + std::string(2577, 'z');
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::optional<std::string> shown;  // none: the step goes on
    };
    // The third case has the code in a body that is not JSON, so there is no "error" to find it in
    // and the step goes on. The fifth has the code inside a longer "error" and still stops; with
    // no message to show, the dialog falls back to that error text.
    const Case cases[] = {
        {"accepted", {.status = 200, .body = "{}"}, std::nullopt},
        {"server error", {.status = 500, .body = R"({"error": "INTERNAL"})"}, std::nullopt},
        {"unreadable refusal", {.status = 400, .body = "INCOMPATIBLE_CLIENT"}, std::nullopt},
        {"incompatible with a message",
         {.status = 400, .body = nlohmann::json{{"error", "INCOMPATIBLE_CLIENT"}, {"message", tagged}}.dump()},
         Engine::RichTextBase::EscapeRichText(tagged)},
        {"incompatible without a message", {.status = 400, .body = R"({"error": "E_INCOMPATIBLE_CLIENT"})"},
         "E_INCOMPATIBLE_CLIENT"},
        // Last: a lost answer also marks the backend offline.
        {"no answer", {.drop = true}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must ask again; a case that goes on leaves the flag true.
        Zorvik::ServerStatus::instance()->clientChecked = false;
        backend.Script("GET", "/status/client", c.answer);
        const std::size_t before = Seen("GET", "/status/client").size();
        auto* step = Start<Zorvik::StartupChecks>({});
        if (!c.shown) {
            ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }, 1200));
            EXPECT_TRUE(step->Complete());
            // The flag means that the check is over, not that it succeeded: a server error or a
            // lost answer sets it as well.
            EXPECT_TRUE(Zorvik::ServerStatus::instance()->clientChecked);
        } else {
            ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return ZorvikTest::DialogWithText(*c.shown) != nullptr; }, 1200));
            // The dialog alone does not prove a stop, so the step gets many more frames in which
            // it could wrongly go on.
            h.StepFrames(600);
            EXPECT_FALSE(Finished(*step));
            EXPECT_FALSE(Zorvik::ServerStatus::instance()->clientChecked);
            // Closed by hand, since the step never ends by itself here, and an open dialog would
            // still be there during the next case.
            h.Build([&] { ZorvikTest::DialogWithText(*c.shown)->Close(); });
        }
        const auto checks = Seen("GET", "/status/client");
        ASSERT_GT(checks.size(), before);
        // A new user's check is not signed; it names this device.
        EXPECT_FALSE(checks.back().Header("Authorization"));
        h.Build([&] { Engine::Object::Destroy(step->gameObject()); });
        h.StepFrames(2);
    }
}


// Offline, the welcome holds the flow on its no-internet dialog: a press on
// another dialog leaves it there (and the app running); back online, it goes on.
TEST_F(EmailSignIn, OfflineOnlyTheBackendComingBackEndsTheHold) {
    auto* step = Start<Zorvik::OnlineCheck>({});
    const std::string noInternet = Text(Zorvik::LocalizedStrings::Onboarding_NoInternet);
    backend.Stop();
    Zorvik::ServerStatus::instance()->online = false;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return ZorvikTest::DialogWithText(noInternet) != nullptr; }, 1200));

    Zorvik::DialogBox* other = nullptr;
    // An unrelated question opened while the hold is on. Its "yes" must not be taken for an answer
    // to the no-internet dialog.
    h.Build([&] { other = Zorvik::DialogBox::ui()->Dialog(Zorvik::DialogBoxParams(std::string("Another question")).WithButtons(Zorvik::DialogButtons::yesNo)); });
    h.StepFrames(30);
    ASSERT_TRUE(ZorvikTest::PressDialog(other, Zorvik::DialogButtons::yes));
    // Leaves time for a wrong reaction to the press, ending the step or quitting the application,
    // before both are ruled out.
    h.StepFrames(60);
    EXPECT_FALSE(Finished(*step));
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
    EXPECT_NE(ZorvikTest::DialogWithText(noInternet), nullptr);

    Zorvik::ServerStatus::instance()->online = true;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }, 60));
    EXPECT_TRUE(step->Complete());
    EXPECT_EQ(ZorvikTest::DialogWithText(noInternet), nullptr);
}


// A start after a restart mid-wait: the stored request id passes through the
// choice and the confirm step untouched, no second mail is asked for, and the
// status step checks that same request.
TEST_F(EmailSignIn, ARestartMidWaitResumesTheStoredRequestWithoutASecondMail) {
    // The stored id is the one trace of the earlier run; it is not in the config handed to the
    // first step, so a step has to read it from the preferences.
    DBPrefs::SetString("onboarding.request", "R9");
    backend.Script("GET", StatusPath(), {.status = 200, .body = R"({"status": "verified"})"});
    OnboardingDictionary handed{{"FIRST_LOAD", true}};
    // Runs one step to its end and makes its results the next step's config, as a chain. The
    // ASSERT leaves just this lambda, so after a failure handed still holds the results of the
    // step before.
    auto run = [&](Zorvik::AbstractOnboardingStageStep* step) {
        ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*step); }, 1200));
        EXPECT_TRUE(step->Complete());
        // This replaces the dictionary instead of merging into it, so the first-load mark has to
        // be put back for the next step.
        handed = step->Results();
        handed["FIRST_LOAD"] = true;
    };
    run(Start<Zorvik::EmailSelectorStartupStep>(handed));
    run(Start<Zorvik::EmailSelectionListStep>(handed));
    run(Start<Zorvik::EmailConfirmStep>(handed));
    EXPECT_EQ(std::any_cast<std::string>(handed.at("ONBOARDING_ACCOUNT_REQUEST")), "R9");
    auto* status = Start<Zorvik::CheckEmailAuthorisedStep>(handed);
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*status); }, 1200));
    EXPECT_TRUE(status->verified);
    // A confirmed address ends the whole stage and not just this step.
    EXPECT_TRUE(status->ForceStageCompletion());
    EXPECT_TRUE(Seen("POST", "/onboard/email").empty());
    const auto checks = Seen("GET", "/onboard/email/status");
    // Exactly one check: the first answer was already "verified", so no poll followed.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].query, (std::vector<std::pair<std::string, std::string>>{{"request", "R9"}}));
}


// The whole sign-in against the stand-in's own answers: the mail is sent,
// the status stays pending, and following the mail's link confirms the
// address at the next poll.
TEST_F(EmailSignIn, FollowingTheMailsLinkConfirmsTheAddressAtTheNextPoll) {
    auto* confirm = Start<Zorvik::EmailConfirmStep>({{"ONBOARDING_SELECTED_EMAIL", std::string("ben@example.org")}});
    Zorvik::DialogBox* question = nullptr;
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] {
        question = ZorvikTest::LastDialog();
        return question && question->text().find("ben@example.org") != std::string::npos;
    }));
    ASSERT_TRUE(ZorvikTest::PressDialog(question, Zorvik::DialogButtons::yes));
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*confirm); }, 1200));
    ASSERT_TRUE(confirm->Complete());
    const auto request = DBPrefs::GetString("onboarding.request");
    ASSERT_TRUE(request && !request->empty());

    OnboardingDictionary handed = confirm->Results();
    auto* status = Start<Zorvik::CheckEmailAuthorisedStep>(handed);
    // A second request shows that the first was answered without ending the step, so the address
    // is known to be still unconfirmed before the link is followed.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Seen("GET", "/onboard/email/status").size() >= 2; }, 1200));
    EXPECT_FALSE(Finished(*status));

    bool followed = false;
    h.Build([&] {
        auto* host = Engine::GameObject::Create("Mail")->AddComponent<Zorvik::BaseComponent>();
        // The lambda captures nothing and takes what it needs as parameters, because the lambda
        // object is gone after this statement while the coroutine runs on. Parameters are copied
        // into the coroutine's frame; captures would be left dangling. The flag is passed by
        // address and outlives the request, as the test waits for it.
        host->StartCoroutine([](std::string url, bool* done) -> Engine::Coroutine {
            auto req = Zorvik::Server::GET(url, false);
            co_await req->Send();
            *done = Zorvik::Server::OK(*req);
        }(Zorvik::Server::URL() + "/onboard/email/follow?request=" + *request, &followed));
    });
    // Two waits in turn: first the link's own request has to succeed, then the status step must
    // notice the change by polling, as nothing tells it directly.
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return followed; }, 120));
    ASSERT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Finished(*status); }, 600));
    EXPECT_TRUE(status->verified);
    EXPECT_TRUE(status->ForceStageCompletion());
    // Confirming the address took one mail; neither the polls nor the link caused another send.
    EXPECT_EQ(Seen("POST", "/onboard/email").size(), 1u);
}

}  // namespace
