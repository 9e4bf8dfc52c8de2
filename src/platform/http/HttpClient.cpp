#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/http/CurlSupport.h"

namespace Engine {

namespace {

using Curl::GlobalInit;
using Curl::HasControl;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

HttpClientResponse Failure(HttpErrorKind kind, std::string message) {
    HttpClientResponse r;
    r.error = kind;
    r.errorMessage = std::move(message);
    return r;
}

}  // namespace

const char* HttpMethodName(HttpMethod method) noexcept {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Head: return "HEAD";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Delete: return "DELETE";
        case HttpMethod::Patch: return "PATCH";
        case HttpMethod::Merge: return "MERGE";
    }
    return "GET";
}

const char* HttpErrorKindName(HttpErrorKind kind) noexcept {
    switch (kind) {
        case HttpErrorKind::None: return "None";
        case HttpErrorKind::Timeout: return "TimedOut";
        case HttpErrorKind::ConnectTimeout: return "ConnectionTimedOut";
        case HttpErrorKind::Socket: return "Socket";
        case HttpErrorKind::IO: return "IO";
        case HttpErrorKind::TooLarge: return "TooLarge";
        case HttpErrorKind::Aborted: return "Aborted";
        case HttpErrorKind::Other: return "Other";
    }
    return "Other";
}

std::optional<std::string> HttpClientResponse::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return std::nullopt;
}

struct HttpOperation::Waker {
    std::mutex mutex;
    CURLM* multi = nullptr;  // null once the client's thread has stopped
    void Wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

void HttpOperation::Abort() {
    m_abort.store(true, std::memory_order_release);
    if (auto waker = m_waker.lock()) waker->Wake();
}

// One request on the client's thread.
struct HttpClient::Transfer {
    HttpOperationPtr op;
    HttpClientRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpClientResponse response;
    std::vector<std::uint8_t> fragment;
    // The client's count of bytes received, for its RealWork progress.
    std::atomic<std::uint64_t>* received_bytes = nullptr;
    bool tooLarge = false;
    bool sinkFailed = false;
    std::string sinkError;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new answer (after a redirect or a 100 Continue): only the last one counts.
            t->response.headers.clear();
            return size * count;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return size * count;
        t->response.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
        return size * count;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        t->response.bodySize_bytes += n;
        if (t->received_bytes) t->received_bytes->fetch_add(n, std::memory_order_relaxed);
        if (!t->request.receiver) {
            if (t->response.body.size() + n > t->request.maxBody_bytes) {
                t->tooLarge = true;
                return 0;
            }
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
            t->response.body.insert(t->response.body.end(), bytes, bytes + n);
            return n;
        }
        try {
            // Whole fragments go straight from curl's buffer; only what
            // straddles two callbacks is gathered in `fragment`.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
            size_t taken = 0;
            while (taken < n) {
                if (t->fragment.empty() && n - taken >= kFragmentSize) {
                    t->request.receiver->Write({bytes + taken, kFragmentSize});
                    taken += kFragmentSize;
                    continue;
                }
                const size_t room = kFragmentSize - t->fragment.size();
                const size_t part = std::min(room, n - taken);
                t->fragment.insert(t->fragment.end(), bytes + taken, bytes + taken + part);
                taken += part;
                if (t->fragment.size() == kFragmentSize) {
                    t->request.receiver->Write(t->fragment);
                    t->fragment.clear();
                }
            }
            return n;
        } catch (const std::exception& e) {
            t->sinkFailed = true;
            t->sinkError = e.what();
        } catch (...) {
            t->sinkFailed = true;
            t->sinkError = "unknown error";
        }
        return 0;
    }

    // Applies the request to a fresh easy handle; false when curl refuses an option.
    bool Configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        bool ok = true;
        auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
        set(CURLOPT_PRIVATE, static_cast<void*>(this));
        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_ERRORBUFFER, errorBuffer);
        set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_ACCEPT_ENCODING, "");

        // A request is tried once. libcurl silently sends a request again when
        // a kept-alive connection turns out to be closed, so only requests
        // that are safe to repeat may use one.
        if (request.method != HttpMethod::Get && request.method != HttpMethod::Head) set(CURLOPT_FRESH_CONNECT, 1L);
        switch (request.method) {
            case HttpMethod::Get: set(CURLOPT_HTTPGET, 1L); break;
            case HttpMethod::Head: set(CURLOPT_NOBODY, 1L); break;
            case HttpMethod::Post: set(CURLOPT_POST, 1L); break;
            default: set(CURLOPT_CUSTOMREQUEST, HttpMethodName(request.method)); break;
        }
        // POST, PUT and PATCH always carry a body (perhaps empty); the others only when given one.
        const bool bodyless = request.method == HttpMethod::Get || request.method == HttpMethod::Head;
        const bool sendsBody = request.hasBody || request.method == HttpMethod::Post ||
                               request.method == HttpMethod::Put || request.method == HttpMethod::Patch;
        if (sendsBody && !bodyless) {
            static const char kEmpty[] = "";
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            set(CURLOPT_POSTFIELDS,
                request.body.empty() ? kEmpty : reinterpret_cast<const char*>(request.body.data()));
        }

        bool hasContentType = false;
        for (const auto& [name, value] : request.headers) {
            if (SameName(name, "Content-Type")) hasContentType = true;
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            headerList = curl_slist_append(headerList, line.c_str());
        }
        // No 100-continue round trip, and no content type we were not asked for.
        headerList = curl_slist_append(headerList, "Expect:");
        if (!hasContentType) headerList = curl_slist_append(headerList, "Content-Type:");
        set(CURLOPT_HTTPHEADER, headerList);

        if (request.timeout_s > 0) {
            set(CURLOPT_TIMEOUT, static_cast<long>(request.timeout_s));
            set(CURLOPT_CONNECTTIMEOUT,
                static_cast<long>(std::min(request.timeout_s, HttpClientRequest::kDefaultConnectTimeout_s)));
        } else {
            set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(HttpClientRequest::kDefaultConnectTimeout_s));
            set(CURLOPT_LOW_SPEED_LIMIT, 1L);
            set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(HttpClientRequest::kStallLimit_s));
        }
        if (request.maxRedirects > 1) {
            set(CURLOPT_FOLLOWLOCATION, 1L);
            set(CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
        } else {
            set(CURLOPT_FOLLOWLOCATION, 0L);
        }
        if (!request.receiver)
            set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBody_bytes));
        else
            set(CURLOPT_BUFFERSIZE, static_cast<long>(kStreamBufferSize));
        return ok;
    }

    HttpErrorKind Classify(CURLcode rc) const {
        switch (rc) {
            case CURLE_OK: return HttpErrorKind::None;
            case CURLE_OPERATION_TIMEDOUT: {
                curl_off_t connect_us = 0;
                curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connect_us);
                return connect_us > 0 ? HttpErrorKind::Timeout : HttpErrorKind::ConnectTimeout;
            }
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
            case CURLE_COULDNT_CONNECT:
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_GOT_NOTHING:
            case CURLE_SSL_CONNECT_ERROR: return HttpErrorKind::Socket;
            case CURLE_PARTIAL_FILE:
            case CURLE_READ_ERROR:
            case CURLE_BAD_CONTENT_ENCODING:
            case CURLE_HTTP2:
            case CURLE_HTTP2_STREAM: return HttpErrorKind::IO;
            case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
            case CURLE_WRITE_ERROR:
                if (tooLarge) return HttpErrorKind::TooLarge;
                if (sinkFailed) return HttpErrorKind::Aborted;
                return HttpErrorKind::IO;
            case CURLE_ABORTED_BY_CALLBACK: return HttpErrorKind::Aborted;
            default: return HttpErrorKind::Other;
        }
    }

    // Ends the transfer with curl's result and gives back its response.
    HttpClientResponse Finish(CURLcode rc) {
        if (rc == CURLE_OK && request.receiver && !fragment.empty()) {
            try {
                request.receiver->Write(fragment);
                fragment.clear();
            } catch (const std::exception& e) {
                sinkFailed = true;
                sinkError = e.what();
                rc = CURLE_WRITE_ERROR;
            }
        }
        HttpClientResponse r = std::move(response);
        const HttpErrorKind kind = Classify(rc);
        if (kind == HttpErrorKind::None) {
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            r.responded = true;
            r.status = static_cast<int>(code);
        } else {
            r.error = kind;
            r.status = 0;
            r.body.clear();
            if (kind == HttpErrorKind::TooLarge)
                r.errorMessage = "Response body larger than " + std::to_string(request.maxBody_bytes) + " bytes";
            else if (sinkFailed)
                r.errorMessage = "Receiver failed: " + sinkError;
            else
                r.errorMessage = std::string(curl_easy_strerror(rc)) + (errorBuffer[0] ? std::string(": ") + errorBuffer : "");
        }
        if (request.receiver) {
            try {
                request.receiver->Close(kind == HttpErrorKind::None);
            } catch (const std::exception& e) {
                Debug::LogWarning(std::string("HttpClient: receiver failed to close: ") + e.what());
            }
        }
        return r;
    }
};

struct HttpClient::Worker {
    CURLM* multi = nullptr;
    std::thread thread;
    std::vector<std::unique_ptr<Transfer>> running;
};

HttpClient::HttpClient(Runtime& runtime) : m_runtime(runtime), m_waker(std::make_shared<HttpOperation::Waker>()) {
    GlobalInit();
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::EarlyUpdate, 0, [this] { DeliverCompletions(); });
    runtime.AddShutdownCallback([this] { Shutdown(); });
    m_realWork = runtime.Service<RealWork>().Add(
        "HTTP requests", {[this] { return Unanswered() > 0; },
                          [this](RealWork::Clock::time_point deadline) {
                              std::unique_lock lock(m_mutex);
                              return m_ready.wait_until(lock, deadline,
                                                        [&] { return m_stopped || m_done.size() >= m_inFlight; });
                          },
                          [this] { return m_answers.load() + m_received_bytes.load(); }});
}

HttpClient::~HttpClient() {
    Shutdown();
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

HttpOperationPtr HttpClient::Send(HttpClientRequest request) {
    HttpOperationPtr op(new HttpOperation(m_waker));
    auto refuse = [&](std::string why) {
        std::lock_guard lock(m_mutex);
        ++m_inFlight;
        m_done.emplace_back(op, Failure(HttpErrorKind::Other, std::move(why)));
        m_ready.notify_all();
        return op;
    };
    for (const auto& [name, value] : request.headers)
        if (name.empty() || HasControl(name) || HasControl(value) || name.find(':') != std::string::npos)
            return refuse("Invalid header");
    if (HasControl(request.url)) return refuse("Invalid URL");

    std::unique_lock lock(m_mutex);
    if (m_stopped) {
        lock.unlock();
        return refuse("HTTP client stopped");
    }
    if (!m_worker) {
        auto worker = std::make_unique<Worker>();
        worker->multi = curl_multi_init();
        if (!worker->multi) {
            lock.unlock();
            return refuse("curl_multi_init failed");
        }
        {
            std::lock_guard wl(m_waker->mutex);
            m_waker->multi = worker->multi;
        }
        Worker* w = worker.get();
        m_worker = std::move(worker);
        // The thread runs until Shutdown; everything curl does happens on it.
        m_worker->thread = m_runtime.StartThread("http", [this, w] {
            for (;;) {
                std::deque<std::pair<HttpOperationPtr, HttpClientRequest>> incoming;
                {
                    std::lock_guard l(m_mutex);
                    if (m_stopped) break;
                    incoming.swap(m_pending);
                }
                for (auto& [o, r] : incoming) {
                    auto t = std::make_unique<Transfer>();
                    t->received_bytes = &m_received_bytes;
                    t->op = std::move(o);
                    t->request = std::move(r);
                    if (!t->Configure() || curl_multi_add_handle(w->multi, t->easy) != CURLM_OK) {
                        Complete(t->op, Failure(HttpErrorKind::Other, "Could not start the request"));
                        continue;
                    }
                    w->running.push_back(std::move(t));
                }
                for (auto it = w->running.begin(); it != w->running.end();) {
                    if (!(*it)->op->abortRequested()) {
                        ++it;
                        continue;
                    }
                    curl_multi_remove_handle(w->multi, (*it)->easy);
                    HttpClientResponse r = (*it)->Finish(CURLE_ABORTED_BY_CALLBACK);
                    r.errorMessage = "Aborted";
                    Complete((*it)->op, std::move(r));
                    it = w->running.erase(it);
                }
                int still = 0;
                curl_multi_perform(w->multi, &still);
                int queued = 0;
                while (CURLMsg* msg = curl_multi_info_read(w->multi, &queued)) {
                    if (msg->msg != CURLMSG_DONE) continue;
                    auto it = std::find_if(w->running.begin(), w->running.end(),
                                           [&](const auto& t) { return t->easy == msg->easy_handle; });
                    if (it == w->running.end()) continue;
                    const CURLcode rc = msg->data.result;
                    curl_multi_remove_handle(w->multi, (*it)->easy);
                    Complete((*it)->op, (*it)->Finish(rc));
                    w->running.erase(it);
                }
                curl_multi_poll(w->multi, nullptr, 0, 1000, nullptr);
            }
            for (auto& t : w->running) {
                curl_multi_remove_handle(w->multi, t->easy);
                if (t->request.receiver) {
                    try {
                        t->request.receiver->Close(false);
                    } catch (...) {
                    }
                }
            }
            w->running.clear();
        });
    }
    ++m_inFlight;
    m_pending.emplace_back(op, std::move(request));
    lock.unlock();
    m_waker->Wake();
    return op;
}

void HttpClient::Complete(HttpOperationPtr op, HttpClientResponse response) {
    std::lock_guard lock(m_mutex);
    ++m_answers;
    m_done.emplace_back(std::move(op), std::move(response));
    m_ready.notify_all();
}

void HttpClient::DeliverCompletions() {
    std::deque<std::pair<HttpOperationPtr, HttpClientResponse>> done;
    {
        std::lock_guard lock(m_mutex);
        if (m_done.empty()) return;
        done.swap(m_done);
        m_inFlight -= std::min(m_inFlight, done.size());
    }
    for (auto& [op, response] : done) {
        op->m_response = std::move(response);
        try {
            op->Complete();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

bool HttpClient::WaitForCompletion(std::chrono::milliseconds max) {
    std::unique_lock lock(m_mutex);
    m_ready.wait_for(lock, max, [&] { return !m_done.empty() || m_stopped; });
    return !m_done.empty();
}

std::size_t HttpClient::InFlight() const {
    std::lock_guard lock(m_mutex);
    return m_inFlight;
}

std::size_t HttpClient::Unanswered() const {
    std::lock_guard lock(m_mutex);
    // A stopped client answers nothing more.
    return m_stopped ? 0 : m_inFlight - std::min(m_inFlight, m_done.size());
}

void HttpClient::Shutdown() {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped && !m_worker) return;
        m_stopped = true;
        worker = std::move(m_worker);
        m_pending.clear();
        m_ready.notify_all();
    }
    if (!worker) return;
    m_waker->Wake();
    if (worker->thread.joinable()) worker->thread.join();
    {
        std::lock_guard wl(m_waker->mutex);
        m_waker->multi = nullptr;
    }
    curl_multi_cleanup(worker->multi);
}

}  // namespace Engine
