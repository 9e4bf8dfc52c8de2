/*
 * Turns raw generator bytes into numbers, strings and byte vectors. The static draws find their
 * State through the current runtime. GetInt, GetLong and GetByte consume the shared block through
 * Take, while GetBytes goes through Fill to the byte source. Range, GetAlphaNumeric and GetHex are
 * built on GetInt, so its rejection loop is what keeps them uniform.
 */
#include "foundation/StrongRandom.h"

#include <openssl/rand.h>

#include <climits>

#include "foundation/Hex.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
void PlatformFill(std::uint8_t* data, std::size_t size) {
    // RAND_bytes takes an int count; large requests go in pieces.
    while (size > 0) {
        const int chunk = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
        // A failed generator throws, so a caller never receives bytes that were not filled.
        if (RAND_bytes(data, chunk) != 1) throw std::runtime_error("StrongRandom: the platform generator failed");
        data += chunk;
        size -= static_cast<std::size_t>(chunk);
    }
}
}  // namespace

StrongRandom::State::State(Engine::Runtime&) : m_source(PlatformFill) {}

void StrongRandom::State::SetByteSource(ByteSource source) {
    std::lock_guard lock(threadLock);
    m_source = source ? std::move(source) : ByteSource(PlatformFill);
    // Marks the block as used up; bytes drawn from the old source are never handed out afterwards.
    position = kBlockSize;
}

void StrongRandom::State::Fill(std::uint8_t* data, std::size_t size) {
    ByteSource source;
    {
        std::lock_guard lock(threadLock);
        // Copied so the source runs outside the lock: a long fill does not hold up small draws.
        source = m_source;
    }
    source(data, size);
}

std::uint64_t StrongRandom::State::Take(int k) {
    std::lock_guard lock(threadLock);
    // A tail shorter than k bytes is discarded: at position 1020, an 8-byte draw refills and
    // starts again at 0.
    if (position + static_cast<std::size_t>(k) > kBlockSize) {
        m_source(bytes.data(), bytes.size());
        position = 0;
    }
    std::uint64_t v = 0;
    // The first byte is the lowest; k may be at most 8 to fit the result.
    for (int i = 0; i < k; ++i) v |= static_cast<std::uint64_t>(bytes[position + i]) << (8 * i);
    position += static_cast<std::size_t>(k);
    return v;
}

StrongRandom::State& StrongRandom::Current() { return Engine::Runtime::Get().Service<State>(); }

std::int32_t StrongRandom::GetInt(std::int32_t n) {
    // The unsigned subtraction wraps 0 and negatives to large values, so one comparison checks
    // both ends.
    if (static_cast<std::uint32_t>(n) - 1u > 0x3FFFFFFFu)
        throw std::out_of_range("StrongRandom.GetInt: n must be in [1, 2^30], got " + std::to_string(n));
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    // The largest multiple of n up to 2^31. For n = 36 it is 2147483628, so the top 20 values are
    // drawn again instead of favouring small remainders.
    const std::uint32_t limit = (0x80000000u / un) * un;
    State& state = Current();
    for (;;) {
        const std::uint32_t b = static_cast<std::uint32_t>(state.Take(4)) & 0x7FFFFFFFu;
        if (b < limit) return static_cast<std::int32_t>(b % un);
    }
}

std::int32_t StrongRandom::Range(std::int32_t min, std::int32_t max) {
    // Widened to 64 bits because max - min can overflow 32. Range(-5, 5) has span 10 and gives -5
    // to 4.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span < 1 || span > kMaxRange)
        throw std::out_of_range("StrongRandom.Range: max - min must be in [1, 2^30]");
    return static_cast<std::int32_t>(min + GetInt(static_cast<std::int32_t>(span)));
}

std::int64_t StrongRandom::GetLong() { return static_cast<std::int64_t>(Current().Take(8)); }

std::uint8_t StrongRandom::GetByte() { return static_cast<std::uint8_t>(Current().Take(1)); }

std::vector<std::uint8_t> StrongRandom::GetBytes(std::size_t num) {
    std::vector<std::uint8_t> out(num);
    if (num > 0) Current().Fill(out.data(), out.size());
    return out;
}

std::string StrongRandom::GetAlphaNumeric(std::size_t len) {
    static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(len, '0');
    for (auto& c : s) c = kChars[GetInt(36)];
    return s;
}

std::string StrongRandom::GetHex(std::size_t len) {
    std::string s(len, '0');
    for (auto& c : s) c = Hex::chars[GetInt(16)];
    return s;
}

}  // namespace Zorvik
