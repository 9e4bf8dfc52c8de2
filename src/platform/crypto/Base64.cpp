/*
 * Turns bytes into Base64 text and back, three bytes to four characters. Both directions pack a
 * group into a 24-bit value and split it again, Encode through kAlphabet and Decode through
 * kReverse, a table worked out from the same alphabet at compile time so the two cannot drift
 * apart.
 */
#include "platform/crypto/Base64.h"

#include <array>

#include "platform/crypto/CryptoError.h"

namespace Engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> r{};
    // -1 marks characters outside the alphabet; zero would not do, as it is the value of 'A'.
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return r;
}
constexpr auto kReverse = MakeReverse();
}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 77, 97, 110 split into 19, 22, 5, 46, which is "TWFu".
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte fills two characters, the second with four zero bits at its end: 77 gives 19 and
    // 16, so "TQ==".
    if (rest == 1) {
        const std::uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0) throw CryptoError("Base64: length is not a multiple of 4");
    std::size_t pad = 0;
    if (!clean.empty() && clean.back() == '=') ++pad;
    // Looks only at the last two characters. In "ab=c" this counts one pad, and the loop then
    // refuses the '=' because it is not in the last place.
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++pad;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = clean[i + j];
            int d;
            if (c == '=') {
                if (!last || j < 4 - pad) throw CryptoError("Base64: misplaced padding");
                d = 0;
            } else {
                // The cast matters where char is signed, as a character above 127 would otherwise
                // give a negative index.
                d = kReverse[static_cast<unsigned char>(c)];
                if (d < 0) throw CryptoError("Base64: invalid character");
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        // Each pad drops one byte of the last group: "TWE=" gives two bytes and "TQ==" one.
        if (!last || pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (!last || pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace Engine
