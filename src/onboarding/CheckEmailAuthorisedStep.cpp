/*
 * Asks the server for the state of a sign-in request and turns the answer into the end or the
 * rewind of the step. Execute makes one visible check; if that settles nothing, CheckRetry puts up
 * two bubbles and repeats the check silently. A good answer goes from CheckEmail through
 * HandleOnboardStatus to one of two handlers, which set authorised or verified. The handlers call
 * End only for the visible check; during the silent polls CheckRetry watches those flags, clears
 * its bubbles and ends the step itself.
 */
#include "onboarding/CheckEmailAuthorisedStep.h"

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/AccountSync.h"
#include "backend/Analytics.h"
#include "backend/BackendID.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "filecache/PrefetchFiles.h"
#include "foundation/LocalString.h"
#include "platform/engine/Debug.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace Zorvik {

namespace {
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}
}  // namespace

std::string CheckEmailAuthorisedStep::StatusPath(const std::string& accountId, const std::string& requestId) {
    return "/user/" + ServerUtils::EscapePathParam(accountId) +
           "/onboard/email/status?request=" + ServerUtils::EscapeURLParam(requestId);
}

void CheckEmailAuthorisedStep::Configure(const OnboardingDictionary& config) {
    AbstractOnboardingAccountStep::Configure(config);
    // With a stored account the request key is not read and stays empty; an entry without a
    // readable bool counts as true.
    if (config.count("ONBOARDING_USING_STORED_ACCOUNT")) {
        usingStoredAccount = DictionaryValue<bool>(config, "ONBOARDING_USING_STORED_ACCOUNT").value_or(true);
        return;
    }
    accountRequestKey = DictionaryValue<std::string>(config, "ONBOARDING_ACCOUNT_REQUEST").value_or("");
}

Engine::Coroutine CheckEmailAuthorisedStep::Execute() {
    // Written back before the first exit, so the key is in the results however the step goes on;
    // only the resend branch of CheckRetry takes it out again.
    if (!accountRequestKey.empty()) results["ONBOARDING_ACCOUNT_REQUEST"] = accountRequestKey;
    if (usingStoredAccount) {
        End();
        co_return;
    }
    if (accountRequestKey.empty()) {
        forceStageCompletion = true;
        End();
        co_return;
    }
    co_await CheckEmail(false);
    // The visible check may have ended the step already; CheckRetry would then put up bubbles for
    // a step that is over.
    if (authorised || verified || Complete() || cancelled) co_return;
    co_await CheckRetry();
}

Engine::Coroutine CheckEmailAuthorisedStep::CheckEmail(bool silent) {
    if (!silent) co_await ShowMessage(Text(LocalizedStrings::Onboarding_CheckStatus), infoColour, 1, 0.8f);
    const std::string id = Account::exists() ? Account::instance()->id.value_or("") : "";
    auto request = Server::GET(Server::URL() + StatusPath(id, accountRequestKey), true);
    co_await request->Send();
    if (Server::OK(*request)) {
        co_await HandleOnboardStatus(request->response.Text().value_or(""), !silent);
        co_return;
    }
    Engine::Debug::Log("Get status failed: " + Server::DescribeError(*request));
    // A failed poll shows nothing; the loop in CheckRetry asks again after its next wait.
    if (silent) co_return;
    const auto message = Server::NotFound(*request) ? LocalizedStrings::Onboarding_StatusExpiredReq
                                                    : LocalizedStrings::Onboarding_StatusProblemConnect;
    co_await ShowMessage(0.0f, Text(message), DialogButtons::next, 0);
}

// An answer that is empty, malformed or has some other status leaves both flags as they were, so
// the caller goes on to offer a retry or polls again.
Engine::Coroutine CheckEmailAuthorisedStep::HandleOnboardStatus(std::string text, bool allowStepCompletion) {
    if (text.empty()) co_return;
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (!body.is_object()) {
        Engine::Debug::LogWarning("Onboarding: unreadable sign-in status");
        co_return;
    }
    auto status = body.find("status");
    if (status == body.end() || !status->is_string()) {
        Engine::Debug::LogWarning("Onboarding: sign-in status without a status");
        co_return;
    }
    const std::string value = status->get<std::string>();
    Engine::Debug::Log("result = " + value);
    if (value == "authorised") {
        auto id = body.find("id");
        auto token = body.find("token");
        // Type and emptiness are tested before the id and token are used; reading a number or null
        // as a string would throw.
        if (id == body.end() || !id->is_string() || id->get<std::string>().empty() || token == body.end() ||
            !token->is_string() || token->get<std::string>().empty()) {
            Engine::Debug::LogWarning("Onboarding: refused an authorised sign-in without an account id and token");
            co_return;
        }
        // An id that fails this test leaves the account as it was, since SetIDToken is called only
        // in the handler below.
        if (!BackendID::Check(id->get<std::string>(), "an authorised sign-in")) co_return;
        co_await HandleOnboardAuthorised(id->get<std::string>(), token->get<std::string>(), allowStepCompletion);
    } else if (value == "verified" || value == "validated") {
        co_await HandleOnboardVerified(allowStepCompletion);
    }
}

Engine::Coroutine CheckEmailAuthorisedStep::HandleOnboardAuthorised(std::string id, std::string token,
                                                                    bool allowStepCompletion) {
    Analytics::LogScreen("Onboarding Authorised");
    if (Account::exists()) Account::instance()->SetIDToken(id, token);
    if (AccountSync::exists()) AccountSync::instance()->ForceAccountSync();
    co_await ShowMessage(0.0f, Text(LocalizedStrings::Onboarding_EmailSuccess), DialogButtons::none, 4);
    // The account has just changed, so the avatar_2 flag below is read only once a profile exists
    // and reports ready.
    co_await Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->IsReady(); });
    authorised = true;
    DBPrefs::DeleteKey("onboarding.request.previous");
    results.erase("ONBOARDING_PREVIOUS_ACCOUNT_REQUEST");
    // A silent poll passes false: CheckRetry still has its bubbles up and must clear them before
    // End.
    if (allowStepCompletion) {
        if (!Profile::instance()->HasCompleted("avatar_2")) forceStageCompletion = true;
        End();
    }
}

Engine::Coroutine CheckEmailAuthorisedStep::HandleOnboardVerified(bool allowStepCompletion) {
    Analytics::LogScreen("Onboarding Verified");
    gameObject()->AddComponent<PrefetchFiles>();
    if (AccountSync::exists()) AccountSync::instance()->ForceAccountSync();
    HideMessage();
    co_await ShowMessage(Text(LocalizedStrings::Onboarding_AccountVerified), infoColour, 3, 0.8f);
    verified = true;
    DBPrefs::DeleteKey("onboarding.request.previous");
    results.erase("ONBOARDING_PREVIOUS_ACCOUNT_REQUEST");
    if (allowStepCompletion) {
        forceStageCompletion = true;
        End();
    }
}

Engine::Coroutine CheckEmailAuthorisedStep::CheckRetry() {
    co_await ShowMessage(0.0f, Text(LocalizedStrings::Onboarding_NotValidated), DialogButtons::none, 0.75f);
    check = false;
    send = false;
    // A bubble may be pressed after the step is gone, so the actions hold a Ref and test it before
    // setting a flag.
    Engine::Ref<CheckEmailAuthorisedStep> self(this);
    if (NodeUI* node = nodeUI.get()) {
        const std::string again = Text(LocalizedStrings::Onboarding_CheckAgain);
        if (BubbleNode2* b = node->CreateIsolated(BubbleType::Back, "CheckAgain", Engine::Vector2(-140, 150))) {
            b->InitIsolated(BubbleType::Back, Engine::Vector2(-140, 150), Engine::Vector2(140, 150));
            b->SetTitleText(again, bubbleTextColour);
            b->SetLabelText(OneLine(again), true);
            b->SetTitleFontScale(0.9f);
            b->SetIconBG(newUserColour);
            b->AnalyticsNameOverride = "Button Check Email Authorised";
            b->SetAction([self](BubbleNode2*) {
                if (auto* s = self.get()) s->check = true;
            });
        }
        const std::string resend = Text(LocalizedStrings::Onboarding_ResendEmail);
        if (BubbleNode2* b = node->CreateIsolated(BubbleType::Select, "Resend", Engine::Vector2(140, 150))) {
            b->InitIsolated(BubbleType::Select, Engine::Vector2(140, 150), Engine::Vector2(140, 150));
            b->SetTitleText(resend, bubbleTextColour);
            b->SetLabelText(OneLine(resend), true);
            b->SetTitleFontScale(0.9f);
            b->SetIconBG(existingUserColour);
            b->AnalyticsNameOverride = "Button Resend Email";
            b->SetAction([self](BubbleNode2*) {
                if (auto* s = self.get()) s->send = true;
            });
        }
    }
    // One status request at a time: the next waits for the previous and its handler.
    while (!check && !send && !verified && !authorised) {
        // The wait comes first and starts anew after each answer: if a request and its handling
        // take 2 s, the next request starts 5 s after that one did.
        co_await Engine::WaitForSeconds(kPollInterval_s);
        if (check || send) break;
        co_await CheckEmail(true);
    }
    HideMessage();
    if (NodeUI* node = nodeUI.get()) node->DestroyGraph();
    // A confirmed address wins over a press: if the user taps resend while a poll comes back
    // verified, the step ends and no new mail is asked for.
    if (verified) {
        forceStageCompletion = true;
        End();
    } else if (authorised) {
        if (!(Profile::exists() && Profile::instance()->HasCompleted("avatar_2"))) forceStageCompletion = true;
        End();
    } else if (check) {
        co_await ShowMessage(Text(LocalizedStrings::Onboarding_CheckingAgain), infoColour, 1, 0.8f);
        rewind = true;
        Cancel();
    } else if (send) {
        // Moves the current key to the previous slot, in the stored settings and in the results.
        // EmailConfirmStep ends at once when it is given a request key, so the key must go before
        // a new mail can be sent; that step falls back to the previous key when the server reports
        // the request as already fulfilled.
        const auto current = DBPrefs::GetString("onboarding.request");
        if (current) DBPrefs::SetString("onboarding.request.previous", *current);
        if (auto it = results.find("ONBOARDING_ACCOUNT_REQUEST"); it != results.end())
            results["ONBOARDING_PREVIOUS_ACCOUNT_REQUEST"] = it->second;
        DBPrefs::DeleteKey("onboarding.request");
        results.erase("ONBOARDING_ACCOUNT_REQUEST");
        rewind = true;
        Cancel();
    }
}

}  // namespace Zorvik
