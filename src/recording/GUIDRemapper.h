#pragma once
// Replaces, in raw bytes, every live id of a recorded session (the session,
// its members, and every id derived from them) by the recording's fresh id,
// in each of the four byte orders an id is written in:
//   0  first half little-endian, second half little-endian (typed values)
//   1  second half little-endian, first half little-endian
//   2  variation 0 reversed (second half big-endian, first half big-endian)
//   3  variation 1 reversed (first half big-endian, second half big-endian;
//      the wire form: packet tails, the recording trailer)
// Patterns live in a byte trie of depth 16; a search costs at most 16
// look-ups per input byte and allocates nothing. A pattern is found only
// inside one buffer: one cut by the buffer's end stays as it is.
//
// The remapper follows the new-id notice of the id registry from its
// construction to its destruction, so ids derived later from a remapped
// base (a new member's voice stream) are replaced from their creation on.
// Main thread of the runtime it was made in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/GuidData.h"

namespace Zorvik {

class GUIDRemapper {
public:
    using Pattern = std::array<std::uint8_t, 16>;

    // One node of the pattern trie.
    class ByteTree {
    public:
        // Children by byte value, sorted; empty until the node gets its first.
        struct Child {
            std::uint8_t value;
            std::unique_ptr<ByteTree> node;
        };
        std::vector<Child> children;
        // Present only on the node reached by a pattern's last byte.
        std::optional<Pattern> replacement;
        // On a pattern's last node: the match value's halves in hex, ":type ", the variation.
        std::string debugInfo;

        // Enters match[startIndex..] with its replacement; a different
        // replacement already there logs "GUIDRemapper : Matching sequence
        // has conflicting replacement" and is replaced.
        void Insert(std::span<const std::uint8_t> match, std::size_t startIndex, const Pattern& replacement,
                    std::string debugText);
        // Nodes of this subtree, this one included.
        int NodeCount() const;
        // The child for a byte, or null.
        const ByteTree* Find(std::uint8_t value) const noexcept {
            // Most nodes below the first level have one child.
            if (children.size() <= 8) {
                for (const Child& c : children)
                    if (c.value >= value) return c.value == value ? c.node.get() : nullptr;
                return nullptr;
            }
            std::size_t lo = 0, hi = children.size();
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (children[mid].value < value)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo < children.size() && children[lo].value == value ? children[lo].node.get() : nullptr;
        }
    };

    explicit GUIDRemapper(GUID::GUIDRemaps baseRemaps);
    ~GUIDRemapper();
    GUIDRemapper(const GUIDRemapper&) = delete;
    GUIDRemapper& operator=(const GUIDRemapper&) = delete;

    // Adds or changes one base pair and enters the patterns of every
    // registered id it affects (the id itself and those derived from it).
    void AddTopLevelRemap(std::uint64_t match1, std::uint64_t match2, std::uint64_t replace1, std::uint64_t replace2);
    void AddTopLevelRemap(GuidData match, GuidData replacement) {
        AddTopLevelRemap(match.v1, match.v2, replacement.v1, replacement.v2);
    }
    // The new-id notice: enters the patterns of an id made while this exists.
    void HandleOnNewGUID(GUID& guid);
    // Replaces in place every pattern found in the first length bytes.
    void SearchAndReplaceAll(std::uint8_t* bytes, std::size_t length);
    void SearchAndReplaceAll(std::span<std::uint8_t> bytes) { SearchAndReplaceAll(bytes.data(), bytes.size()); }

    // The four 16-byte forms of an id value, in the order above.
    static std::array<Pattern, 4> GetSerializedVariations(GuidData value);

    // The base remap set.
    GUID::GUIDRemaps topLevelRemap;
    // Every id whose bytes are replaced, base and derived, with its replacement.
    std::unordered_map<GuidData, GuidData, GuidDataComparer, GuidDataComparer> fullMap;
    // Patterns entered (4 per pair); a diagnostic count.
    std::int32_t numAdded = 0;
    ByteTree searchRoot;

private:
    void CreateTableEntry(GUID& guid);
    void InsertRemapPair(GuidData match, GuidData replacement);
    void EnterEveryRegisteredID();

    GUID::ClassState* m_guidState;
    // One bit per pair of first two bytes of a pattern, so the common case,
    // a position where no pattern starts, is one test of a table that stays
    // in the cache.
    std::array<std::uint64_t, 65536 / 64> m_firstTwoBytes{};
};

}  // namespace Zorvik
