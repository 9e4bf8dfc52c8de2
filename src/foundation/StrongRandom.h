#pragma once
// Cryptographically strong random numbers. Small draws come from a 1024-byte
// block refilled from the platform generator; every value of a range is
// equally likely (rejection sampling). Any thread may draw.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class StrongRandom {
public:
    // Fills the given bytes with strong random bytes.
    using ByteSource = std::function<void(std::uint8_t* data, std::size_t size)>;

    static constexpr std::size_t kBlockSize = 1024;
    static constexpr std::int32_t kMaxRange = 1 << 30;

    // Per-runtime generator state.
    class State {
    public:
        explicit State(Engine::Runtime& runtime);
        // Tests replace the generator; an empty source restores the platform one.
        // The block is dropped so the next draw refills from the new source.
        void SetByteSource(ByteSource source);
        void Fill(std::uint8_t* data, std::size_t size);
        std::uint64_t Take(int k);

    private:
        std::mutex threadLock;  // guards bytes and position
        ByteSource m_source;
        std::array<std::uint8_t, kBlockSize> bytes{};
        std::size_t position = kBlockSize;
    };

    // Uniform in [0, n); 1 <= n <= 2^30, else std::out_of_range.
    static std::int32_t GetInt(std::int32_t n);
    // Uniform in [min, max); max - min must be in [1, 2^30].
    static std::int32_t Range(std::int32_t min, std::int32_t max);
    static std::int64_t GetLong();
    static std::uint8_t GetByte();
    // num bytes straight from the generator (the block is not used).
    static std::vector<std::uint8_t> GetBytes(std::size_t num);
    // "0"-"9" and "A"-"Z".
    static std::string GetAlphaNumeric(std::size_t len);
    // "0"-"9" and "a"-"f".
    static std::string GetHex(std::size_t len);

    // One element, each equally likely; an empty collection is std::out_of_range.
    template <class Collection>
    static decltype(auto) GetOne(const Collection& collection) {
        const auto count = std::distance(std::begin(collection), std::end(collection));
        if (count > kMaxRange) throw std::out_of_range("StrongRandom.GetOne: collection too large");
        const auto i = GetInt(static_cast<std::int32_t>(count));
        auto it = std::begin(collection);
        std::advance(it, i);
        return *it;
    }

    // The current runtime's state (tests inject their byte source here).
    static State& Current();
};

}  // namespace Zorvik
