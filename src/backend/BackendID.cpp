/*
 * Decides whether an outside id may be used, and describes refused ones for the log. Check and
 * CheckThread combine a silent test with Refuse, so the warning is written only on failure.
 */
#include "backend/BackendID.h"

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

constexpr std::size_t kShownChars = 32;

// The ranges are spelled out because isalnum depends on the locale and could let in other bytes.
bool IdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

bool Refuse(std::string_view id, std::string_view what) {
    Engine::Debug::LogWarning("Refused " + std::string(what) + ": the id " + BackendID::Shown(id) +
                              " is not in the backend's form");
    return false;
}

}  // namespace

bool BackendID::IsValid(std::string_view id) {
    if (id.empty() || id.size() > kMaxLength) return false;
    for (const char c : id)
        if (!IdChar(c)) return false;
    return true;
}

bool BackendID::IsValidThread(std::string_view id) {
    if (id.empty() || id.size() > kMaxThreadLength) return false;
    // Walks the parts between dots: "1.AB.CD" tests "1", "AB" and "CD". A leading, trailing or
    // doubled dot yields an empty part, which IsValid refuses.
    for (std::size_t start = 0;;) {
        const std::size_t dot = id.find('.', start);
        if (!IsValid(id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool BackendID::Check(std::string_view id, std::string_view what) { return IsValid(id) || Refuse(id, what); }

bool BackendID::CheckThread(std::string_view id, std::string_view what) {
    return IsValidThread(id) || Refuse(id, what);
}

std::string BackendID::Shown(std::string_view id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t i = 0; i < id.size() && i < kShownChars; ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        // Quote and backslash are escaped too, so an id cannot imitate the closing quote or an
        // escape. A newline, 0x0A, becomes \x0A.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
    if (id.size() > kShownChars) out += " (" + std::to_string(id.size()) + " bytes)";
    return out;
}

}  // namespace Zorvik
