/*
 * Turns a due event into a notification and, once accepted, into a hosted session that is reported
 * to the backend. SignalEventDue records the offer in eventsDue; Update withdraws it at its
 * timeout and later drops the entry, which permits a new offer. Accepting starts
 * AcceptEventHosting, which leaves a session hosted by someone else, switches experience if asked
 * and hands the session id to PostEventStarted. It waits out experience loads between these steps,
 * because host role, experience and session can change with them.
 */
#include "net/sessions/EventConnector.h"

#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "foundation/NotificationParams.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::EventConnector, "Zorvik.EventConnector");

namespace Zorvik {

namespace {

double Now_s() { return Engine::Time::realtimeSinceStartup(); }

// Without a catalogue nothing counts as loading, so waits on this end at once.
bool ExperienceLoading() {
    const auto catalogue = ExperienceCatalogue::Installed();
    return catalogue && catalogue->IsLoading();
}

void ShowProblem(const std::string& eventName) {
    // The name is outside text; escaping keeps any tags in it from being read as rich text.
    SessionUI::Show(std::string("There was a problem starting your event '") + Engine::RichTextParser::Escape(eventName) + "'");
}

}  // namespace

std::string EventConnector::ServerURL() {
    std::string url = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString("settings.productionBackendURL");
    // Trailing slashes are cut from the configured URL only, because the caller appends a path
    // that starts with one.
    if (url.empty()) return Server::URL();
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void EventConnector::SignalEventDue(const std::string& eventID, const std::string& eventName,
                                    const std::string& destination, const std::vector<std::string>& guests) {
    (void)guests;
    // A dismissed event still has its entry and is refused here too; Update is what removes
    // entries.
    if (eventsDue.contains(eventID)) return;
    // The responders run later, perhaps after this component is gone, so they hold a Ref and test
    // it instead of using this.
    Engine::Ref<EventConnector> self(this);
    NotificationParams params;
    params.WithSuffix(Engine::RichTextParser::Escape(eventName) + LocalString::Get(LocalizedStrings::Notifications_DueToStart).value_or(""))
        .WithResponse1Text(LocalizedStrings::Menu_Begin)
        .WithResponder1([self, eventID, eventName, destination] {
            if (self) self->StartCoroutine(self->AcceptEventHosting(eventID, eventName, destination));
        })
        .WithResponse2Text(LocalizedStrings::Menu_NotYet)
        .WithResponder2([self, eventID] {
            if (self) self->MarkNotificationDismissed(eventID);
        })
        .WithTimeout(static_cast<float>(NotificationTimeout));
    auto notification = SessionUI::Show(params);
    SessionUI::SetHeight(notification, NotificationHeight);
    // The time stored here is the start of both limits that Update applies.
    eventsDue[eventID] = EventDueInfo{eventID, Now_s(), notification};
}

void EventConnector::DeclineEventHosting(const std::string& eventID) { MarkNotificationDismissed(eventID); }

void EventConnector::MarkNotificationDismissed(const std::string& eventID) {
    // Clears the ticket but keeps the entry and its time, so the event still counts as offered. An
    // unknown id is ignored.
    if (auto it = eventsDue.find(eventID); it != eventsDue.end()) it->second.notification.reset();
}

void EventConnector::Update() {
    const double now = Now_s();
    for (auto it = eventsDue.begin(); it != eventsDue.end();) {
        EventDueInfo& info = it->second;
        // Both limits count from the offer. An event offered at 100 s is withdrawn just after 130
        // s and its entry erased just after 160 s; dismissed at 105 s, it is still erased only
        // after 160 s.
        const double elapsed = now - info.timeLastNotified;
        if (info.notification) {
            if (elapsed > NotificationTimeout) {
                SessionUI::Cancel(info.notification);
                // Without this the entry would be cancelled again on each update and never reach
                // the erase below.
                info.notification.reset();
            }
        } else if (elapsed > MinimumNotifyInterval) {
            // erase returns the next entry, so the increment at the end of the loop must be
            // skipped.
            it = eventsDue.erase(it);
            continue;
        }
        ++it;
    }
}

// The strings are taken by value because the coroutine outlives the call that starts it.
Engine::Coroutine EventConnector::AcceptEventHosting(std::string eventID, std::string eventName,
                                                     std::string destination) {
    // Clears the ticket first, so that Update does not later cancel a notification that has been
    // answered.
    MarkNotificationDismissed(eventID);
    SessionConnector::CancelAllPending();
    SessionUI::CloseMenu();

    auto loaded = Engine::WaitWhile(ExperienceLoading);
    co_await loaded;

    if (!ExperienceSession::GetIsHost()) {
        LeaveSession::QuitRemoteSession({});
        // The load that leaving causes may not have begun yet, and the wait below would then end
        // at once; a frame gives it time to start.
        co_await Engine::NextFrame();
        auto left = Engine::WaitWhile(ExperienceLoading);
        co_await left;
        // Reporting someone else's session as ours would send the event's
        // audience there.
        if (!ExperienceSession::GetIsHost()) {
            Engine::Debug::LogError("Event " + eventID + " not started: this client could not host its own session");
            ShowProblem(eventName);
            co_return;
        }
    }

    const auto catalogue = ExperienceCatalogue::Installed();
    // An empty destination, no catalogue or being there already all mean no switch.
    if (!destination.empty() && catalogue && destination != catalogue->CurrentExperienceID()) {
        if (ExperienceCatalogue::IsAvailable(destination)) {
            Engine::Debug::Log("Switching experience to " + destination + " to host event...");
            catalogue->ValidateAndLoad(destination);
            auto switched = Engine::WaitWhile(ExperienceLoading);
            co_await switched;
        } else {
            // An unknown destination does not stop the event: it is hosted in the current
            // experience.
            Engine::Debug::LogError("Event requested unknown destination : " + destination + ". Ignoring");
        }
    }

    // Set before the start is reported, so that spectators who follow the report find the session
    // open to them.
    NetSessions::spectateFlags(NetSessions::AllowSpectate);

    // Read only after all the waits, since leaving or switching may have replaced the session.
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !session->info.m_sessionID) {
        Engine::Debug::LogError("Problem posting session start");
        ShowProblem(eventName);
        co_return;
    }
    // The id is passed as a copy of its bytes, so the report does not depend on the session
    // staying active.
    StartCoroutine(PostEventStarted(eventID, eventName, session->info.m_sessionID->Bytes()));
}

Engine::Coroutine EventConnector::PostEventStarted(std::string eventID, std::string eventName,
                                                   std::array<std::uint8_t, 16> sessionID) {
    // The id comes from the server's message: escaped so that it stays one
    // path segment.
    const std::string url = ServerURL() + "/orbiq/" + ServerUtils::EscapePathParam(eventID) + "/started";
    // The form carries the event id as it came, unlike the path, and the session id as URL-safe
    // Base64 of its 16 bytes.
    const HTTP_Request::Form form = {{"eventID", eventID}, {"sessionID", ServerUtils::ToBase64URL(sessionID)}};
    auto request = Server::POST(url, form, true);
    co_await request->Send();
    if (Server::OK(*request)) {
        SessionUI::Show(std::string("Your event '") + Engine::RichTextParser::Escape(eventName) + "' is now live");
    } else {
        // A failed report is shown and logged, not retried; hosting and the spectate setting stay
        // as they are.
        ShowProblem(eventName);
        Engine::Debug::LogError("Problem posting session start");
    }
}

}  // namespace Zorvik
