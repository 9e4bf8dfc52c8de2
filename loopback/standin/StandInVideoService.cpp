/*
 * Serves video metadata and file bytes over local HTTP from maps that a test fills while the
 * server runs. Requests reach Handle through the callback given to the server; it records the
 * request, then answers from the script queue if that holds anything, and otherwise by path. One
 * mutex guards the maps, the queue and the record, and Handle copies what it needs and releases
 * the mutex before it replies. Start comes before AddVideo, because the file links in the metadata
 * contain the server's port.
 */
#include "standin/StandInVideoService.h"

#include <microhttpd.h>

#include <cstring>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

namespace ZorvikTest {

namespace {

// A file answer that stops after `limit` of its bytes: the connection closes
// with the length promised and not sent.
struct CutBody {
    std::vector<std::uint8_t> bytes;
    std::size_t limit;
};

// libmicrohttpd calls this repeatedly with the position reached so far. For a 10-byte file the
// limit is 5: position 0 yields at most 5 bytes, and position 5 returns the error code, which
// makes the library drop the connection although 10 bytes were announced.
ssize_t ReadCut(void* cls, std::uint64_t pos, char* buf, std::size_t max) {
    auto* body = static_cast<CutBody*>(cls);
    if (pos >= body->limit) return MHD_CONTENT_READER_END_WITH_ERROR;
    const std::size_t n = std::min<std::size_t>(max, body->limit - static_cast<std::size_t>(pos));
    std::memcpy(buf, body->bytes.data() + pos, n);
    return static_cast<ssize_t>(n);
}

void FreeCut(void* cls) { delete static_cast<CutBody*>(cls); }

// MUST_COPY gives the response its own copy, so the caller's vector may go as soon as this
// returns. Destroying the response only drops this function's reference; a queued response lives
// on until it is sent.
bool ReplyBytes(MHD_Connection* connection, const std::vector<std::uint8_t>& bytes) {
    MHD_Response* response =
        MHD_create_response_from_buffer(bytes.size(), const_cast<std::uint8_t*>(bytes.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    MHD_add_response_header(response, "Content-Type", "video/x-matroska");
    const bool ok = MHD_queue_response(connection, 200, response) == MHD_YES;
    MHD_destroy_response(response);
    return ok;
}

// The full size is announced while the reader stops at half, rounded down. Once the response
// exists it owns the body and releases it through FreeCut; the delete here covers only the case
// where no response was created.
bool ReplyCut(MHD_Connection* connection, const std::vector<std::uint8_t>& bytes) {
    auto* body = new CutBody{bytes, bytes.size() / 2};
    MHD_Response* response = MHD_create_response_from_callback(bytes.size(), 16 * 1024, &ReadCut, body, &FreeCut);
    if (!response) {
        delete body;
        return false;
    }
    const bool ok = MHD_queue_response(connection, 200, response) == MHD_YES;
    MHD_destroy_response(response);
    return ok;
}

}  // namespace

// The callback captures this, so the object must stay at its address while the server runs.
StandInVideoService::StandInVideoService(std::string token)
    : m_token(std::move(token)),
      m_server("StandInVideoService", kMaxRequestBody_bytes,
               [this](MHD_Connection* connection, const RecordedRequest& request, bool) { return Handle(connection, request); }) {}

// Stop runs while all members still exist, since Handle uses them.
StandInVideoService::~StandInVideoService() { Stop(); }

std::uint16_t StandInVideoService::Start(std::uint16_t port) { return m_server.Start(port); }
void StandInVideoService::Stop() { m_server.Stop(); }
std::string StandInVideoService::URL() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }

std::string StandInVideoService::AddVideo(std::int32_t id, const std::string& name, std::vector<std::uint8_t> file,
                                          int height, double duration_s) {
    const std::string fileName = std::to_string(id) + ".mkv";
    // Taken before the bytes are moved into the map, as the metadata states the size.
    const auto size = file.size();
    // The width is integer 16:9 arithmetic: 1080 gives 1920, and 480 gives 853.
    nlohmann::json meta = {
        {"uri", "/videos/" + std::to_string(id)},
        {"name", name},
        {"duration", duration_s},
        {"width", height * 16 / 9},
        {"height", height},
        {"type", "video"},
        {"user", {{"account", "plus"}}},
        {"play",
         {{"progressive",
           nlohmann::json::array({{{"link", URL() + "/files/" + fileName},
                                   {"width", height * 16 / 9},
                                   {"height", height},
                                   {"size", size}}})}}},
    };
    // File and metadata change under one lock, so a request sees both or neither. An id used
    // before has both replaced.
    std::lock_guard lock(m_mutex);
    m_files[fileName] = std::move(file);
    m_metadata[id] = meta.dump();
    return "https://vimeo.com/" + std::to_string(id);
}

void StandInVideoService::SetMetadata(std::int32_t id, std::string text) {
    std::lock_guard lock(m_mutex);
    m_metadata[id] = std::move(text);
}

// An unknown id and a metadata text set to empty both give an empty string.
std::string StandInVideoService::Metadata(std::int32_t id) const {
    std::lock_guard lock(m_mutex);
    auto it = m_metadata.find(id);
    return it == m_metadata.end() ? std::string() : it->second;
}

// Takes the file name as in the link, such as "7.mkv", not the id. The cut applies to each later
// answer for that name.
void StandInVideoService::CutFile(const std::string& name) {
    std::lock_guard lock(m_mutex);
    m_cut.insert(name);
}

void StandInVideoService::Script(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(answer));
}

std::vector<RecordedRequest> StandInVideoService::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Counts by path prefix, so requests answered with 404, a cut file or a scripted answer count too.
std::size_t StandInVideoService::FileRequests() const {
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const auto& r : m_requests) n += r.path.rfind("/files/", 0) == 0;
    return n;
}

bool StandInVideoService::Handle(MHD_Connection* connection, const RecordedRequest& request) {
    constexpr const char* kJson = "application/json; charset=utf-8";
    std::unique_lock lock(m_mutex);
    m_requests.push_back(request);
    // Each scripted answer serves one request, in the order queued, ahead of the token check and
    // the paths.
    if (!m_script.empty()) {
        Answer a = std::move(m_script.front());
        m_script.pop_front();
        lock.unlock();
        return LoopbackHttpServer::Reply(connection, a.status, a.body, kJson);
    }
    if (request.path == "/oauth/verify") {
        // The comparison is exact, including the lower-case "bearer" and the single space.
        const bool ok = request.Header("Authorization") == "bearer " + m_token;
        lock.unlock();
        return LoopbackHttpServer::Reply(connection, ok ? 200 : 401, ok ? R"({"scope":"public"})" : R"({"error":"unauthorized"})",
                                         kJson);
    }
    // File links are the service's content links: no token needed.
    if (request.path.rfind("/files/", 0) == 0) {
        const std::string name = request.path.substr(7);
        auto it = m_files.find(name);
        if (it == m_files.end()) {
            lock.unlock();
            return LoopbackHttpServer::Reply(connection, 404, "", "text/plain");
        }
        // Copied under the lock, because AddVideo may replace the stored bytes while the reply is
        // built.
        const std::vector<std::uint8_t> bytes = it->second;
        const bool cut = m_cut.count(name) > 0;
        lock.unlock();
        return cut ? ReplyCut(connection, bytes) : ReplyBytes(connection, bytes);
    }
    // From here on the token comes first: an unknown path without it gets 401, not 404.
    if (request.Header("Authorization") != "bearer " + m_token) {
        lock.unlock();
        return LoopbackHttpServer::Reply(connection, 401, R"({"error":"unauthorized"})", kJson);
    }
    if (request.path.rfind("/videos/", 0) == 0) {
        const std::string id = request.path.substr(8);
        std::string body;
        int status = 404;
        // std::stoi throws on text that does not start with a number or does not fit an int; the
        // status then stays 404, as for an unknown id.
        try {
            auto it = m_metadata.find(std::stoi(id));
            if (it != m_metadata.end()) {
                body = it->second;
                status = 200;
            }
        } catch (const std::exception&) {
        }
        if (status == 404) body = R"({"error":"The requested video couldn't be found."})";
        lock.unlock();
        return LoopbackHttpServer::Reply(connection, status, body, kJson);
    }
    lock.unlock();
    return LoopbackHttpServer::Reply(connection, 404, R"({"error":"no such path"})", kJson);
}

}  // namespace ZorvikTest
