/*
 * Stores bits in 64-bit words next to a separate bit length, and the two can disagree: shrinking
 * or clearing leaves old bits behind in the words that remain. Get and Cardinality therefore apply
 * the length themselves, while WordBit reads the words as they are. Changes to the size go through
 * Resize.
 */
#include "foundation/Bits.h"

#include <bit>
#include <stdexcept>

#include "foundation/Hex.h"

namespace Zorvik {

namespace {
// Rounds up to whole words: 0 bits need 0 words, 64 need 1, 65 need 2. Widening to 64 bits first
// keeps the addition from overflowing near the largest int.
std::size_t WordsFor(int bits) { return static_cast<std::size_t>((static_cast<std::int64_t>(bits) + 63) / 64); }
}  // namespace

Bits::Bits(int bits) {
    if (bits < 0) throw std::out_of_range("Bits: negative size");
    length = bits;
    words.assign(WordsFor(bits), 0);
}

void Bits::Resize(int bits) {
    if (bits < 0) throw std::out_of_range("Bits: negative size");
    const std::size_t need = WordsFor(bits);
    if (need != words.size()) words.resize(need, 0);
    length = bits;
}

bool Bits::Get(int i) const {
    if (i < 0) throw std::out_of_range("Bits: negative index");
    if (i >= length) return false;
    return WordBit(i);
}

void Bits::Set(int i, bool value) {
    if (i < 0 || i >= length) throw std::out_of_range("Bits: index " + std::to_string(i) + " outside the set");
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(i) % 64);
    auto& w = words[static_cast<std::size_t>(i) / 64];
    w = value ? (w | bit) : (w & ~bit);
}

// Set writes the new bit even when value is false, because the word may still hold a one from
// before a Clear or a shrink.
void Bits::Add(bool value) {
    Resize(length + 1);
    Set(length - 1, value);
}

void Bits::Flip(int first, int end) {
    if (first < 0 || end > length || first > end) throw std::out_of_range("Bits: flip range outside the set");
    for (int i = first; i < end; ++i) words[static_cast<std::size_t>(i) / 64] ^= std::uint64_t{1} << (static_cast<unsigned>(i) % 64);
}

// Ones for the bits of the last word that are in use: length 70 uses 6 bits, giving 0x3F. Length
// 64 leaves remainder 0, meaning a full word, so that case needs its own answer; the subtraction
// would give 0.
std::uint64_t Bits::LastWordMask() const noexcept {
    const unsigned used = static_cast<unsigned>(length) % 64;
    return used == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << used) - 1;
}

bool Bits::AllWordsAre(std::uint64_t pattern) const noexcept {
    if (words.empty()) return false;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] != pattern) return false;
    return words.back() == (pattern & LastWordMask());
}

bool Bits::AreAllSet() const noexcept { return AllWordsAre(~std::uint64_t{0}); }

bool Bits::Contains(bool value) const noexcept { return !AllWordsAre(value ? 0 : ~std::uint64_t{0}); }

// With length 70, word 0 is counted whole and word 1 only through the mask 0x3F, so leftovers
// beyond the length don't count.
int Bits::Cardinality() const noexcept {
    int n = 0;
    const std::size_t full = static_cast<std::size_t>(length) / 64;
    for (std::size_t i = 0; i < full && i < words.size(); ++i) n += std::popcount(words[i]);
    if (full < words.size() && length % 64 != 0) n += std::popcount(words[full] & LastWordMask());
    return n;
}

int Bits::HighestBitSet() const noexcept {
    if (length == 0) return -1;
    // Going down from the top word, the first non-zero one decides: bit 3 of word 1 gives 64 + 3 =
    // 67.
    for (std::size_t i = words.size(); i > 0; --i) {
        const int b = HighestBitSet(words[i - 1]);
        if (b >= 0) return static_cast<int>((i - 1) * 64) + b;
    }
    return -1;
}

int Bits::HighestBitSet(std::uint64_t word) noexcept { return word == 0 ? -1 : 63 - std::countl_zero(word); }

std::string Bits::ToString() const { return Hex::FromBits(*this); }

}  // namespace Zorvik
