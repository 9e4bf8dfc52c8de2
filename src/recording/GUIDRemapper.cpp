/*
 * Finds live ids in raw bytes and overwrites them with the recording's ids. Ids come in from the
 * registry, both those present at construction and those announced later, and each one whose value
 * changes under the base remaps is entered in the trie in four byte orders. The search tests a
 * table of first two bytes and walks the trie only where a pattern may start, so the trie and the
 * table must be filled together, as InsertRemapPair does.
 */
#include "recording/GUIDRemapper.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {
std::string HexHalves(GuidData value) {
    // Two halves of at most 16 hex digits and the terminator need 33 bytes, so 40 is enough.
    char text[40];
    std::snprintf(text, sizeof text, "%llx%llx", static_cast<unsigned long long>(value.v1),
                  static_cast<unsigned long long>(value.v2));
    return text;
}
}  // namespace

void GUIDRemapper::ByteTree::Insert(std::span<const std::uint8_t> match, std::size_t startIndex,
                                    const Pattern& replacement, std::string debugText) {
    ByteTree* node = this;
    for (std::size_t i = startIndex; i < match.size(); ++i) {
        const std::uint8_t value = match[i];
        // Inserting at the lower bound keeps the children sorted, which Find relies on for its
        // early exit and its binary search.
        auto it = std::lower_bound(node->children.begin(), node->children.end(), value,
                                   [](const Child& c, std::uint8_t v) { return c.value < v; });
        if (it == node->children.end() || it->value != value)
            it = node->children.insert(it, Child{value, std::make_unique<ByteTree>()});
        node = it->node.get();
    }
    // Entering the same pair again is normal, since AddTopLevelRemap walks every registered id
    // anew; only a different replacement is reported.
    if (node->replacement && *node->replacement != replacement)
        Engine::Debug::LogError("GUIDRemapper : Matching sequence has conflicting replacement");
    node->replacement = replacement;
    node->debugInfo = std::move(debugText);
}

int GUIDRemapper::ByteTree::NodeCount() const {
    int count = 1;
    for (const Child& c : children) count += c.node->NodeCount();
    return count;
}

GUIDRemapper::GUIDRemapper(GUID::GUIDRemaps baseRemaps)
    : topLevelRemap(std::move(baseRemaps)), m_guidState(&GUID::State()) {
    // Subscribed before the walk, so ids that rebuild functions register during it arrive through
    // the notice, as the walk's copy lacks them.
    GUID::AddOnNewGUID(MakeHandler(this, &GUIDRemapper::HandleOnNewGUID));
    EnterEveryRegisteredID();
}

GUIDRemapper::~GUIDRemapper() {
    // From the runtime it subscribed in, whichever is current now.
    auto& handlers = m_guidState->s_onNewGUID;
    const GUID::OnNewGUID mine = MakeHandler(this, &GUIDRemapper::HandleOnNewGUID);
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (*it == mine) {
            // base() of a reverse iterator points one element further on, so the step by next
            // makes it name the matched handler itself.
            handlers.erase(std::next(it).base());
            break;
        }
    }
}

void GUIDRemapper::EnterEveryRegisteredID() {
    // A rebuild function may register ids of its own: walk a copy.
    std::vector<GUID*> ids;
    ids.reserve(m_guidState->m_owned.size());
    for (const auto& owned : m_guidState->m_owned) ids.push_back(owned.get());
    for (GUID* id : ids) CreateTableEntry(*id);
}

void GUIDRemapper::AddTopLevelRemap(std::uint64_t match1, std::uint64_t match2, std::uint64_t replace1,
                                    std::uint64_t replace2) {
    topLevelRemap.m_guidMap[GuidData{match1, match2}] = GuidData{replace1, replace2};
    EnterEveryRegisteredID();
}

void GUIDRemapper::HandleOnNewGUID(GUID& guid) { CreateTableEntry(guid); }

void GUIDRemapper::CreateTableEntry(GUID& guid) {
    const GuidData oldValue = guid.GetValues();
    // A derived id is rebuilt from its remapped bases; an id without a rebuild function is looked
    // up by its own value.
    const GuidData newValue = guid.rebuildFunc ? guid.rebuildFunc(&topLevelRemap) : guid.GetValues(&topLevelRemap);
    // Unaffected ids enter nothing, which keeps the trie small and makes a repeated walk harmless
    // to them.
    if (newValue == oldValue) return;
    fullMap[oldValue] = newValue;
    InsertRemapPair(oldValue, newValue);
}

void GUIDRemapper::InsertRemapPair(GuidData match, GuidData replacement) {
    const auto from = GetSerializedVariations(match);
    const auto to = GetSerializedVariations(replacement);
    const std::string hex = HexHalves(match);
    for (std::size_t i = 0; i < 4; ++i) {
        searchRoot.Insert(from[i], 0, to[i], hex + ":type " + std::to_string(i));
        // Bytes 0x12 0x34 give 4660, which is bit 52 of word 72. A pattern whose bit were missing
        // would be passed over by the search.
        const unsigned two = static_cast<unsigned>(from[i][0]) << 8 | from[i][1];
        m_firstTwoBytes[two / 64] |= std::uint64_t{1} << (two % 64);
    }
    numAdded += 4;
}

std::array<GUIDRemapper::Pattern, 4> GUIDRemapper::GetSerializedVariations(GuidData value) {
    std::array<Pattern, 4> out{};
    // A first half of 0x0102030405060708 is written 08 07 ... 01 here; the reversal below turns it
    // into 01 02 ... 08.
    for (std::size_t i = 0; i < 8; ++i) {
        const auto low1 = static_cast<std::uint8_t>(value.v1 >> (8 * i));
        const auto low2 = static_cast<std::uint8_t>(value.v2 >> (8 * i));
        out[0][i] = low1;
        out[0][8 + i] = low2;
        out[1][i] = low2;
        out[1][8 + i] = low1;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        out[2][i] = out[0][15 - i];
        out[3][i] = out[1][15 - i];
    }
    return out;
}

void GUIDRemapper::SearchAndReplaceAll(std::uint8_t* bytes, std::size_t length) {
    // The length test also protects the unsigned subtraction below, which would wrap for fewer
    // than 16 bytes.
    if (searchRoot.children.empty() || length < Pattern{}.size()) return;
    // A pattern that would run past the end is never replaced, so the scan
    // stops where a whole one no longer fits.
    const std::size_t last = length - Pattern{}.size();
    for (std::size_t d = 0; d <= last; ++d) {
        const unsigned two = static_cast<unsigned>(bytes[d]) << 8 | bytes[d + 1];
        if (!(m_firstTwoBytes[two / 64] >> (two % 64) & 1)) [[likely]]
            continue;
        const ByteTree* node = &searchRoot;
        for (std::size_t i = 0; i < Pattern{}.size(); ++i) {
            node = node->Find(bytes[d + i]);
            if (!node) break;
            if (node->replacement) {
                // Replacement and pattern are both 16 bytes, so nothing after them shifts and the
                // length stays the same.
                std::copy(node->replacement->begin(), node->replacement->end(), bytes + d);
                break;
            }
            if (node->children.empty()) {
                Engine::Debug::LogError("GUIDRemapper : Unexpectedly fell off a leaf node");
                break;
            }
        }
    }
}

}  // namespace Zorvik
