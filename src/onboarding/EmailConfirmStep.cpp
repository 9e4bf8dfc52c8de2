/*
 * Asks the user to confirm the chosen address, has the server send the sign-in mail and keeps the
 * request id that comes back. Execute ends at once when a stored account or a pending request
 * makes the mail unnecessary. SendEmail reports back through selectedEmail: it clears the address
 * on failure, except when the server says the request is already fulfilled, and Execute rewinds if
 * the address is gone. The id goes into the stored settings and into the results, under the key
 * that CheckEmailAuthorisedStep reads from its configuration.
 */
#include "onboarding/EmailConfirmStep.h"

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/Analytics.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/StringHashExtensions.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextBase.h"
#include "storage/DBPrefs.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(""); }
// The address is put between bold tags, so any markup characters in it must show as text.
std::string Plain(std::string_view text) { return Engine::RichTextBase::EscapeRichText(text); }
}  // namespace

void EmailConfirmStep::Configure(const OnboardingDictionary& config) {
    AbstractOnboardingAccountStep::Configure(config);
    if (config.count("ONBOARDING_USING_STORED_ACCOUNT")) {
        usingStoredAccount = DictionaryValue<bool>(config, "ONBOARDING_USING_STORED_ACCOUNT").value_or(true);
        return;
    }
    selectedEmail = DictionaryValue<std::string>(config, "ONBOARDING_SELECTED_EMAIL").value_or("");
    accountRequestKey = DictionaryValue<std::string>(config, "ONBOARDING_ACCOUNT_REQUEST").value_or("");
}

Engine::Coroutine EmailConfirmStep::Execute() {
    if (usingStoredAccount) {
        results["ONBOARDING_USING_STORED_ACCOUNT"] = true;
        End();
        co_return;
    }
    // A request is already pending; its key is passed on and no second mail is sent.
    if (!accountRequestKey.empty()) {
        results["ONBOARDING_ACCOUNT_REQUEST"] = accountRequestKey;
        End();
        co_return;
    }
    if (!selectedEmail.empty()) {
        Analytics::LogScreen("Onboarding OKToSendEmail");
        // The line break goes in before the escaping below, so the length counts the address's own
        // characters and no break can fall inside an escape.
        const std::string address = selectedEmail.size() > kConfirmLineLength
                                        ? StringHashExtensions::InsertNewLineCharacter(selectedEmail, kConfirmLineLength)
                                        : selectedEmail;
        const std::string text = Text(LocalizedStrings::Onboarding_EmailSentTo) + "\n<b>" + Plain(address) + "</b>\n\n" +
                                 Text(LocalizedStrings::Onboarding_EmailSelectYes);
        // Stays none when there is no dialog UI, which leads to the rewind just as No does.
        DialogButtons pressed = DialogButtons::none;
        if (NodeUI* dialogs = DialogBox::ui()) {
            auto params = DialogBoxParams(text)
                              .WithButtons(DialogButtons::yesNo)
                              .WithAnalyticsOverride({{DialogButtons::yes, "Button Yes to Send Email"},
                                                      {DialogButtons::no, "Button No to Send Email"}});
            co_await dialogs->DialogTask(params);
            pressed = DialogBox::m_lastButtonPressed();
        }
        if (pressed == DialogButtons::yes) {
            co_await SendEmail();
            if (!selectedEmail.empty()) {
                results["ONBOARDING_SELECTED_EMAIL"] = selectedEmail;
                End();
                co_return;
            }
        }
    }
    // Reached with no address, without a Yes, or after a send that cleared the address.
    rewind = true;
    Cancel();
}

Engine::Coroutine EmailConfirmStep::SendEmail() {
    Analytics::LogScreen("Onboarding SendEmail");
    Engine::Ref<BubbleNode2> sending;
    if (NodeUI* node = nodeUI.get()) {
        sending = Engine::Ref<BubbleNode2>(node->CreateIsolated(BubbleType::Select, "SENDING EMAIL", Engine::Vector2(0, 0)));
        if (BubbleNode2* b = sending.get()) {
            b->InitIsolated(BubbleType::Select, Engine::Vector2(0, 0), Engine::Vector2(200, 200));
            b->SetTitleText(Text(LocalizedStrings::Onboarding_SendingEmail), bubbleTextColour);
            b->SetIconBG(sendingEmailColour);
            b->SetTitleFontScale(0.8f);
            b->SetLabelText(Text(LocalizedStrings::Onboarding_PleaseWait), false);
            b->SetLabelAlwaysVisible(true);
        }
    }
    co_await Engine::WaitForSeconds(1);

    const HTTP_Request::Form form{{"email", selectedEmail}};
    const std::string id = Account::exists() ? Account::instance()->id.value_or("") : "";
    auto request = Server::POST(Server::URL() + "/user/" + ServerUtils::EscapePathParam(id) + "/onboard/email", form, true);
    co_await request->Send();

    // The bubble may have gone during the wait or the request, so the Ref is asked again.
    if (BubbleNode2* b = sending.get()) b->OnBecomeDestroyed();
    // Done whatever the answer was, and before a failure below can clear selectedEmail.
    if (Account::exists()) Account::instance()->SetEmail(selectedEmail, false);

    const bool ok = Server::OK(*request);
    std::string requestId;
    if (ok) {
        try {
            // Malformed JSON, a missing "request" and a value that is not a string all throw; the
            // id then stays empty and the answer is handled as a failed send, even with a good
            // status.
            requestId = nlohmann::json::parse(request->response.Text().value_or("")).at("request").get<std::string>();
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning(std::string("Failed to get request ID: ") + e.what());
            requestId.clear();
        }
    } else {
        Engine::Debug::LogWarning("Send Email Failed: " + Server::DescribeError(*request));
    }

    if (ok && !requestId.empty()) {
        Analytics::LogScreen("Onboarding EmailSent");
        Engine::Debug::Log("Request sent: " + requestId + ", email:" + selectedEmail);
        // Nothing is written until the settings store is ready; the results get the id after it
        // has been stored.
        co_await Engine::WaitUntil([] { return DBPrefs::ready(); });
        DBPrefs::SetString("onboarding.request", requestId);
        results["ONBOARDING_ACCOUNT_REQUEST"] = requestId;
        const std::string two = Text(ZorvikDynamicReality::isMagicWindow() ? LocalizedStrings::Onboarding_SentEmailTwoMono
                                                                          : LocalizedStrings::Onboarding_SentEmailTwo);
        co_await ShowMessage(-0.1f, Text(LocalizedStrings::Onboarding_SentEmailOne) + "<b>" + Plain(selectedEmail) +
                                        "</b>\n\n" + two,
                             DialogButtons::none, NOTIFICATION_EMAIL_SENT_TIME);
        HideMessage();
        co_return;
    }

    Engine::Debug::Log("Send failed: " + Server::DescribeError(*request) + " Mail:" + selectedEmail);
    const std::string problem = Text(LocalizedStrings::Onboarding_ProblemEmail) + Plain(Server::DescribeError(*request));
    std::string message;
    // Tested before the status code, so a suspended account gets its own text even if the answer
    // is also a bad request. A missing message compares unequal.
    if (Server::GetErrorMessage(*request) == std::optional<std::string>(Server::MESSAGE_ACCOUNT_SUSPENDED)) {
        message = Text(LocalizedStrings::Onboarding_EmailSuspended);
        selectedEmail.clear();
    } else if (Server::StatusCode(*request) == Server::ERROR_BAD_REQUEST) {
        message = Text(LocalizedStrings::Onboarding_InvalidEmail);
        selectedEmail.clear();
    } else if (!Server::AlreadyFulfilled(*request)) {
        message = problem;
        selectedEmail.clear();
    } else {
        // The address is kept here, so Execute ends the step instead of rewinding. For example,
        // resend in CheckEmailAuthorisedStep moved "r1" to the previous key; this send is already
        // fulfilled, so "r1" becomes the request in the results again.
        message = problem;
        Engine::Debug::Log(
            "Looks like this user has already verified their email address! Continue using previous request key");
        co_await Engine::WaitUntil([] { return DBPrefs::ready(); });
        if (DBPrefs::HasKey("onboarding.request.previous"))
            results["ONBOARDING_ACCOUNT_REQUEST"] = DBPrefs::GetString("onboarding.request.previous").value_or("");
    }
    co_await ShowMessage(0.0f, message, DialogButtons::next, 1.5f);
    HideMessage();
}

}  // namespace Zorvik
