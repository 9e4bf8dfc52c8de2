#include "standin/StandInPeople.h"

#include <algorithm>
#include <chrono>

#include "standin/StandInEvents.h"

namespace ZorvikTest {

namespace {

ScriptedAnswer Unauthorised() { return StandInArea::Message(401, "UNAUTHORIZED"); }

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string FriendsPath(const std::string& id) { return "/user/" + id + "/friends"; }
std::string RequestsPath(const std::string& id) { return "/user/" + id + "/friends/requested"; }

// A query argument as a count, or the fallback.
int Arg(const RecordedRequest& r, const char* key, int fallback) {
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

std::string StandInPeople::ThreadOf(const std::string& a, const std::string& b) {
    return a < b ? "1." + a + "." + b : "1." + b + "." + a;
}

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
        return Tagged(r, "\"featured-" + std::to_string(m_featuredVersion) + "\"",
                      nlohmann::json{{"users", m_featured}}.dump());
    }
    if (s.size() < 3 || s[0] != "user") return std::nullopt;
    const std::string& id = s[1];
    if (s[2] == "friends") {
        const auto caller = Caller(r);
        if (s.size() == 4 && r.method == "PUT") {
            if (!caller || caller->id != id) return Unauthorised();
            return ServePut(r, id, s[3]);
        }
        return std::nullopt;
    }
    if (s.size() == 6 && s[2] == "messages" && s[3] == "send" && s[4] == "thread" && r.method == "POST")
        return ServeSend(r, id, s[5]);
    if (s.size() == 5 && s[2] == "thread" && s[4] == "messages" && r.method == "GET") return ServeMessages(r, id, s[3]);
    return std::nullopt;
}

std::optional<ScriptedAnswer> StandInPeople::ServeLast(const RecordedRequest& r) {
    const auto s = Segments(r.path);
    if (r.method != "GET" || s.size() < 3 || s[0] != "user" || s[2] != "friends") return std::nullopt;
    const std::string& id = s[1];
    const auto caller = Caller(r);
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
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (!body.is_object() || !body.contains("state") || !body["state"].is_string() || other == id)
        return Message(400, "INVALID_STATE");
    if (!ApplyState(id, other, body["state"].get<std::string>())) return Message(400, "INVALID_STATE");
    return Json(200, nlohmann::json::object());
}

void StandInPeople::TakeRow(const std::string& accountId, const nlohmann::json& row) {
    const auto text = [&](const char* key) -> std::string {
        return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
    };
    const std::string type = text("type"), other = text("id");
    if (other.empty() || other == accountId) return;
    if (type == "fs") ApplyState(accountId, other, text("state"));
    if (type == "sm") Post(accountId, ThreadOf(accountId, other), text("message"));
}

bool StandInPeople::ApplyState(const std::string& owner, const std::string& other, const std::string& state) {
    const auto mine = std::make_pair(owner, other);
    const auto theirs = std::make_pair(other, owner);
    const Relation_* back = Find(other, owner);
    const Relation_* forth = Find(owner, other);
    const std::int64_t now = Now();
    if (state == "REQUESTED") {
        if (forth && forth->state == "FRIEND") return true;
        if (back && back->state == "REQUESTED") {
            m_relations[mine] = {"FRIEND", now};
            m_relations[theirs] = {"FRIEND", now};
        } else {
            m_relations[mine] = {"REQUESTED", now};
        }
    } else if (state == "IGNORED" || state == "BLOCKED") {
        if (state == "BLOCKED" && back && back->state == "FRIEND") m_relations.erase(theirs);
        m_relations[mine] = {state, now};
    } else if (state == "UNKNOWN") {
        if (forth && forth->state == "FRIEND" && back && back->state == "FRIEND") m_relations.erase(theirs);
        m_relations.erase(mine);
    } else {
        return false;
    }
    Changed({owner, other});
    return true;
}

std::optional<ScriptedAnswer> StandInPeople::ServeSend(const RecordedRequest& r, const std::string& id,
                                                       const std::string& thread) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    if (!OtherMember(thread, id)) return Message(403, "FORBIDDEN");
    Post(id, thread, r.body);
    return Json(200, nlohmann::json::object());
}

void StandInPeople::Post(const std::string& from, const std::string& thread, const std::string& text) {
    const auto to = OtherMember(thread, from);
    if (!to) return;
    m_threads[thread].push_back({m_nextMessage++, from, text, Now()});
    const Relation_* block = Find(*to, from);
    if (block && block->state == "BLOCKED") return;
    backend().Area<StandInEvents>().Send(*to, {{"type", "message"}, {"sender", from}, {"thread", thread}});
}

std::optional<ScriptedAnswer> StandInPeople::ServeMessages(const RecordedRequest& r, const std::string& id,
                                                           const std::string& thread) {
    const auto caller = Caller(r);
    if (!caller || caller->id != id) return Unauthorised();
    if (!OtherMember(thread, id)) return Message(403, "FORBIDDEN");
    const int page = Arg(r, "page", 0), size = Arg(r, "pageSize", 20);
    nlohmann::json messages = nlohmann::json::array();
    if (auto it = m_threads.find(thread); it != m_threads.end()) {
        const auto& all = it->second;
        const std::size_t skip = static_cast<std::size_t>(page) * static_cast<std::size_t>(size);
        for (std::size_t i = skip; i < all.size() && i < skip + static_cast<std::size_t>(size); ++i) {
            const ThreadMessage& m = all[all.size() - 1 - i];
            messages.push_back({{"id", m.id}, {"from", m.from}, {"text", m.text}, {"sent", m.sent}});
        }
    }
    return Json(200, {{"messages", messages}});
}

const StandInPeople::Relation_* StandInPeople::Find(const std::string& owner, const std::string& other) const {
    auto it = m_relations.find({owner, other});
    return it == m_relations.end() ? nullptr : &it->second;
}

nlohmann::json StandInPeople::FriendsOf(const std::string& id) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, rel] : m_relations) {
        if (key.first != id) continue;
        nlohmann::json entry = {{"id", key.second}, {"state", rel.state}, {"since", rel.since},
                                {"online", m_online.count(key.second) > 0}};
        if (auto n = m_names.find(key.second); n != m_names.end()) entry["name"] = n->second;
        list.push_back(std::move(entry));
    }
    return list;
}

nlohmann::json StandInPeople::RequestsOf(const std::string& id) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, rel] : m_relations) {
        if (key.second != id || rel.state != "REQUESTED") continue;
        const Relation_* answer = Find(id, key.first);
        if (answer && (answer->state == "FRIEND" || answer->state == "BLOCKED")) continue;
        nlohmann::json entry = {{"id", key.first}, {"since", rel.since}};
        if (auto n = m_names.find(key.first); n != m_names.end()) entry["name"] = n->second;
        list.push_back(std::move(entry));
    }
    return list;
}

std::string StandInPeople::Tag(const std::string& kind, const std::string& id) const {
    auto it = m_versions.find(id);
    return "\"" + kind + id + "-" + std::to_string(it == m_versions.end() ? 0 : it->second) + "\"";
}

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
    for (auto& [a, v] : m_versions) ++v;
}

void StandInPeople::SetOnline(const std::string& accountId, bool online) {
    auto lock = Lock();
    if (online)
        m_online.insert(accountId);
    else
        m_online.erase(accountId);
    std::vector<std::string> owners;
    for (const auto& [key, rel] : m_relations)
        if (key.second == accountId) owners.push_back(key.first);
    Changed(owners);
}

void StandInPeople::SetRelation(const std::string& owner, const std::string& other, std::optional<std::string> state,
                                std::int64_t since) {
    auto lock = Lock();
    if (state)
        m_relations[{owner, other}] = {std::move(*state), since};
    else
        m_relations.erase({owner, other});
    Changed({owner, other});
}

std::optional<std::string> StandInPeople::Relation(const std::string& owner, const std::string& other) const {
    auto lock = Lock();
    const Relation_* r = Find(owner, other);
    if (!r) return std::nullopt;
    return r->state;
}

void StandInPeople::SetFeatured(std::vector<nlohmann::json> users) {
    auto lock = Lock();
    m_featured = std::move(users);
    ++m_featuredVersion;
}

std::vector<StandInPeople::ThreadMessage> StandInPeople::Messages(const std::string& thread) const {
    auto lock = Lock();
    auto it = m_threads.find(thread);
    return it == m_threads.end() ? std::vector<ThreadMessage>{} : it->second;
}

}  // namespace ZorvikTest
