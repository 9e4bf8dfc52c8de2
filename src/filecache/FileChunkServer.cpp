/*
 * Serves a peer one chunk of a file per request, straight from the local chunk store. GET checks
 * authorisation, finds the file's metadata through the session lookup, then reads either the got
 * or the want list from the query to decide which chunk indexes are eligible. It loops over
 * picking and loading until a chunk loads, and Answer sends that chunk with its length in front. A
 * request that no held chunk can satisfy ends in RangeNotSatisfiable.
 */
#include "filecache/FileChunkServer.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/Bits.h"
#include "foundation/Hex.h"
#include "foundation/ListExt.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileChunkServer, "Zorvik.FileChunkServer");

namespace Zorvik {

namespace {

// Splits at commas and keeps the order: "3,7" gives 3, then 7. An empty part, as in "3,,7" or
// after a trailing comma, raises, as does a number above the 32-bit maximum, so the cast below
// cannot change a value. Indexes beyond the file's chunk count pass here and are skipped by GET.
std::vector<std::int32_t> ParseWanted(const std::string& text) {
    std::vector<std::int32_t> wanted;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            value > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument("Bad chunk index in want=");
        wanted.push_back(static_cast<std::int32_t>(value));
        if (comma == std::string::npos) return wanted;
        start = comma + 1;
    }
}

void Answer(const std::vector<std::uint8_t>& chunk, const HttpRequestHandler::Responder& responder) {
    HttpResponse r(200);
    r.headers.Set("Content-Type", "application/octet-stream");
    std::vector<std::uint8_t> body;
    body.reserve(chunk.size() + 4);
    const auto n = static_cast<std::uint32_t>(chunk.size());
    // Highest byte first: a full chunk of 131072 bytes (0x20000) gets the prefix 00 02 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<std::uint8_t>(n >> shift));
    body.insert(body.end(), chunk.begin(), chunk.end());
    r.Bytes = std::move(body);
    responder(std::move(r));
}

}  // namespace

const std::regex& FileChunkServer::pathPattern() {
    static const std::regex pattern(R"(/file/([\w-]+)/chunks)");
    return pattern;
}
const std::regex& FileChunkServer::gotPattern() {
    static const std::regex pattern(R"(got=(\w+))");
    return pattern;
}
const std::regex& FileChunkServer::wantPattern() {
    static const std::regex pattern(R"(want=([\d,]+))");
    return pattern;
}

bool FileChunkServer::Matches(const std::string& path) { return std::regex_search(path, pathPattern()); }

void FileChunkServer::GET(const HttpRequest& request, const Responder& responder) {
    if (!Authorized(request, responder)) return;
    const std::optional<FileData> fd = SessionFileOf(request, pathPattern());
    if (!fd || !fd->chunks) return NotFound(responder);
    const std::vector<std::string>& chunks = *fd->chunks;
    const std::string query = QueryOf(request);
    std::smatch got, want;
    const bool hasGot = std::regex_search(query, got, gotPattern());
    const bool hasWant = std::regex_search(query, want, wantPattern());
    // Exactly one of the two lists must be present; both together or neither is a bad request.
    if (hasGot == hasWant) return BadRequest(responder);
    const Bits peerHas = hasGot ? Hex::ToBits(got[1].str()) : Bits();
    std::vector<std::int32_t> wanted = hasWant ? ParseWanted(want[1].str()) : std::vector<std::int32_t>();
    // The loop below takes the first held index, so shuffling is what makes the pick random rather
    // than the caller's first.
    if (hasWant) ListExt::Shuffle(wanted);
    const auto count = static_cast<std::int32_t>(chunks.size());
    // A chunk that fails its load is deleted, so each pass offers one fewer;
    // a store under repair fails them all, and the caller asks again later.
    for (std::int32_t pass = 0; pass <= count; ++pass) {
        // Asked afresh on each pass, so that a chunk lost in a failed load is not chosen again.
        const Bits held = FileCacheChunks::GetExisting(chunks);
        std::optional<std::int32_t> choice;
        if (hasGot) {
            std::vector<std::int32_t> candidates;
            for (std::int32_t i = 0; i < count; ++i)
                if (held.Get(i) && !peerHas.Get(i)) candidates.push_back(i);
            if (!candidates.empty()) choice = StrongRandom::GetOne(candidates);
        } else {
            // The range test comes before the lookup because these indexes are the caller's own:
            // with 4 chunks, want=9,2 can only yield 2.
            for (const std::int32_t i : wanted)
                if (i >= 0 && i < count && held.Get(i)) {
                    choice = i;
                    break;
                }
        }
        if (!choice) return RangeNotSatisfiable(responder);
        const std::string& id = chunks[static_cast<std::size_t>(*choice)];
        if (id.empty()) return RangeNotSatisfiable(responder);
        if (const auto bytes = FileCacheChunks::Load(id)) return Answer(*bytes, responder);
    }
    RangeNotSatisfiable(responder);
}

}  // namespace Zorvik
