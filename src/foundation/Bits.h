#pragma once
// A growable bit set; its hex text (Hex::FromBits) travels in chunk requests.
// Bit i is bit i % 64 of word i / 64. Not locked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zorvik {

class Bits {
public:
    Bits() : Bits(64) {}
    explicit Bits(int bits);

    int Count() const noexcept { return length; }
    void SetCount(int bits) {
        if (bits != length) Resize(bits);
    }
    // Bits at or beyond the new length inside kept words keep their values.
    void Resize(int bits);

    // Negative index: std::out_of_range; at or beyond Count(): false.
    bool Get(int i) const;
    // Index outside [0, Count()): std::out_of_range.
    void Set(int i, bool value);
    bool operator[](int i) const { return Get(i); }

    void Add(bool value);
    // Count becomes 0; the words are kept.
    void Clear() noexcept { length = 0; }
    // Inverts bits first .. end-1 (a range outside [0, Count()] is std::out_of_range).
    void Flip(int first, int end);

    bool AreAllSet() const noexcept;
    bool Contains(bool value) const noexcept;
    int Cardinality() const noexcept;
    int HighestBitSet() const noexcept;
    static int HighestBitSet(std::uint64_t word) noexcept;

    std::size_t WordCount() const noexcept { return words.size(); }
    // Raw bit of the words, ignoring Count() (the hex text reads bits this way).
    bool WordBit(int i) const noexcept {
        const auto w = static_cast<std::size_t>(i) / 64;
        return w < words.size() && ((words[w] >> (static_cast<unsigned>(i) % 64)) & 1u) != 0;
    }

    std::string ToString() const;

    // Yields the bits from 0 up to and including the highest set bit.
    class BitsEnumerator {
    public:
        using value_type = bool;
        using difference_type = std::ptrdiff_t;
        BitsEnumerator() = default;
        BitsEnumerator(const Bits* bits, int index) : m_bits(bits), index(index) {}
        bool operator*() const { return m_bits->Get(index); }
        BitsEnumerator& operator++() {
            ++index;
            return *this;
        }
        BitsEnumerator operator++(int) {
            auto old = *this;
            ++index;
            return old;
        }
        friend bool operator==(const BitsEnumerator& a, const BitsEnumerator& b) { return a.index == b.index; }

    private:
        const Bits* m_bits = nullptr;
        int index = 0;
    };
    BitsEnumerator begin() const { return {this, 0}; }
    BitsEnumerator end() const { return {this, HighestBitSet() + 1}; }

private:
    std::uint64_t LastWordMask() const noexcept;
    bool AllWordsAre(std::uint64_t pattern) const noexcept;

    int length = 0;
    std::vector<std::uint64_t> words;
};

}  // namespace Zorvik
