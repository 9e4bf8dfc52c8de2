// The fetch pipeline against a plain download: a 10 MiB file fetched through
// the file cache from the backend stand-in on loopback (metadata, framed
// chunk download, per-chunk checks, chunk files and rows, assembly into
// memory), and the same chunk answer's bytes fetched with one libcurl easy
// handle. BM_FetchThroughCache reports x_plain_download: its time per file
// over the plain download's (run the plain one first, as registered);
// BM_FetchBesidePlain alternates the two on each file, for a busy machine;
// BM_ClientBesidePlain does the same for the HTTP client alone.
// BM_FetchBesideCurlProgram alternates the fetch with the curl program run
// as a child process against the same server (from its start to its exit,
// its body to /dev/null), the floor a plain download reaches on this
// machine: x_curl_program is the fetches' time over the program's.
// Built from the stand-in's sources and the app's modules only (no test
// harness), so it builds with the tests off too; the app's frames run back
// to back, on a simulated clock, as fast as the work allows.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInFiles.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpBodySink.h"
#include "platform/http/HttpClient.h"
#include "session/BackendParts.h"

namespace {

constexpr std::size_t kFileBytes = 10u * 1024u * 1024u;
double g_plainSecondsPerFile = 0;

std::string Content(unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(kFileBytes, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// A runtime of its own, with its data folder, on a simulated clock.
class BenchRuntime {
public:
    BenchRuntime() {
        Engine::RuntimeOptions o;
        o.dataPath = std::filesystem::temp_directory_path() /
                     ("zorvik-bench-fetch-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::remove_all(o.dataPath);
        o.simulatedClock = true;
        o.name = "bench";
        m_dir = o.dataPath;
        m_runtime = std::make_unique<Engine::Runtime>(o);
        m_runtime->Service<Engine::LogHub>().SetCapture(true);
    }
    ~BenchRuntime() {
        m_runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::unique_ptr<Engine::RuntimeScope> Enter() { return std::make_unique<Engine::RuntimeScope>(*m_runtime); }
    Engine::Runtime& runtime() { return *m_runtime; }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& e : m_runtime->Service<Engine::LogHub>().Captured()) out.push_back(e.message);
        return out;
    }

private:
    static inline int s_count = 0;
    std::filesystem::path m_dir;
    std::unique_ptr<Engine::Runtime> m_runtime;
};

// One app run against the stand-in, as the pipeline tests set it up.
struct Fixture {
    Fixture() {
        backend.Start();
        auto scope = h.Enter();
        objects = ZorvikLoopback::AddBackend(backend.URL(), {.status = true, .account = true});
        Engine::GameObject* cache = Engine::GameObject::Create("FileCache");
        cache->AddComponent<Zorvik::BackgroundTasks>();
        cache->AddComponent<Zorvik::ChunkValidator>();
        cache->AddComponent<Zorvik::FileCacheChunks>();
        cache->AddComponent<Zorvik::FileCache>();
        consumer = Engine::GameObject::Create("Consumer");
        if (!Pump([] { return Zorvik::Server::ready() && Zorvik::FileCache::HasDB(); }))
            throw std::runtime_error("the file cache did not start");
        Zorvik::FileCacheChunks::SetMaxSizeMB(1024);
    }
    // Frames until cond holds, for at most a minute of real time (worker
    // threads take real time however fast frames go). While requests are
    // out a frame still comes at least every millisecond, as the app's
    // frames go on during a download: chunks that have arrived are checked
    // and stored while the rest streams in.
    bool Pump(const std::function<bool()>& cond) {
        auto scope = h.Enter();
        auto& loop = h.runtime().Service<Engine::FrameLoop>();
        auto& client = h.runtime().Service<Engine::HttpClient>();
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            if (client.InFlight() > 0) client.WaitForCompletion(std::chrono::milliseconds(1));
            loop.Tick(0.02);
        }
        return cond();
    }
    // One file through the file cache; the seconds it took, or -1 when it
    // did not come whole.
    double Fetch(const std::string& id) {
        std::optional<std::size_t> got;
        const auto start = std::chrono::steady_clock::now();
        {
            auto scope = h.Enter();
            Zorvik::FileCache::Load(consumer, id, [&](const Zorvik::FileData*, const std::vector<std::uint8_t>* b) {
                got = b ? b->size() : 0;
            });
        }
        const bool done = Pump([&] { return got.has_value(); });
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return done && *got == kFileBytes ? took : -1;
    }
    std::string Token() {
        auto scope = h.Enter();
        return *objects.account->token;
    }

    ZorvikTest::BackendStandIn backend;
    BenchRuntime h;
    ZorvikLoopback::BackendObjects objects;
    Engine::GameObject* consumer = nullptr;
};

std::size_t Append(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// One plain download of a URL with one libcurl easy handle; the seconds it took.
double PlainGet(CURL* curl, std::string& body) {
    body.clear();
    const auto start = std::chrono::steady_clock::now();
    const CURLcode rc = curl_easy_perform(curl);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == CURLE_OK && body.size() >= kFileBytes ? took : -1;
}

// One download of `url` by the curl program, as a child process writing the
// body to /dev/null; the seconds from its start to its exit, or -1 when it
// failed or fetched less than a file (its own count of bytes, read back).
// `transfer_s` is the program's own time for the transfer, without its
// start-up.
double CurlProgramGet(const std::string& url, const std::string& token, double& transfer_s) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string header = "Authorization: Zorvik " + token;
    std::vector<std::string> args = {"curl", "-sS", "--fail", "-o", "/dev/null", "-w", "%{size_download} %{time_total}",
                                     "-H", header, url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string said;
    char buf[64];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    char* rest = nullptr;
    const unsigned long long size = std::strtoull(said.c_str(), &rest, 10);
    transfer_s = std::strtod(rest, nullptr);
    return size >= kFileBytes ? took : -1;
}

// Timed by hand as well, so that the fetch benchmark can give the ratio.
void BM_PlainDownload(benchmark::State& state) {
    Fixture f;
    const std::string id = "benchplain002";
    f.backend.Area<ZorvikTest::StandInFiles>().AddFile(id, Content(2));
    const std::string url = f.backend.URL() + "/file/" + id + "/chunks?got=0";
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Zorvik " + f.Token()).c_str());
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    double total = 0;
    for (auto _ : state) {
        body.clear();
        const auto start = std::chrono::steady_clock::now();
        const CURLcode rc = curl_easy_perform(curl);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != CURLE_OK || body.size() < kFileBytes) {
            state.SkipWithError("plain download failed");
            break;
        }
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (state.iterations() > 0) g_plainSecondsPerFile = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
}

void BM_FetchThroughCache(benchmark::State& state) {
    Fixture f;
    auto& files = f.backend.Area<ZorvikTest::StandInFiles>();
    unsigned n = 100;
    double total = 0;
    for (auto _ : state) {
        // A new file each time: chunks already held would not be fetched.
        state.PauseTiming();
        const std::string id = "benchfetch" + std::to_string(n);
        files.AddFile(id, Content(n++));
        std::optional<std::size_t> got;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            auto scope = f.h.Enter();
            Zorvik::FileCache::Load(f.consumer, id, [&](const Zorvik::FileData*, const std::vector<std::uint8_t>* b) {
                got = b ? b->size() : 0;
            });
        }
        const bool done = f.Pump([&] { return got.has_value(); });
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!done || *got != kFileBytes) {
            const std::string why = !done ? "fetch failed: no answer" : "fetch failed: " + std::to_string(*got) + " bytes";
            {
                auto scope = f.h.Enter();
                for (const auto& line : f.h.Messages()) fprintf(stderr, "%s\n", line.c_str());
            }
            state.SkipWithError(why.c_str());
            break;
        }
        state.PauseTiming();
        {
            auto scope = f.h.Enter();
            Zorvik::FileCache::Delete(id);
        }
        files.RemoveFile(id);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (state.iterations() > 0 && g_plainSecondsPerFile > 0)
        state.counters["x_plain_download"] = total / static_cast<double>(state.iterations()) / g_plainSecondsPerFile;
}

// Both in turn on each new file, the plain download of its chunk answer and
// the fetch through the cache, so that both meet the same load of a busy
// machine: x_plain_download is the sum of the fetches over the sum of the
// plain downloads. Its time is the fetch's.
void BM_FetchBesidePlain(benchmark::State& state) {
    Fixture f;
    auto& files = f.backend.Area<ZorvikTest::StandInFiles>();
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Zorvik " + f.Token()).c_str());
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    unsigned n = 500;
    double plain = 0, cached = 0;
    for (auto _ : state) {
        const std::string id = "benchbeside" + std::to_string(n);
        files.AddFile(id, Content(n++));
        const std::string url = f.backend.URL() + "/file/" + id + "/chunks?got=0";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        auto fetch = [&] { return f.Fetch(id); };
        // Each goes first on every other file: the one that comes second
        // meets what the first left behind on the server and the loopback
        // (after a large answer the next one on that connection can wait
        // a few milliseconds in the kernel).
        double p, c;
        if (n % 2) {
            p = PlainGet(curl, body);
            c = fetch();
        } else {
            c = fetch();
            p = PlainGet(curl, body);
        }
        if (p < 0 || c < 0) {
            state.SkipWithError("plain download or fetch failed");
            break;
        }
        plain += p;
        cached += c;
        state.SetIterationTime(c);
        {
            auto scope = f.h.Enter();
            Zorvik::FileCache::Delete(id);
        }
        files.RemoveFile(id);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (plain > 0) state.counters["x_plain_download"] = cached / plain;
}

// The HTTP client alone on the same chunk answer, its body streamed to a
// receiver, in turn with the plain download: x_plain_download tells what the
// client adds to curl. The receiver keeps its buffer from one file to the
// next, as the plain download keeps its string: on this machine first
// touches of fresh memory cost more than the transfer. The *_ms counters
// split each into the wait for the answer and the whole.
class KeepingSink : public Engine::HttpBodySink {
public:
    void Write(std::span<const std::uint8_t> fragment) override {
        if (bytes.empty()) first = std::chrono::steady_clock::now();
        bytes.insert(bytes.end(), fragment.begin(), fragment.end());
    }
    void Close(bool complete) override { closed = complete; }
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point first;
    bool closed = false;
};

void BM_ClientBesidePlain(benchmark::State& state) {
    Fixture f;
    auto& files = f.backend.Area<ZorvikTest::StandInFiles>();
    const std::string token = f.Token();
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Zorvik " + token).c_str());
    CURL* curl = curl_easy_init();
    std::string body;
    const std::string id = "benchclient";
    files.AddFile(id, Content(7));
    const std::string url = f.backend.URL() + "/file/" + id + "/chunks?got=0";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    std::vector<std::uint8_t> kept;
    double plain = 0, client = 0, plainFirst = 0, clientFirst = 0;
    for (auto _ : state) {
        const double p = PlainGet(curl, body);
        curl_off_t firstByte_us = 0;
        curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &firstByte_us);
        auto sink = std::make_shared<KeepingSink>();
        sink->bytes.swap(kept);
        sink->bytes.clear();
        Engine::HttpOperationPtr op;
        const auto start = std::chrono::steady_clock::now();
        {
            auto scope = f.h.Enter();
            Engine::HttpClientRequest request;
            request.url = url;
            request.headers = {{"Authorization", "Zorvik " + token}};
            request.timeout_s = 0;
            request.receiver = sink;
            op = f.h.runtime().Service<Engine::HttpClient>().Send(std::move(request));
        }
        const bool done = f.Pump([&] { return op->isDone(); });
        const double c = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (p < 0 || !done || !sink->closed || sink->bytes.size() < kFileBytes) {
            state.SkipWithError("plain download or client download failed");
            break;
        }
        plain += p;
        client += c;
        plainFirst += static_cast<double>(firstByte_us) / 1e6;
        clientFirst += std::chrono::duration<double>(sink->first - start).count();
        kept.swap(sink->bytes);
        state.SetIterationTime(c);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (plain > 0) state.counters["x_plain_download"] = client / plain;
    const double ms = 1000.0 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["plain_first_ms"] = plainFirst * ms;
    state.counters["plain_ms"] = plain * ms;
    state.counters["client_first_ms"] = clientFirst * ms;
    state.counters["client_ms"] = client * ms;
}

// The fetch through the cache and the curl program in turn on each new file,
// each first on every other file; the program fetches the file's chunk
// answer as the plain download does. x_curl_program is the sum of the
// fetches over the sum of the program's runs; *_ms are each one's mean
// (curl_transfer_ms the program's own figure, without its start-up).
// Its time is the fetch's.
void BM_FetchBesideCurlProgram(benchmark::State& state) {
    Fixture f;
    auto& files = f.backend.Area<ZorvikTest::StandInFiles>();
    const std::string token = f.Token();
    unsigned n = 900;
    double program = 0, cached = 0, transfer = 0;
    for (auto _ : state) {
        double t = 0;
        const std::string id = "benchprogram" + std::to_string(n);
        files.AddFile(id, Content(n++));
        const std::string url = f.backend.URL() + "/file/" + id + "/chunks?got=0";
        auto fetch = [&] { return f.Fetch(id); };
        double p, c;
        if (n % 2) {
            p = CurlProgramGet(url, token, t);
            c = fetch();
        } else {
            c = fetch();
            p = CurlProgramGet(url, token, t);
        }
        if (p < 0 || c < 0) {
            state.SkipWithError(p < 0 ? "the curl program failed" : "fetch failed");
            break;
        }
        program += p;
        transfer += t;
        cached += c;
        state.SetIterationTime(c);
        {
            auto scope = f.h.Enter();
            Zorvik::FileCache::Delete(id);
        }
        files.RemoveFile(id);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
    if (program > 0) state.counters["x_curl_program"] = cached / program;
    const double ms = 1000.0 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["curl_program_ms"] = program * ms;
    state.counters["curl_transfer_ms"] = transfer * ms;
    state.counters["fetch_ms"] = cached * ms;
}

}  // namespace

BENCHMARK(BM_PlainDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchThroughCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchBesidePlain)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ClientBesidePlain)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_FetchBesideCurlProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
