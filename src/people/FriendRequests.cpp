/*
 * Tracks who has asked this account for friendship and raises a dialog for requests that have just
 * come in. A verified e-mail event sets the path and subscribes; each document then goes through
 * OnChanged, which keeps the previous list so that NotifyIfChanged can find the additions.
 * NewUserRequest filters these and starts DoFriendRequest, which waits briefly for a message,
 * fetches it and shows the dialog. Requests answered on this device are held in localState until
 * the next list is applied.
 */
#include "people/FriendRequests.h"

#include <algorithm>
#include <cstdlib>

#include "backend/BackendID.h"
#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "backend/Server.h"
#include "backend/ServerTime.h"
#include "backend/ServerUtils.h"
#include "facts/ExperienceView.h"
#include "facts/MenuSources.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/ListExt.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "people/FriendUser.h"
#include "people/Friends.h"
#include "people/IgnoreUser.h"
#include "people/MessageHandler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextBase.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FriendRequests, "Zorvik.FriendRequests");

namespace Zorvik {

namespace {

// A missing or non-numeric value reads as 0, and a fraction is cut off, so 12.7 gives 12. For
// "since", 0 makes the request look very old, and NewUserRequest then never asks about it.
std::int32_t Int(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    if (it->is_number_float()) return static_cast<std::int32_t>(it->get<double>());
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

}  // namespace

FriendRequests::FriendRequest::FriendRequest(const nlohmann::json& object) : User(object), since(Int(object, "since")) {}

bool FriendRequests::HaveOutstandingRequests() {
    if (!exists()) return false;
    const FriendRequests* self = instance();
    // A requester counts only while the friends list does not say IGNORED and no answer was noted
    // here through RequestAccepted.
    for (const FriendRequest& r : self->requested)
        if (Friends::GetState(r.id) != FriendState::IGNORED && !self->localState.count(r.id)) return true;
    return false;
}

bool FriendRequests::IsRequested(const std::string& accountID) {
    if (!exists()) return false;
    const auto& list = instance()->requested;
    return std::any_of(list.begin(), list.end(), [&](const FriendRequest& r) { return r.id == accountID; });
}

void FriendRequests::RequestAccepted(const std::string& accountID) {
    if (exists()) instance()->localState.insert(accountID);
}

void FriendRequests::Accept(const FriendRequest& request) { FriendUser::Friend(request.id, std::nullopt); }

void FriendRequests::Ignore(const FriendRequest& request) { IgnoreUser::Ignore(request.id); }

void FriendRequests::SetFriendRequestMessage(const std::string& senderID, const std::string& threadID) {
    if (!exists()) return;
    FriendRequests* self = instance();
    self->m_messageUserID = senderID;
    self->m_threadID = threadID;
    // Bounded: the event stream can name any number of senders.
    if (self->m_messageSenders.size() >= kMaxMessageSenders) self->m_messageSenders.clear();
    self->m_messageSenders.insert(senderID);
}

void FriendRequests::OnEnable() {
    if (!m_hubSubscribed) {
        m_hubSubscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &FriendRequests::OnVerifiedEmail));
    }
}

void FriendRequests::OnDisable() {
    if (m_hubSubscribed) {
        m_hubSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &FriendRequests::OnVerifiedEmail));
    }
    // Must come before path.reset(), because unsubscribing needs the path that was subscribed.
    UnsubscribeDocument();
    path.reset();
}

void FriendRequests::UnsubscribeDocument() {
    if (path && DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &FriendRequests::OnDocument));
}

// An event that arrives while a path is set first drops the old subscription and everything
// learned from it, so one account's requests cannot carry over to the next. Without a verified
// address or an account id the lists stay empty and nothing is subscribed.
void FriendRequests::OnVerifiedEmail(const std::shared_ptr<Account::VerifiedEmail>& email) {
    if (path) {
        UnsubscribeDocument();
        path.reset();
        requested.clear();
        prevRequested.clear();
        localState.clear();
    }
    if (!email || !email->value() || !Account::exists() || !Account::instance()->id) return;
    path = "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) + "/friends/requested";
    if (DocumentSync::exists())
        DocumentSync::instance()->Subscribe(*path, syncIntervalSecs, MakeHandler(this, &FriendRequests::OnDocument));
}

void FriendRequests::OnDocument(const void*, DocumentState& state) {
    // The replace handler matters: by default dump throws on invalid UTF-8, and this text is only
    // wanted for the log.
    OnChanged(state.document, state.cached, state.document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void FriendRequests::OnChanged(const nlohmann::json& document, bool fromCache, const std::string& text) {
    Engine::Debug::Log(LogPrefix() + text);
    if (!document.is_object()) return;
    const auto list = document.find("requested");
    if (list == document.end() || !list->is_array()) return;
    // The old list becomes the base for the next comparison, and the swap must follow the checks
    // above so that a malformed document disturbs neither list. With A in the old list and A and B
    // in the new document, only B is an addition.
    std::swap(requested, prevRequested);
    requested.clear();
    localState.clear();
    for (const auto& element : *list)
        if (element.is_object()) requested.emplace_back(element);
    // A cached copy fills the lists without asking. The next fresh document is compared with it,
    // so requests already in the cached copy raise no dialog later either.
    if (!fromCache) NotifyIfChanged();
}

void FriendRequests::NotifyIfChanged() {
    // Additions that arrive outside an experience are not kept for later: the next document finds
    // them in the previous list.
    if (!ExperienceView::CurrentExperience()) return;
    // DiffSorted walks both lists in step and needs them in the same order, here that of
    // CompareTo.
    std::sort(requested.begin(), requested.end());
    std::sort(prevRequested.begin(), prevRequested.end());
    std::vector<FriendRequest> added;
    ListExt::DiffSorted(
        requested, prevRequested, [&](const FriendRequest& r) { added.push_back(r); }, [](const FriendRequest&) {});
    for (const FriendRequest& r : added) NewUserRequest(r);
}

void FriendRequests::NewUserRequest(const FriendRequest& request) {
    if (Friends::GetState(request.id) != FriendState::UNKNOWN || MenuSources::IsBusy()) return;
    // With since = 1000, a request is still asked about at 1059 but no longer at 1060.
    if (ServerTime::NowLocalUnixTime() - request.since >= kNewRequestWindow_s) return;
    StartCoroutine(DoFriendRequest(request));
}

// The request is taken by value because the coroutine outlives the caller's list, which the next
// document may replace during a wait. The lambda's reference points at that copy.
Engine::Coroutine FriendRequests::DoFriendRequest(FriendRequest request) {
    // Another person's message arriving meanwhile does not hide the requester's.
    const auto requesterWrote = [this, &request] {
        return m_messageUserID == request.id || m_messageSenders.count(request.id) > 0;
    };
    // Waits frame by frame for up to 2 seconds of game time and stops early once the requester has
    // written. A sender already in the set ends the wait at once.
    for (double waited = 0; waited < kMessageWait_s && !requesterWrote(); waited += Engine::Time::deltaTime())
        co_await Engine::NextFrame();

    // The name is chosen by another person, so it is escaped to keep markup in it from being read
    // as tags.
    std::string text = Engine::RichTextBase::EscapeRichText(request.name) + "\n" +
                       LocalString::Get(LocalizedStrings::Notifications_FriendReq).value_or("");
    float timeout = kDialogTime_s;
    // Only the requester's own thread, and only when the requester wrote in
    // it: the last message from anyone may be a third person's.
    if (requesterWrote()) {
        auto fetch = FetchLastMessageTask(MessageHandler::GetThreadID(request.id), request.id, request.since);
        co_await std::move(fetch);
        if (m_singleMessage) {
            // The message is escaped before it is split and wrapped in this dialog's own tags, so
            // only those tags take effect.
            text += "\n\n\"<color=#a0a0a0><i>" + SplitString(Engine::RichTextBase::EscapeRichText(*m_singleMessage)) +
                    "<color=#ffffff>\"</i>\n\n" + LocalString::Get(LocalizedStrings::Notifications_AcceptNow).value_or("");
            timeout = kDialogWithMessageTime_s;
        }
    }
    if (NodeUI* ui = DialogBox::ui()) {
        // The button action can run after this coroutine has ended, so it captures its own copy of
        // the id.
        const std::string id = request.id;
        ui->Dialog(DialogBoxParams(text)
                       .WithButtons(DialogButtons::yesNo)
                       .WithTime(timeout)
                       .WithModal(true)
                       .WithButtonAction([id](DialogButtons pressed) {
                           // Any result other than yes or no does nothing here, and the request
                           // stays unanswered.
                           if (pressed == DialogButtons::yes) FriendUser::Friend(id, std::nullopt);
                           else if (pressed == DialogButtons::no) IgnoreUser::Ignore(id);
                       }));
    }
    m_messageUserID.reset();
}

// The result is left in m_singleMessage, which is cleared first, so every early return means there
// is no preview to show.
Engine::Coroutine FriendRequests::FetchLastMessageTask(std::string threadID, std::string requesterID, std::int32_t since) {
    m_singleMessage.reset();
    if (!Account::exists() || !Account::instance()->id) co_return;
    if (!BackendID::CheckThread(threadID, "a message preview")) co_return;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) +
                            "/thread/" + ServerUtils::EscapePathParam(threadID) + "/messages/?page=0&pageSize=1";
    auto request = Server::GET(url, true);
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Failed to download:\n" + Server::DescribeError(*request));
        co_return;
    }
    // Parsing without exceptions turns bad text into a discarded value, which is not an object and
    // ends at the check below. The contains tests must precede the lookups, as a const json may
    // not be indexed with a missing key.
    const auto body = nlohmann::json::parse(request->response.Text().value_or(""), nullptr, false);
    if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array() || body["messages"].empty())
        co_return;
    const auto& first = body["messages"][0];
    if (!first.is_object() || !first.contains("text") || !first["text"].is_string() || !first.contains("sent") ||
        !first["sent"].is_number())
        co_return;
    // The newest message of the thread may be the user's own answer.
    if (first.contains("from") && first["from"] != requesterID) co_return;
    const std::int64_t sent = first["sent"].is_number_float() ? static_cast<std::int64_t>(first["sent"].get<double>())
                                                               : first["sent"].get<std::int64_t>();
    // The distance counts both ways, since the message may be stamped shortly before or after the
    // request. For since = 1000, messages sent from 941 to 1059 qualify.
    const std::int64_t n = std::llabs(sent - since);
    Engine::Debug::Log("FriendRequest: Message with " + std::to_string(n) + " seconds difference");
    if (n <= kMessageWindow_s) m_singleMessage = first["text"].get<std::string>();
}

// The length is tested before a word is added, so a line may run past the limit but a word is
// never cut. With nine-letter words, four plus their spaces make 40, which exceeds 39, so the
// fifth starts a new line. Sizes are in bytes, and an empty text gives a single space.
std::string FriendRequests::SplitString(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        const std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (!line.empty() && line.size() > kPreviewLine_chars) {
            lines.push_back(line);
            line.clear();
        }
        line += word + " ";
        if (space == std::string::npos) break;
        start = space + 1;
    }
    lines.push_back(line);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace Zorvik
