#pragma once
// The stand-in's people: relations between accounts, the three documents
// built from them, featured people and one-to-one message threads.
//
//   PUT  /user/<id>/friends/<other>   authorised as <id>; {"state": NAME} with
//                                     NAME one of REQUESTED, IGNORED, BLOCKED,
//                                     UNKNOWN: 200 {}; another name, or <other>
//                                     the caller itself: 400 "INVALID_STATE"
//   GET  /user/<id>/friends           authorised as <id>: {"friends": [...]}
//   GET  /user/<id>/friends/requested authorised as <id>: {"requested": [...]}
//   GET  /featured                    authorised: {"users": [...]}
//   POST /user/<id>/messages/send/thread/<thread>
//                                     authorised as <id>, a member of the
//                                     thread "1.<a>.<b>"; the body is the text:
//                                     200 {}, and the other member's event
//                                     stream gets {"type": "message", ...}
//   GET  /user/<id>/thread/<thread>/messages/?page=P&pageSize=N
//                                     authorised as <id>, a member: {"messages":
//                                     [{"id", "from", "text", "sent"}], "data":
//                                     {<id>: {"clearTo"}}}, newest first, only
//                                     messages after the caller's clearTo
//   GET  /user/<id>/thread/<thread>/messages/before?before=B&pageSize=N
//                                     the same for the messages older than B
//   PUT  /user/<id>/thread/<thread>/data  {"lastReadID", "clearTo"}: the
//                                     caller's read marker and clear point
//   POST /user/<id>/thread/<thread>/writing  form writing=true: the other
//                                     member's thread stream gets
//                                     {"type": "writing", "accountID": <id>}
//   GET  /user/<id>/thread/<thread>/events  the caller's stream of the thread
//                                     (server-sent events, "hello" first);
//                                     each message posted goes to both members'
//                                     streams as {"type": "add", "message"}
//   GET  /user/<id>/threads           authorised as <id>: {"threads": [{"id",
//                                     "lastMessageID", "numMessages", "data":
//                                     {<member>: {"lastReadID",
//                                     "otherLastMessageID"}}}]}
//   POST /user/<id>/push/register/    form provider, uid, deviceID: 200 {}
//   POST /user/<id>/push/unregister/  form provider, uid: 200 {}, the
//                                     registration withdrawn
// The documents carry entity tags. Asking for friendship of an account that
// asked first makes both friends; ending a friendship or a block removes the
// relation; blocking a friend ends the friendship. Every change pushes
// {"type": "update", "path": ...} on both accounts' event streams for each
// document of theirs it changed. The account sync's "fs" and "sm" rows
// change relations and send messages as these requests do (TakeRow).
// Times are the stand-in's wall clock in Unix seconds.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/StandInArea.h"

namespace ZorvikTest {

class StandInPeople : public StandInArea {
public:
    explicit StandInPeople(BackendStandIn& backend) : StandInArea(backend) {}
    std::optional<ScriptedAnswer> Serve(const RecordedRequest& request) override;
    // The two documents of relations, unless the stand-in holds one set by a test.
    std::optional<ScriptedAnswer> ServeLast(const RecordedRequest& request) override;

    // A queued row of an account's profile updates ("fs" or "sm"), lock held.
    void TakeRow(const std::string& accountId, const nlohmann::json& row);

    struct ThreadMessage {
        std::int64_t id = 0;
        std::string from;
        std::string text;
        std::int64_t sent = 0;
    };

    // Test accessors (they take the stand-in's lock).
    // The display name the documents give the account.
    void SetName(const std::string& accountId, const std::string& name);
    // The documents' "online" of the account.
    void SetOnline(const std::string& accountId, bool online);
    // Sets (or with none removes) how `owner` stands with `other`, as an
    // entry of owner's friends document would say it, with its "since".
    void SetRelation(const std::string& owner, const std::string& other, std::optional<std::string> state,
                     std::int64_t since);
    // The state of other in owner's friends document; none when not listed.
    std::optional<std::string> Relation(const std::string& owner, const std::string& other) const;
    void SetFeatured(std::vector<nlohmann::json> users);
    // The thread's messages, oldest first.
    std::vector<ThreadMessage> Messages(const std::string& thread) const;
    // The thread of two accounts: "1." and both ids in order.
    static std::string ThreadOf(const std::string& a, const std::string& b);
    // Adds a message as `from` had sent it (events included).
    void AddMessage(const std::string& from, const std::string& thread, const std::string& text);
    // Pushes an event as it stands to the account's open streams of the thread.
    std::size_t SendThreadEvent(const std::string& accountId, const std::string& thread, const std::string& data);
    std::size_t OpenThreadStreams(const std::string& accountId, const std::string& thread) const;
    // The member's read marker and clear point of a thread.
    std::pair<std::int64_t, std::int64_t> ReadState(const std::string& accountId, const std::string& thread) const;
    struct PushRegistration {
        std::string account, provider, uid, deviceID;
    };
    std::vector<PushRegistration> PushRegistrations() const;
    // Registrations withdrawn, in order.
    std::vector<PushRegistration> PushWithdrawals() const;

    // Random matching: the entries every "/user/<id>/random/page/<n>" pages
    // through (the caller's own entry included, as the backend gives it) and
    // the "num" of page 0 (the pool's size unless set).
    void SetRandomPool(std::vector<nlohmann::json> entries, std::optional<std::int64_t> num = std::nullopt);
    // People search: "/user/search?search=" finds accounts whose name
    // contains the text; "?email=" answers "sent" for a known address.
    void SetEmail(const std::string& accountId, const std::string& email);
    // The client id (unpadded base64url) friends documents list for the account.
    void SetClient(const std::string& accountId, const std::string& clientId);
    // "/user/<id>/created": the account's creation time (Unix seconds).
    void SetCreated(const std::string& accountId, std::int64_t created);

private:
    struct Relation_ {
        std::string state;
        std::int64_t since = 0;
    };
    // Lock held from here on.
    std::optional<ScriptedAnswer> ServePut(const RecordedRequest& r, const std::string& id, const std::string& other);
    std::optional<ScriptedAnswer> ServeSend(const RecordedRequest& r, const std::string& id, const std::string& thread);
    std::optional<ScriptedAnswer> ServeMessages(const RecordedRequest& r, const std::string& id,
                                                const std::string& thread);
    std::optional<ScriptedAnswer> ServeThread(const RecordedRequest& r, const std::vector<std::string>& s);
    std::optional<ScriptedAnswer> ServeRandom(const RecordedRequest& r, const std::string& id, const std::string& page);
    std::optional<ScriptedAnswer> ServeSearch(const RecordedRequest& r);
    std::optional<ScriptedAnswer> ServePush(const RecordedRequest& r, const std::string& id, const std::string& verb);
    nlohmann::json ThreadsOf(const std::string& id) const;
    std::size_t PushThreadEvent(const std::string& accountId, const std::string& thread, const std::string& data);
    // Applies a state the owner set; false for a name it does not take.
    bool ApplyState(const std::string& owner, const std::string& other, const std::string& state);
    void Post(const std::string& from, const std::string& thread, const std::string& text);
    // The other member of a one-to-one thread of the account; none when the account is not in it.
    static std::optional<std::string> OtherMember(const std::string& thread, const std::string& accountId);
    nlohmann::json FriendsOf(const std::string& id) const;
    nlohmann::json RequestsOf(const std::string& id) const;
    // The documents of both accounts may have changed: new tags, and events.
    void Changed(const std::vector<std::string>& accounts);
    std::string Tag(const std::string& kind, const std::string& id) const;
    const Relation_* Find(const std::string& owner, const std::string& other) const;

    std::map<std::pair<std::string, std::string>, Relation_> m_relations;  // (owner, other)
    std::map<std::string, std::string> m_names;
    std::set<std::string> m_online;
    std::vector<nlohmann::json> m_featured;
    std::map<std::string, std::vector<ThreadMessage>> m_threads;
    std::map<std::string, std::uint64_t> m_versions;  // per account
    std::uint64_t m_featuredVersion = 0;
    std::int64_t m_nextMessage = 1;
    struct Marks {
        std::int64_t lastRead = 0, clearTo = 0;
    };
    std::map<std::pair<std::string, std::string>, Marks> m_marks;  // (thread, member)
    std::vector<PushRegistration> m_push, m_withdrawn;
    std::vector<nlohmann::json> m_randomPool;
    std::optional<std::int64_t> m_randomNum;
    std::map<std::string, std::string> m_emails;  // account -> address
    std::map<std::string, std::int64_t> m_created;
    std::map<std::string, std::string> m_clients;  // account -> client id
    // Open thread streams: (member, thread), under m_streamMutex (they are
    // written from outside the lock too).
    mutable std::mutex m_streamMutex;
    std::vector<std::pair<std::pair<std::string, std::string>, std::shared_ptr<AnswerStream>>> m_threadStreams;
};

}  // namespace ZorvikTest
