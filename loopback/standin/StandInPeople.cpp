/*
 * Simulates the social side of the backend in memory: relations, message threads, read marks,
 * search, featured users and push registrations. Serve routes the actions and ServeLast answers
 * the tagged lists. Changes made through ApplyState and Post raise the version of the accounts
 * concerned and send events naming the path to fetch again; the list tags are built from those
 * versions. Lock() guards the account data, and the Serve methods and private helpers do not take
 * it themselves. Open thread streams have their own mutex.
 */
#include "standin/StandInPeople.h"

#include <algorithm>
#include <chrono>

#include "standin/StandInEvents.h"

namespace ZorvikTest {

namespace {

ScriptedAnswer Unauthorised() { return StandInArea::Message(401, "UNAUTHORIZED"); }

// Wall clock seconds, so "since" and "sent" values do not follow a runtime's simulated time.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string FriendsPath(const std::string& id) { return "/user/" + id + "/friends"; }
std::string RequestsPath(const std::string& id) { return "/user/" + id + "/friends/requested"; }

// A query argument as a count, or the fallback.
int Arg(const RecordedRequest& r, const char* key, int fallback) {
    // The first argument of that name decides. std::stoi reads a leading number, so "12x" gives
    // 12, while "-3" is raised to 0 and "abc" or a number too large for int gives the fallback.
    for (const auto& [k, v] : r.query)
        if (k == key) {
            try {
                return std::max(0, std::stoi(v));
            } catch (const std::exception&) {
                return fallback;
            }
        }
    return fallback;
}

}  // namespace

// Ordering the ids gives both members the same thread name: ("b", "a") and ("a", "b") both give
// "1.a.b".
std::string StandInPeople::ThreadOf(const std::string& a, const std::string& b) {
    return a < b ? "1." + a + "." + b : "1." + b + "." + a;
}

// Doubles as the membership test: for "1.a.b", account "a" gets "b", and an account that is
// neither gets nullopt. A name must split into exactly three parts, so an id that itself holds a
// dot is refused.
std::optional<std::string> StandInPeople::OtherMember(const std::string& thread, const std::string& accountId) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = thread.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(thread.substr(start, dot - start));
    parts.push_back(thread.substr(start));
    if (parts.size() != 3 || parts[0] != "1" || parts[1] == parts[2]) return std::nullopt;
    if (parts[1] == accountId) return parts[2];
    if (parts[2] == accountId) return parts[1];
    return std::nullopt;
}

std::optional<ScriptedAnswer> StandInPeople::Serve(const RecordedRequest& r) {
    const auto s = Segments(r.path);
    if (s.size() == 1 && s[0] == "featured" && r.method == "GET") {
        if (!Caller(r)) return Unauthorised();
        // Featured users have a version counter of their own, raised by SetFeatured; the quotes
        // are part of the tag.
        return Tagged(r, "\"featured-" + std::to_string(m_featuredVersion) + "\"",
                      nlohmann::json{{"users", m_featured}}.dump());
    }
    // This two-segment path has to be matched before the length check below, which would turn it
    // away.
    if (s.size() == 2 && s[0] == "user" && s[1] == "search" && r.method == "GET") return ServeSearch(r);
    if (s.size() < 3 || s[0] != "user") return std::nullopt;
    const std::string& id = s[1];
    if (s.size() == 5 && s[2] == "random" && s[3] == "page" && r.method == "GET") return ServeRandom(r, id, s[4]);
    if (s.size() == 3 && s[2] == "created" && r.method == "GET") {
        if (!Caller(r)) return Unauthorised();
        const auto it = m_created.find(id);
        if (it == m_created.end()) return Message(404, "NOT_FOUND");
        return Json(200, nlohmann::json{{"created", it->second}});
    }
    if (s[2] == "friends") {
        const auto caller = Caller(r);
        // Only PUT is handled here; a GET of the friend lists falls through to nullopt and is
        // answered by ServeLast.
        if (s.size() == 4 && r.method == "PUT") {
            if (!caller || caller->id != id) return Unauthorised();
            return ServePut(r, id, s[3]);
        }
        return std::nullopt;
    }
    if (s.size() == 6 && s[2] == "messages" && s[3] == "send" && s[4] == "thread" && r.method == "POST")
        return ServeSend(r, id, s[5]);
    // The length test is what lets ServeThread read the thread name from the fourth segment
    // without a check of its own.
    if (s.size() >= 5 && s[2] == "thread") return ServeThread(r, s);
    if (s.size() == 4 && s[2] == "push" && r.method == "POST") return ServePush(r, id, s[3]);
    return std::nullopt;
}

std::optional<ScriptedAnswer> StandInPeople::ServeRandom(const RecordedRequest& r, const std::string& id,
                                                         const std::string& page) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    std::int64_t size = 25, number = 0;
    try {
        number = std::stoll(page);
        for (const auto& [k, v] : r.query)
            if (k == "pageSize") size = std::stoll(v);
    } catch (const std::exception&) {
        return Message(400, "BAD_REQUEST");
    }
    // A negative page or a size outside 1 to 100 is refused before the values are used as indexes.
    if (number < 0 || size <= 0 || size > 100) return Message(400, "BAD_REQUEST");
    nlohmann::json list = nlohmann::json::array();
    // Pages count from 0: page 2 of size 25 covers entries 50 to 74. A page past the end gives an
    // empty list, not an error.
    const auto first = static_cast<std::size_t>(number * size);
    for (std::size_t i = first; i < m_randomPool.size() && i < first + static_cast<std::size_t>(size); ++i)
        list.push_back(m_randomPool[i]);
    // A total given to SetRandomPool wins over the real pool size, so the reported count can
    // differ from what the pages hold.
    return Json(200, nlohmann::json{{"num", m_randomNum.value_or(static_cast<std::int64_t>(m_randomPool.size()))},
                                    {"page", std::move(list)}});
}

std::optional<ScriptedAnswer> StandInPeople::ServeSearch(const RecordedRequest& r) {
    const auto caller = Caller(r);
    if (!caller) return Unauthorised();
    // The first argument named "email" or "search" decides the answer; others are passed over, and
    // with neither the request gets 400.
    for (const auto& [k, v] : r.query) {
        if (k == "email") {
            // Stays false for an address no account has and for the caller's own, so the answer
            // does not tell these from an address that is already a friend's.
            bool sent = false;
            for (const auto& [account, address] : m_emails)
                if (address == v && account != caller->id) {
                    const Relation_* rel = Find(caller->id, account);
                    sent = !rel || rel->state != "FRIEND";
                    if (sent) m_relations[{caller->id, account}] = {"REQUESTED", Now()};
                }
            return Json(200, nlohmann::json{{"sent", sent}});
        }
        if (k == "search") {
            nlohmann::json found = nlohmann::json::array();
            // Empty text is ruled out because find would match it in every name. The match is
            // case-sensitive and may lie anywhere in the name.
            for (const auto& [account, name] : m_names)
                if (!v.empty() && name.find(v) != std::string::npos)
                    found.push_back({{"id", account}, {"name", name}});
            return Json(200, nlohmann::json{{"found", std::move(found)}});
        }
    }
    return Message(400, "BAD_REQUEST");
}

void StandInPeople::SetRandomPool(std::vector<nlohmann::json> entries, std::optional<std::int64_t> num) {
    auto lock = Lock();
    m_randomPool = std::move(entries);
    m_randomNum = num;
}

void StandInPeople::SetEmail(const std::string& accountId, const std::string& email) {
    auto lock = Lock();
    m_emails[accountId] = email;
}

void StandInPeople::SetClient(const std::string& accountId, const std::string& clientId) {
    auto lock = Lock();
    m_clients[accountId] = clientId;
    Changed({accountId});
    // The client id appears in the friend entries of whoever holds a relation to this account, so
    // those owners need a new version and an event as well.
    for (const auto& [key, rel] : m_relations)
        if (key.second == accountId) Changed({key.first});
}

void StandInPeople::SetCreated(const std::string& accountId, std::int64_t created) {
    auto lock = Lock();
    m_created[accountId] = created;
}

// Answers the thread, friend and request lists, for which Serve returns nullopt. Each belongs to
// one account, and a caller other than that account gets 401.
std::optional<ScriptedAnswer> StandInPeople::ServeLast(const RecordedRequest& r) {
    const auto s = Segments(r.path);
    if (r.method != "GET" || s.size() < 3 || s[0] != "user") return std::nullopt;
    const std::string& id = s[1];
    const auto caller = Caller(r);
    if (s.size() == 3 && s[2] == "threads") {
        if (!caller || caller->id != id) return Unauthorised();
        return Tagged(r, Tag("t", id), nlohmann::json{{"threads", ThreadsOf(id)}}.dump());
    }
    if (s[2] != "friends") return std::nullopt;
    if (s.size() == 3) {
        if (!caller || caller->id != id) return Unauthorised();
        return Tagged(r, Tag("f", id), nlohmann::json{{"friends", FriendsOf(id)}}.dump());
    }
    if (s.size() == 4 && s[3] == "requested") {
        if (!caller || caller->id != id) return Unauthorised();
        return Tagged(r, Tag("r", id), nlohmann::json{{"requested", RequestsOf(id)}}.dump());
    }
    return std::nullopt;
}

std::optional<ScriptedAnswer> StandInPeople::ServePut(const RecordedRequest& r, const std::string& id,
                                                      const std::string& other) {
    // With exceptions turned off, malformed JSON gives a discarded value, which fails the
    // is_object test and ends in a 400.
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (!body.is_object() || !body.contains("state") || !body["state"].is_string() || other == id)
        return Message(400, "INVALID_STATE");
    if (!ApplyState(id, other, body["state"].get<std::string>())) return Message(400, "INVALID_STATE");
    return Json(200, nlohmann::json::object());
}

// Feeds a row into the same paths as the HTTP requests: "fs" acts like the friends PUT and "sm"
// like sending to the pair's thread. A field that is missing or not a string reads as empty. Rows
// without an id, rows about the account itself and other types are dropped silently, as is a state
// ApplyState refuses.
void StandInPeople::TakeRow(const std::string& accountId, const nlohmann::json& row) {
    const auto text = [&](const char* key) -> std::string {
        return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
    };
    const std::string type = text("type"), other = text("id");
    if (other.empty() || other == accountId) return;
    if (type == "fs") ApplyState(accountId, other, text("state"));
    if (type == "sm") Post(accountId, ThreadOf(accountId, other), text("message"));
}

// Applies a state from the owner's side. Each direction is a record of its own, keyed by owner and
// other, and a friendship is a pair of FRIEND records. Returns false, with nothing changed and no
// event sent, for a state it does not know.
bool StandInPeople::ApplyState(const std::string& owner, const std::string& other, const std::string& state) {
    const auto mine = std::make_pair(owner, other);
    const auto theirs = std::make_pair(other, owner);
    const Relation_* back = Find(other, owner);
    const Relation_* forth = Find(owner, other);
    const std::int64_t now = Now();
    if (state == "REQUESTED") {
        // Asking an existing friend again succeeds but changes nothing, so it returns before
        // Changed and no version rises.
        if (forth && forth->state == "FRIEND") return true;
        // Crossing requests make a friendship: if b has asked a and a now asks b, both records
        // become FRIEND with the same time.
        if (back && back->state == "REQUESTED") {
            m_relations[mine] = {"FRIEND", now};
            m_relations[theirs] = {"FRIEND", now};
        } else {
            m_relations[mine] = {"REQUESTED", now};
        }
    } else if (state == "IGNORED" || state == "BLOCKED") {
        // A block also ends the friendship on the other side, while IGNORED leaves the other's
        // record alone.
        if (state == "BLOCKED" && back && back->state == "FRIEND") m_relations.erase(theirs);
        m_relations[mine] = {state, now};
    } else if (state == "UNKNOWN") {
        // Ending a mutual friendship removes both records; otherwise only the owner's goes, so a
        // block set by the other side stays. Both pointers are read before the erases, which end
        // the records they point to.
        if (forth && forth->state == "FRIEND" && back && back->state == "FRIEND") m_relations.erase(theirs);
        m_relations.erase(mine);
    } else {
        return false;
    }
    // Either side's lists may show the pair, so both accounts get a new version and events.
    Changed({owner, other});
    return true;
}

std::optional<ScriptedAnswer> StandInPeople::ServeSend(const RecordedRequest& r, const std::string& id,
                                                       const std::string& thread) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    // Refuses both a malformed thread name and one the caller is not part of, since OtherMember
    // returns nullopt for either.
    if (!OtherMember(thread, id)) return Message(403, "FORBIDDEN");
    Post(id, thread, r.body);
    return Json(200, nlohmann::json::object());
}

// Stores a message and tells both members. It does nothing if the sender is not in the thread.
// Lock() is not taken here, so AddMessage takes it first.
void StandInPeople::Post(const std::string& from, const std::string& thread, const std::string& text) {
    const auto to = OtherMember(thread, from);
    if (!to) return;
    // One counter numbers the messages of all threads, so ids rise within a thread but may skip
    // values there. The read and clear marks are compared with these ids.
    const ThreadMessage message{m_nextMessage++, from, text, Now()};
    m_threads[thread].push_back(message);
    // The sender has read what it wrote.
    m_marks[{thread, from}].lastRead = message.id;
    const nlohmann::json add = {
        {"type", "add"},
        {"message", {{"id", message.id}, {"from", message.from}, {"text", message.text}, {"sent", message.sent}}}};
    for (const std::string& member : {from, *to}) PushThreadEvent(member, thread, add.dump());
    auto& events = backend().Area<StandInEvents>();
    // The receiver's own record about the sender counts here. A block holds back only the
    // "message" event; the message is still stored, and the thread event and the "update" still go
    // to both.
    const Relation_* block = Find(*to, from);
    if (!block || block->state != "BLOCKED")
        events.Send(*to, {{"type", "message"}, {"sender", from}, {"thread", thread}});
    for (const std::string& member : {from, *to}) {
        // The version rises before the event goes out, so a fetch that the event sets off finds
        // the new tag.
        ++m_versions[member];
        events.Send(member, {{"type", "update"}, {"path", "/user/" + member + "/threads"}});
    }
}

void StandInPeople::AddMessage(const std::string& from, const std::string& thread, const std::string& text) {
    auto lock = Lock();
    Post(from, thread, text);
}

nlohmann::json StandInPeople::ThreadsOf(const std::string& id) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [thread, messages] : m_threads) {
        const auto other = OtherMember(thread, id);
        if (!other || messages.empty()) continue;
        nlohmann::json data = nlohmann::json::object();
        // Each member's entry pairs its read mark with the last message from the other. With
        // message 1 from a, 2 from b and 3 from a, a's entry has otherLastMessageID 2 and b's has
        // 3. The field is left out while the other has written nothing.
        for (const std::string& member : {id, *other}) {
            std::int64_t otherLast = 0;
            for (const ThreadMessage& m : messages)
                if (m.from != member) otherLast = m.id;
            const auto marks = m_marks.find({thread, member});
            nlohmann::json entry = {{"lastReadID", marks == m_marks.end() ? 0 : marks->second.lastRead}};
            if (otherLast > 0) entry["otherLastMessageID"] = otherLast;
            data[member] = std::move(entry);
        }
        list.push_back({{"id", thread},
                        {"lastMessageID", messages.back().id},
                        {"numMessages", static_cast<std::int64_t>(messages.size())},
                        {"data", std::move(data)}});
    }
    return list;
}

std::optional<ScriptedAnswer> StandInPeople::ServeThread(const RecordedRequest& r, const std::vector<std::string>& s) {
    const std::string& id = s[1];
    const std::string& thread = s[3];
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    // Checked once for all thread requests; the unchecked dereference of OtherMember in the
    // "writing" branch relies on it.
    if (!OtherMember(thread, id)) return Message(403, "FORBIDDEN");
    if (s.size() == 5 && s[4] == "messages" && r.method == "GET") return ServeMessages(r, id, thread);
    if (s.size() == 6 && s[4] == "messages" && s[5] == "before" && r.method == "GET") return ServeMessages(r, id, thread);
    if (s.size() == 5 && s[4] == "data" && r.method == "PUT") {
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (!body.is_object()) return Message(400, "BAD_REQUEST");
        Marks& marks = m_marks[{thread, id}];
        // Marks only move forward: with lastRead at 7, a late request carrying 5 leaves it at 7.
        // The same holds for clearTo, and a field that is missing or not an integer is ignored.
        if (body.contains("lastReadID") && body["lastReadID"].is_number_integer())
            marks.lastRead = std::max(marks.lastRead, body["lastReadID"].get<std::int64_t>());
        if (body.contains("clearTo") && body["clearTo"].is_number_integer())
            marks.clearTo = std::max(marks.clearTo, body["clearTo"].get<std::int64_t>());
        ++m_versions[id];
        backend().Area<StandInEvents>().Send(id, {{"type", "update"}, {"path", "/user/" + id + "/threads"}});
        return Json(200, nlohmann::json::object());
    }
    if (s.size() == 5 && s[4] == "writing" && r.method == "POST") {
        const auto form = ParseForm(r.body);
        const auto writing = form.find("writing");
        if (writing == form.end() || writing->second != "true") return Message(400, "BAD_REQUEST");
        // Goes to the other member's open streams only and is stored nowhere, so a member without
        // a stream never learns of it.
        PushThreadEvent(*OtherMember(thread, id), thread, nlohmann::json{{"type", "writing"}, {"accountID", id}}.dump());
        return Json(200, nlohmann::json::object());
    }
    if (s.size() == 5 && s[4] == "events" && r.method == "GET") {
        auto stream = std::make_shared<AnswerStream>();
        // Pushed before the stream is listed, so the greeting comes ahead of any thread event.
        stream->Push("data: {\"type\":\"hello\"}\n\n");
        {
            // Finished streams are swept out whenever a new one opens; until then the other
            // methods skip them.
            std::lock_guard lock(m_streamMutex);
            std::erase_if(m_threadStreams, [](const auto& e) { return e.second->finished(); });
            m_threadStreams.push_back({{id, thread}, stream});
        }
        ScriptedAnswer a;
        a.status = 200;
        a.contentType = "text/event-stream";
        a.headers.emplace_back("Cache-Control", "no-cache");
        // The answer and m_threadStreams share the stream, which is how later pushes reach this
        // connection.
        a.stream = std::move(stream);
        return a;
    }
    return std::nullopt;
}

// Takes only m_streamMutex, so it can run with Lock() held, as under AddMessage; code needing both
// must take Lock() first. The data has to be a single line, because a blank line ends an event in
// the stream format. Returns how many open streams got it, 0 if there were none.
std::size_t StandInPeople::PushThreadEvent(const std::string& accountId, const std::string& thread,
                                           const std::string& data) {
    std::lock_guard lock(m_streamMutex);
    std::size_t reached = 0;
    for (const auto& [key, stream] : m_threadStreams) {
        if (key.first != accountId || key.second != thread || stream->finished()) continue;
        stream->Push("data: " + data + "\n\n");
        ++reached;
    }
    return reached;
}

// Sends the data as given and leaves the stored messages, marks and versions untouched.
std::size_t StandInPeople::SendThreadEvent(const std::string& accountId, const std::string& thread,
                                           const std::string& data) {
    return PushThreadEvent(accountId, thread, data);
}

std::size_t StandInPeople::OpenThreadStreams(const std::string& accountId, const std::string& thread) const {
    std::lock_guard lock(m_streamMutex);
    std::size_t open = 0;
    for (const auto& [key, stream] : m_threadStreams)
        if (key.first == accountId && key.second == thread && !stream->finished()) ++open;
    return open;
}

// The pair is the last read id, then the clear point; both are 0 for an account without marks in
// the thread.
std::pair<std::int64_t, std::int64_t> StandInPeople::ReadState(const std::string& accountId,
                                                               const std::string& thread) const {
    auto lock = Lock();
    const auto it = m_marks.find({thread, accountId});
    if (it == m_marks.end()) return {0, 0};
    return {it->second.lastRead, it->second.clearTo};
}

std::optional<ScriptedAnswer> StandInPeople::ServePush(const RecordedRequest& r, const std::string& id,
                                                       const std::string& verb) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    const auto form = ParseForm(r.body);
    // A missing field reads as empty, so the register check refuses absent and empty values alike,
    // while deviceID may be left out.
    const auto field = [&](const char* key) {
        const auto it = form.find(key);
        return it == form.end() ? std::string() : it->second;
    };
    if (verb == "register") {
        if (field("provider").empty() || field("uid").empty()) return Message(400, "BAD_REQUEST");
        m_push.push_back({id, field("provider"), field("uid"), field("deviceID")});
        return Json(200, nlohmann::json::object());
    }
    if (verb == "unregister") {
        const PushRegistration gone{id, field("provider"), field("uid"), {}};
        // The device id is not compared, and one call removes at most one registration, the first
        // that matches.
        const auto held = std::find_if(m_push.begin(), m_push.end(), [&](const PushRegistration& p) {
            return p.account == gone.account && p.provider == gone.provider && p.uid == gone.uid;
        });
        // Recorded whether or not a registration was held, so PushWithdrawals lists each
        // authorised unregister request.
        m_withdrawn.push_back(gone);
        if (held != m_push.end()) m_push.erase(held);
        return Json(200, nlohmann::json::object());
    }
    return std::nullopt;
}

std::vector<StandInPeople::PushRegistration> StandInPeople::PushRegistrations() const {
    auto lock = Lock();
    return m_push;
}

std::vector<StandInPeople::PushRegistration> StandInPeople::PushWithdrawals() const {
    auto lock = Lock();
    return m_withdrawn;
}

std::optional<ScriptedAnswer> StandInPeople::ServeMessages(const RecordedRequest& r, const std::string& id,
                                                           const std::string& thread) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    if (!OtherMember(thread, id)) return Message(403, "FORBIDDEN");
    const int page = Arg(r, "page", 0), size = Arg(r, "pageSize", 20);
    // Both paths share this method: the plain one pages through the thread, and the "before" one
    // returns the newest messages older than a given id.
    const bool before = r.path.find("/messages/before") != std::string::npos;
    const std::int64_t limit = before ? Arg(r, "before", 0) : 0;
    const auto marks = m_marks.find({thread, id});
    const std::int64_t clearTo = marks == m_marks.end() ? 0 : marks->second.clearTo;
    // Newest first, after the clear point (and older than `before`).
    std::vector<const ThreadMessage*> shown;
    // Walks from the newest message back. With ids 1 to 5, a clear point of 1 and before=4, it
    // keeps 3 and 2. The pointers refer to the stored messages, so the thread must not change
    // until the answer is built.
    if (auto it = m_threads.find(thread); it != m_threads.end())
        for (auto m = it->second.rbegin(); m != it->second.rend(); ++m)
            if (m->id > clearTo && (!before || m->id < limit)) shown.push_back(&*m);
    nlohmann::json messages = nlohmann::json::array();
    // Page 1 of size 20 skips the 20 newest. In "before" mode the page is ignored, since the id
    // already sets the starting point.
    const std::size_t skip = before ? 0 : static_cast<std::size_t>(page) * static_cast<std::size_t>(size);
    for (std::size_t i = skip; i < shown.size() && i < skip + static_cast<std::size_t>(size); ++i) {
        const ThreadMessage& m = *shown[i];
        messages.push_back({{"id", m.id}, {"from", m.from}, {"text", m.text}, {"sent", m.sent}});
    }
    nlohmann::json data = nlohmann::json::object();
    // Only the caller's own clear point is reported, and only once one has been set.
    if (clearTo > 0) data[id] = {{"clearTo", clearTo}};
    return Json(200, {{"messages", messages}, {"data", data}});
}

// The pointer leads into m_relations, so it holds only until that record is erased; null means the
// owner has no record of the other.
const StandInPeople::Relation_* StandInPeople::Find(const std::string& owner, const std::string& other) const {
    auto it = m_relations.find({owner, other});
    return it == m_relations.end() ? nullptr : &it->second;
}

// Lists each record the account owns, whatever its state, so requested, ignored and blocked
// accounts appear beside friends. Name and client id are left out while unknown.
nlohmann::json StandInPeople::FriendsOf(const std::string& id) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, rel] : m_relations) {
        if (key.first != id) continue;
        nlohmann::json entry = {{"id", key.second}, {"state", rel.state}, {"since", rel.since},
                                {"online", m_online.count(key.second) > 0}};
        if (auto n = m_names.find(key.second); n != m_names.end()) entry["name"] = n->second;
        if (auto c = m_clients.find(key.second); c != m_clients.end()) entry["clientID"] = c->second;
        list.push_back(std::move(entry));
    }
    return list;
}

// Looks at relations from the other end: records that others own about this account and that are
// still REQUESTED.
nlohmann::json StandInPeople::RequestsOf(const std::string& id) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, rel] : m_relations) {
        if (key.second != id || rel.state != "REQUESTED") continue;
        const Relation_* answer = Find(id, key.first);
        // A request disappears once this account has made the sender a friend or blocked them; an
        // IGNORED record does not hide it.
        if (answer && (answer->state == "FRIEND" || answer->state == "BLOCKED")) continue;
        nlohmann::json entry = {{"id", key.first}, {"since", rel.since}};
        if (auto n = m_names.find(key.first); n != m_names.end()) entry["name"] = n->second;
        list.push_back(std::move(entry));
    }
    return list;
}

// The kind letter keeps an account's lists apart while they share one version: kind "f" for "ada"
// at version 3 gives "fada-3" in quotes. An account with no version yet counts as 0.
std::string StandInPeople::Tag(const std::string& kind, const std::string& id) const {
    auto it = m_versions.find(id);
    return "\"" + kind + id + "-" + std::to_string(it == m_versions.end() ? 0 : it->second) + "\"";
}

// Call it after the relation is updated and with Lock() held where the caller is a public method:
// it raises each account's version, then announces both of its relation lists.
void StandInPeople::Changed(const std::vector<std::string>& accounts) {
    auto& events = backend().Area<StandInEvents>();
    for (const std::string& a : accounts) {
        ++m_versions[a];
        events.Send(a, {{"type", "update"}, {"path", FriendsPath(a)}});
        events.Send(a, {{"type", "update"}, {"path", RequestsPath(a)}});
    }
}

void StandInPeople::SetName(const std::string& accountId, const std::string& name) {
    auto lock = Lock();
    m_names[accountId] = name;
    // A name can show up in anyone's lists, so every stored version rises; no event is sent.
    for (auto& [a, v] : m_versions) ++v;
}

void StandInPeople::SetOnline(const std::string& accountId, bool online) {
    auto lock = Lock();
    if (online)
        m_online.insert(accountId);
    else
        m_online.erase(accountId);
    // The online flag appears in the entries of those who hold a relation to this account, so they
    // are the ones told, not the account itself.
    std::vector<std::string> owners;
    for (const auto& [key, rel] : m_relations)
        if (key.second == accountId) owners.push_back(key.first);
    Changed(owners);
}

void StandInPeople::SetRelation(const std::string& owner, const std::string& other, std::optional<std::string> state,
                                std::int64_t since) {
    // Writes one direction only, with none of the rules of ApplyState: setting up a friendship
    // takes two calls. No state removes the record, and both accounts are told in either case.
    auto lock = Lock();
    if (state)
        m_relations[{owner, other}] = {std::move(*state), since};
    else
        m_relations.erase({owner, other});
    Changed({owner, other});
}

// Returns a copy of the state, since the pointer from Find must not be used once the lock is gone.
std::optional<std::string> StandInPeople::Relation(const std::string& owner, const std::string& other) const {
    auto lock = Lock();
    const Relation_* r = Find(owner, other);
    if (!r) return std::nullopt;
    return r->state;
}

void StandInPeople::SetFeatured(std::vector<nlohmann::json> users) {
    auto lock = Lock();
    m_featured = std::move(users);
    // Gives the list a new tag; no event goes out.
    ++m_featuredVersion;
}

// Returns a copy in the order posted, and an empty list for a thread nobody has written to.
std::vector<StandInPeople::ThreadMessage> StandInPeople::Messages(const std::string& thread) const {
    auto lock = Lock();
    auto it = m_threads.find(thread);
    return it == m_threads.end() ? std::vector<ThreadMessage>{} : it->second;
}

}  // namespace ZorvikTest
