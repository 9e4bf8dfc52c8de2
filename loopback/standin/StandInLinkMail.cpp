/*
 * Answers requests for link mails and records each accepted one for tests to read back. An unknown
 * path or mail kind gives nullopt, while a wrong caller or form gets an error answer and leaves no
 * record.
 */
#include "standin/StandInLinkMail.h"

#include <map>

namespace ZorvikTest {

std::optional<ScriptedAnswer> StandInLinkMail::Serve(const RecordedRequest& r) {
    const auto seg = Segments(r.path);
    if (r.method != "POST" || seg.size() != 4 || seg[0] != "user" || seg[3] != "link") return std::nullopt;
    // The one form field each mail takes.
    static const std::map<std::string, std::string> kFields = {{"feedback", "feedback"}, {"tandc", "TAndC"}};
    const auto field = kFields.find(seg[2]);
    if (field == kFields.end()) return std::nullopt;
    const auto caller = Caller(r);
    if (!caller || caller->id != seg[1]) return Message(401, "UNAUTHORIZED");
    const auto type = r.Header("Content-Type");
    const auto form = ParseForm(r.body);
    // The prefix test lets a suffix such as "; charset=utf-8" through; the size test refuses extra
    // fields beside the right one.
    if (!type || !type->starts_with("application/x-www-form-urlencoded") || form.size() != 1 ||
        form.begin()->first != field->second || form.begin()->second != "true")
        return Message(400, "BAD_REQUEST");
    m_mails.push_back({seg[1], seg[2], r.body});
    return Json(200, nlohmann::json::object());
}

std::vector<StandInLinkMail::Mail> StandInLinkMail::Mails() const {
    auto lock = Lock();
    return m_mails;
}

}  // namespace ZorvikTest
