#include "backend/ServerUtils.h"

#include <stdexcept>

#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string Escape(std::string_view text, bool blankAsPlus) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ServerUtils::ToBase64URL(std::span<const std::uint8_t> bytes) {
    std::string s = Engine::Base64::Encode(bytes);
    for (char& c : s) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
        else if (c == '=') c = '.';
    }
    return s;
}

std::vector<std::uint8_t> ServerUtils::FromBase64URL(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == '.') c = '=';
    }
    try {
        return Engine::Base64::Decode(s);
    } catch (const Engine::CryptoError& e) {
        throw std::invalid_argument(std::string("FromBase64URL: ") + e.what());
    }
}

std::string ServerUtils::EscapePathParam(std::string_view text) {
    // "." and ".." are unreserved but, as a whole segment, name the segment
    // itself or its parent: the HTTP client squashes them before sending.
    if (text == ".") return "%2E";
    if (text == "..") return "%2E%2E";
    return Escape(text, false);
}

std::string ServerUtils::UnEscapePathParam(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ServerUtils::EscapeURLParam(std::string_view text) { return Escape(text, false); }

std::string ServerUtils::EscapeFormParam(std::string_view text) { return Escape(text, true); }

std::string ServerUtils::EncodeJson(const nlohmann::json& value) {
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return Engine::Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

nlohmann::json ServerUtils::DecodeJson(std::string_view text) {
    const auto bytes = Engine::Base64::Decode(text);
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

void ServerUtils::WarnDecode(const std::exception& e) {
    Engine::Debug::LogWarning(std::string("Failed to decode Base64: ") + e.what());
}

}  // namespace Zorvik
