/*
 * Answers a peer's request for a file's metadata with the JSON that FileData writes, after the
 * same authorisation and session lookup as the chunk route.
 */
#include "filecache/FileMetadataServer.h"

#include <optional>

#include "filecache/FileCache.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileMetadataServer, "Zorvik.FileMetadataServer");

namespace Zorvik {

const std::regex& FileMetadataServer::pathPattern() {
    static const std::regex pattern(R"(/file/([\w-]+)/metadata)");
    return pattern;
}

bool FileMetadataServer::Matches(const std::string& path) { return std::regex_search(path, pathPattern()); }

void FileMetadataServer::GET(const HttpRequest& request, const Responder& responder) {
    if (!Authorized(request, responder)) return;
    const std::optional<FileData> fd = SessionFileOf(request, pathPattern());
    if (!fd) return NotFound(responder);
    HttpResponse r(200);
    r.headers.Set("Content-Type", "application/json");
    // With the replace handler, text that is not valid UTF-8, in a filename for instance, gets
    // replacement characters; the default handler would throw instead.
    const std::string json = fd->ToJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    r.Bytes = std::vector<std::uint8_t>(json.begin(), json.end());
    responder(std::move(r));
}

}  // namespace Zorvik
