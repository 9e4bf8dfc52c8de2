/*
 * Keeps a list of e-mail sign-in requests and the status each one reports. A POST appends a record
 * under a random id, the status GET looks it up by that id, and the follow link or a test's call
 * to Follow replaces its status. No mail is sent: the link is printed to standard output. Serve
 * uses the list without taking Lock() itself, unlike Mails and Follow.
 */
#include "standin/StandInOnboarding.h"

#include <iostream>

namespace ZorvikTest {

namespace {
std::optional<std::string> QueryValue(const RecordedRequest& r, const std::string& key) {
    for (const auto& [k, v] : r.query)
        if (k == key) return v;
    return std::nullopt;
}
}  // namespace

std::optional<ScriptedAnswer> StandInOnboarding::Serve(const RecordedRequest& r) {
    const auto seg = Segments(r.path);
    // Needs no caller: the request id alone selects the record. Without a "request" argument
    // nothing matches and the answer is 404.
    if (r.method == "GET" && r.path == "/onboard/email/follow") {
        const auto id = QueryValue(r, "request");
        for (auto& mail : m_mails)
            if (id && mail.request == *id) {
                mail.status = {{"status", "verified"}};
                return Json(200, nlohmann::json::object());
            }
        return Message(404, "NOT_FOUND");
    }
    if (seg.size() < 4 || seg[0] != "user" || seg[2] != "onboard" || seg[3] != "email") return std::nullopt;
    const auto caller = Caller(r);
    if (!caller || caller->id != seg[1]) return Message(401, "UNAUTHORIZED");
    if (seg.size() == 4 && r.method == "POST") {
        const auto form = ParseForm(r.body);
        const auto email = form.find("email");
        if (email == form.end() || email->second.find('@') == std::string::npos) return Message(400, "BAD_REQUEST");
        // The remaining fields take their defaults, so a new request starts as "pending" with no
        // status queries counted.
        MailRequest mail{seg[1], email->second, RandomHex(24)};
        // What the mail would carry: the link that follows the request.
        std::cout << "Mail to " << mail.email << ": /onboard/email/follow?request=" << mail.request << std::endl;
        m_mails.push_back(mail);
        return Json(200, {{"request", mail.request}});
    }
    if (seg.size() == 5 && seg[4] == "status" && r.method == "GET") {
        const auto id = QueryValue(r, "request");
        // The account has to match too, so the id of another account's request gets the same 404
        // as an unknown one.
        for (auto& mail : m_mails)
            if (id && mail.request == *id && mail.accountId == seg[1]) {
                ++mail.statusQueries;
                return Json(200, mail.status);
            }
        return Message(404, "NOT_FOUND");
    }
    return std::nullopt;
}

std::vector<StandInOnboarding::MailRequest> StandInOnboarding::Mails() const {
    auto lock = Lock();
    return m_mails;
}

void StandInOnboarding::Follow(const std::string& request, nlohmann::json status) {
    auto lock = Lock();
    // An unknown id changes nothing. The new status replaces the whole object; nothing of the old
    // one is merged in.
    for (auto& mail : m_mails)
        if (mail.request == request) mail.status = std::move(status);
}

}  // namespace ZorvikTest
