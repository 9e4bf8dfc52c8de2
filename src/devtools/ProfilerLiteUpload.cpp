// Benchmark results leaving the device: line-protocol records to the metrics
// database (InfluxDB 1.x HTTP interface, database "benchmarks") and the
// engine profiler logs zipped and posted to the debug-data service.
//
// Per-frame record:  <prefix> frame=<µs, 15 significant digits> <index x 1e9>\n
// Prefix:            benchmark[,bench_360=..,bench_avatars=..,bench_seats=..,
//                    bench_official=..],bench_profiler=..,engine=..,bundle_id=..,
//                    version=..,experience_id=..,run=..,mode=..,svn_rev=..,user=..,
//                    editor=n,device_id=..[,library_repeat_index=..]
//                    [,multi_bench_run_index=..][,multi_bench_settings_index=..]
//                    [,display_name=..][,week_begin=..]
// Every tag value is escaped (EscapeTag), so no value can end its tag, its
// record or start another one.
//
// Archive upload body (CR LF line breaks, no final one):
//   --BenchmarkBytes
//   Content-Disposition: form-data; name = "upload"; filename = "<name>"
//   Content-Type: application/octet-stream
//   <archive bytes>
//   --BenchmarkBytes

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "backend/HTTP_Request.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "devtools/ProfilerLite.h"
#include "foundation/BuildInfo.h"
#include "foundation/DetectedDevice.h"
#include "foundation/NotificationParams.h"
#include "foundation/ProductVersion.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SystemInfo.h"
#include "storage/Zip.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {

std::string Revision() { return BuildInfo::exists() ? BuildInfo::instance()->GetRevision() : BuildInfo::MISSING; }

std::string Underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// The model is upper-cased before the search, so the match ignores case. toupper is not defined
// for negative char values, hence the lambda's unsigned parameter.
bool Verizon() {
    std::string model = Engine::SystemInfo::deviceModel();
    std::transform(model.begin(), model.end(), model.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return model.find("G930V") != std::string::npos;
}

// All three requests below are made here, so they share the timeout and the agent set by Server.
// The calling coroutine holds the shared pointer until it has read the reply.
std::shared_ptr<HTTP_Request> Post(const std::string& url) {
    auto request = std::make_shared<HTTP_Request>("POST", url);
    request->timeout = ProfilerLite::kRequestTimeout_s;
    Server::SetAgent(*request);
    return request;
}

// Gives the word null when the response has no text, so logs and notifications still have
// something to show.
std::string ResponseText(const HTTP_Request& request) {
    if (const auto text = request.response.Text()) return *text;
    return "null";
}

// A value inside an InfluxQL string literal in the query string: quotes and
// backslashes escaped, bytes that would end or change the query string
// percent-encoded, spaces as "+".
std::string QueryLiteral(std::string_view value) {
    // O'Neil 2 becomes O%5C'Neil+2, and an ampersand becomes %26: 0x26 >> 4 is 2 and the low half
    // is 6.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += "%5C";
            out += c == '\'' ? "'" : "%5C";
        } else if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0f];
        }
    }
    return out;
}

}  // namespace

std::string ProfilerLite::EscapeTag(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) continue;
        // A backslash is escaped too: left bare it would escape the separator after it.
        if (c == ',' || c == '=' || c == ' ' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Mode, indexes and display name are read from members at the time of the call, so the prefix has
// to be built before a series resets them.
std::string ProfilerLite::getInfluxPrefix(int settings, const std::string& runId, const std::string& measurement) const {
    std::string p = measurement;
    auto tag = [&p](const char* key, const std::string& value) {
        p += ',';
        p += key;
        p += '=';
        p += EscapeTag(value);
    };
    auto yn = [settings](int flag) { return std::string((settings & flag) ? "y" : "n"); };
    // Weekly and new-destination runs leave the four option tags out; the settings index tells
    // their groups apart instead.
    const bool series = m_benchmark_mode == BenchmarkMode::Weekly || m_benchmark_mode == BenchmarkMode::NewDestination;
    if (!series) {
        tag("bench_360", yn(Do360));
        tag("bench_avatars", yn(SpawnAllAvatars));
        tag("bench_seats", yn(CycleAllSeats));
        tag("bench_official", yn(OfficialBench));
    }
    tag("bench_profiler", yn(RunEngineProfiler));
    tag("engine", Engine::Application::engineVersion());
    tag("bundle_id", DetectedDevice::bundleID());
    tag("version", ProductVersion::VERSION());
    tag("experience_id", CurrentExperienceID());
    tag("run", runId);
    tag("mode", ModeName(m_benchmark_mode));
    tag("svn_rev", Revision());
    // An override wins, then the profile name with underscores for spaces, and NotAvailable covers
    // a missing or empty profile name.
    std::string user = BenchmarkUsernameOverride;
    if (user.empty()) {
        const std::optional<std::string> name =
            Profile::exists() ? Profile::instance()->profileName() : std::optional<std::string>();
        user = name && !name->empty() ? Underscored(*name) : "NotAvailable";
    }
    tag("user", user);
    tag("editor", "n");
    std::string device = DetectedDevice::GetDescription();
    // The cut comes before the underscores because it looks for a space: Model 7 Edge becomes
    // Model 7 and then Model_7, the same id as the plain model. getInfluxWeeklyPrefix makes no
    // such cut.
    if (const auto edge = device.rfind(" Edge"); edge != std::string::npos) device.resize(edge);
    device = Underscored(device);
    if (Verizon()) device += "_Verizon";
    tag("device_id", device);
    // The same member goes out under a different tag in library and weekly mode, and -1 means
    // there is no index to write.
    if (m_multi_benchmark_index != -1 && m_benchmark_mode == BenchmarkMode::Library)
        tag("library_repeat_index", std::to_string(m_multi_benchmark_index));
    if (m_multi_benchmark_index != -1 && m_benchmark_mode == BenchmarkMode::Weekly)
        tag("multi_bench_run_index", std::to_string(m_multi_benchmark_index));
    if (m_multi_benchmark_setting_group != -1)
        tag("multi_bench_settings_index", std::to_string(m_multi_benchmark_setting_group));
    if (m_benchmark_mode == BenchmarkMode::Weekly) {
        tag("display_name", m_weekly_display_name.value_or(std::string()));
        tag("week_begin", getThisWeekBeginning());
    }
    return p;
}

// Weekly summaries go into their own measurement, overview, with fewer tags than the frame
// records: no user, mode or options. An empty experienceId means the current experience; the means
// pass theirs explicitly.
std::string ProfilerLite::getInfluxWeeklyPrefix(const std::string& runId, const std::string& experienceId) const {
    std::string device = Underscored(DetectedDevice::GetDescription());
    if (Verizon()) device += "_Verizon";
    return "overview,engine=" + EscapeTag(Engine::Application::engineVersion()) +
           ",bundle_id=" + EscapeTag(DetectedDevice::bundleID()) + ",version=" + EscapeTag(ProductVersion::VERSION()) +
           ",experience_id=" + EscapeTag(experienceId.empty() ? CurrentExperienceID() : experienceId) +
           ",run=" + EscapeTag(runId) + ",svn_rev=" + EscapeTag(Revision()) + ",editor=n" +
           ",device_id=" + EscapeTag(device);
}

// Starts the upload without waiting for its end, so the caller learns nothing of a failure. Code
// that must wait awaits sendToDBTask.
void ProfilerLite::sendToDB(std::vector<std::uint8_t> bytes, int settings) {
    StartCoroutine(sendToDBTask(std::move(bytes), settings));
}

Engine::Coroutine ProfilerLite::sendToDBTask(std::vector<std::uint8_t> bytes, int settings) {
    // The deletion must be finished before the write starts; the other way round it could take the
    // new records with it.
    co_await cleanupDBBeforeSend(settings);
    co_await sendBytesTask(std::move(bytes));
}

Engine::Coroutine ProfilerLite::cleanupDBBeforeSend(int settings) {
    if (!(settings & OfficialBench)) co_return;
    // Matches tags that getInfluxPrefix writes, so earlier official records of the same app,
    // version, experience and engine make way for the new ones. Plus signs are spaces in a query
    // string, and InfluxQL puts names in double and text in single quotes.
    std::string q = "DELETE+FROM+\"benchmark\"+WHERE+\"bench_official\"='y'";
    if (settings & RunEngineProfiler) q += "+and+\"bench_profiler\"='y'";
    q += "+and+\"bundle_id\"='" + QueryLiteral(DetectedDevice::bundleID()) + "'";
    q += "+and+\"version\"='" + QueryLiteral(ProductVersion::VERSION()) + "'";
    q += "+and+\"experience_id\"='" + QueryLiteral(CurrentExperienceID()) + "'";
    q += "+and+\"engine\"='" + QueryLiteral(Engine::Application::engineVersion()) + "'";
    q += "+and+\"editor\"='n'";
    auto request = Post(s_db_path() + "/query?q=" + q + "&db=benchmarks");
    request->SetBytes({});
    co_await request->Send();
    Engine::Debug::Log(ResponseText(*request));
}

Engine::Coroutine ProfilerLite::sendBytesTask(std::vector<std::uint8_t> bytes) {
    auto request = Post(s_db_path() + "/write?db=benchmarks");
    request->headers.Set("Content-Type", "multipart/form-data;");
    // The length is read before the next line moves the bytes away.
    request->headers.Set("Content-Length", std::to_string(bytes.size()));
    request->SetBytes(std::move(bytes));
    co_await request->Send();
    // InfluxDB answers a successful write with 204 and no content; any other reply is logged and,
    // where notifications exist, shown.
    if (request->response.status() != 204) {
        const std::string text = ResponseText(*request);
        Engine::Debug::Log(text);
        if (Notifications::exists()) Notifications::instance()->Show(text);
    }
}

// The directory is put in front as it is, so it must end with a separator. For logs/ and run,
// repetition 1 and group 2 give logs/run_1_2.zip; an index of -1 is left out.
std::string ProfilerLite::getZipPath(const std::string& directory, const std::string& prefix) const {
    std::string path = directory + prefix;
    if (m_multi_benchmark_index != -1) path += "_" + std::to_string(m_multi_benchmark_index);
    if (m_multi_benchmark_setting_group != -1) path += "_" + std::to_string(m_multi_benchmark_setting_group);
    return path + ".zip";
}

std::string ProfilerLite::zipUpBenchmark(const std::string& directory, const std::string& prefix,
                                         const std::string& archivePath, bool weekly) {
    std::vector<std::filesystem::path> logs;
    std::error_code ec;
    // With ec passed, a directory that cannot be opened gives an empty walk instead of an
    // exception. The search for .engine_log starts behind the prefix, so a prefix that itself
    // contains that text does not make a match.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with(prefix) &&
            name.find(".engine_log", prefix.size()) != std::string::npos)
            logs.push_back(entry.path());
    }
    // The directory walk has no defined order; sorting gives the archive a stable one.
    std::sort(logs.begin(), logs.end());
    // The logs are deleted only once ZipFiles reports success, so a failed archive leaves them on
    // disk. The path is returned in both cases.
    if (Zip::ZipFiles(logs, archivePath, weekly ? 0 : 1))
        for (const auto& log : logs) std::filesystem::remove(log, ec);
    return archivePath;
}

std::vector<std::uint8_t> ProfilerLite::GeneralShareBody(const std::string& fileName,
                                                         const std::vector<std::uint8_t>& fileBytes) {
    const std::string head = "--BenchmarkBytes\r\nContent-Disposition: form-data; name = \"upload\"; filename = \"" +
                             fileName + "\"\r\nContent-Type: application/octet-stream\r\n";
    const std::string tail = "\r\n--BenchmarkBytes";
    std::vector<std::uint8_t> body;
    body.reserve(head.size() + fileBytes.size() + tail.size());
    body.insert(body.end(), head.begin(), head.end());
    body.insert(body.end(), fileBytes.begin(), fileBytes.end());
    body.insert(body.end(), tail.begin(), tail.end());
    return body;
}

Engine::Coroutine ProfilerLite::sendToGeneralShare(std::string filePath, bool showInfo) {
    std::error_code ec;
    std::ifstream in;
    // The type is tested first because on some platforms a stream opens a directory without
    // complaint and fails only when it is read.
    if (std::filesystem::is_regular_file(filePath, ec)) in.open(filePath, std::ios::binary);
    if (!in.is_open() || !in) {
        Engine::Debug::LogError("ProfilerLite: cannot read the archive " + filePath);
        if (showInfo && Notifications::exists())
            Notifications::instance()->Show(NotificationParams("Benchmark send Returned: null").WithTimeout(5));
        co_return;
    }
    // The extra parentheses around the first iterator make this a variable; without them the line
    // would declare a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto slash = filePath.find_last_of('/');
    // For out/run_1.zip the service gets run_1.zip; a path with no slash is used whole.
    const std::string fileName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    std::vector<std::uint8_t> body = GeneralShareBody(fileName, bytes);
    auto request = Post(UploadURL() + "/debug/data");
    request->headers.Set("Content-Type", "multipart/form-data; boundary=--BenchmarkBytes");
    request->headers.Set("Content-Length", std::to_string(body.size()));
    request->SetBytes(std::move(body));
    co_await request->Send();
    if (showInfo && Notifications::exists())
        Notifications::instance()->Show(
            NotificationParams("Benchmark send Returned: " + ResponseText(*request)).WithTimeout(5));
}

}  // namespace Zorvik
