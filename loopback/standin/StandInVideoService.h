#pragma once
// A loopback stand-in of the video service on libmicrohttpd, in process:
//
//   GET /oauth/verify    200 when "Authorization: bearer <token>" has the token, else 401
//   GET /videos/<id>     the video's metadata (a video object whose progressive
//                        file links point at this stand-in), or 404 with
//                        {"error": "The requested video couldn't be found."}
//   GET /files/<name>    the file's bytes (no token needed, as content links)
//
// Tests add videos, replace a video's metadata with any text (hostile
// answers), cut a file's answer short (the connection breaks off half way),
// and script the next answers. It records every request. It depends on
// nothing of the app.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "standin/LoopbackHttpServer.h"

namespace ZorvikTest {

class StandInVideoService {
public:
    static constexpr std::size_t kMaxRequestBody_bytes = 64 * 1024;
    struct Answer {
        int status = 200;
        std::string body;
    };

    explicit StandInVideoService(std::string token = "0123456789abcdef0123456789abcdef");
    ~StandInVideoService();
    StandInVideoService(const StandInVideoService&) = delete;
    StandInVideoService& operator=(const StandInVideoService&) = delete;

    std::uint16_t Start(std::uint16_t port = 0);
    void Stop();
    std::string URL() const;
    const std::string& token() const noexcept { return m_token; }

    // A video with one progressive file of these bytes ("<id>.mkv", the height
    // given), metadata as the service sends it. Returns the page link.
    std::string AddVideo(std::int32_t id, const std::string& name, std::vector<std::uint8_t> file, int height = 1080,
                         double duration_s = 30);
    // Any text as the video's metadata.
    void SetMetadata(std::int32_t id, std::string text);
    std::string Metadata(std::int32_t id) const;
    // The file's answer breaks off after half its bytes.
    void CutFile(const std::string& name);
    // Answers of the next requests, whatever they ask.
    void Script(Answer answer);
    std::vector<RecordedRequest> Requests() const;
    std::size_t FileRequests() const;

private:
    bool Handle(MHD_Connection* connection, const RecordedRequest& request);

    const std::string m_token;
    mutable std::mutex m_mutex;
    std::map<std::int32_t, std::string> m_metadata;
    std::map<std::string, std::vector<std::uint8_t>> m_files;
    std::set<std::string> m_cut;
    std::deque<Answer> m_script;
    std::vector<RecordedRequest> m_requests;
    LoopbackHttpServer m_server;  // last: stopped before the state goes
};

}  // namespace ZorvikTest
