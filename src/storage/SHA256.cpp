/*
 * Hashes a byte range into hexadecimal text with a native context kept for each thread. The
 * overloads all end in the ranged HashNoPrefix, which checks the range and then runs reset, update
 * and finish in that order; Hash only puts the prefix in front.
 */
#include "storage/SHA256.h"

#include <stdexcept>

#include "platform/native/ZorvikNative.h"

namespace Zorvik {

SHA256::SHA256() : context(Zorvik_SHA256_Open()) {
    // Throwing here leaves the thread's instance unmade, so its next hash tries to open a context
    // again.
    if (!context) throw std::runtime_error("SHA256: native context not available");
}

SHA256::~SHA256() { Zorvik_SHA256_Close(context); }

SHA256& SHA256::ThreadInstance() {
    // A context serves one thread; this one is closed when the thread ends.
    thread_local SHA256 threadInstance;
    return threadInstance;
}

std::string SHA256::HashNoPrefix(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length) {
    // The signs are tested before the casts, which would turn negatives into huge numbers.
    // Subtracting position from the size, once position is known to fit, avoids an overflowing
    // sum. With 10 bytes, position 8 and length 3 throw (3 > 2), while position 10 and length 0
    // pass.
    if (position < 0 || length < 0 || static_cast<std::uint64_t>(position) > bytes.size() ||
        static_cast<std::uint64_t>(length) > bytes.size() - static_cast<std::uint64_t>(position))
        throw std::out_of_range("SHA256: range " + std::to_string(position) + "+" + std::to_string(length) +
                                " outside " + std::to_string(bytes.size()) + " bytes");
    SHA256& self = ThreadInstance();
    // The context is reused, so input from an earlier hash, even one that failed halfway, must be
    // cleared first.
    Zorvik_SHA256_Reset(self.context);
    if (!Zorvik_SHA256_Update(self.context, bytes.data(), position, length))
        throw std::runtime_error("SHA256: native update failed");
    const char* hex = Zorvik_SHA256_Finish(self.context);
    if (!hex) throw std::runtime_error("SHA256: native finish failed");
    // Copies exactly 64 characters, so the result no longer depends on the native buffer.
    return std::string(hex, 64);
}

std::string SHA256::HashNoPrefix(std::span<const std::uint8_t> bytes) {
    return HashNoPrefix(bytes, 0, static_cast<std::int64_t>(bytes.size()));
}

std::string SHA256::HashNoPrefix(std::string_view text) {
    return HashNoPrefix(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string SHA256::Hash(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length) {
    return Prefix + HashNoPrefix(bytes, position, length);
}

std::string SHA256::Hash(std::span<const std::uint8_t> bytes) { return Prefix + HashNoPrefix(bytes); }

std::string SHA256::Hash(std::string_view text) { return Prefix + HashNoPrefix(text); }

}  // namespace Zorvik
