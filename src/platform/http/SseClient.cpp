/*
 * Holds a server-sent event stream open and hands its events to callbacks, connecting again after
 * an attempt ends. An attempt runs on its own thread: curl feeds the callbacks of Attempt, the
 * parser turns body bytes into events, and these go as items into a Link shared with the main
 * thread. Deliver, hooked into EarlyUpdate, takes the items, runs the callbacks and starts the
 * next attempt once the reconnect delay has passed. The Link's mutex guards the queue, the open
 * sockets and the multi handle. An attempt is stopped by setting its flag, waking its poll and
 * joining, in that order.
 */
#include "platform/http/SseClient.h"

#include <curl/curl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/http/CurlSupport.h"
#include "platform/http/SseParser.h"

namespace Engine {

namespace {

using Curl::GlobalInit;
using Curl::HasControl;

}  // namespace

// What one connection attempt shares with the main thread.
struct SseClient::Link {
    // One step handed to the main thread: event is filled for Event, failure for End, and Open
    // carries neither.
    struct Item {
        enum class Kind { Open, Event, End } kind;
        SseEvent event;
        SseFailure failure;
    };

    // The counter belongs to the client and is passed to each new Link, so the count of received
    // bytes carries on across reconnects instead of starting from zero.
    explicit Link(std::shared_ptr<std::atomic<std::uint64_t>> received) : received_bytes(std::move(received)) {}

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Item> items;
    // Event data and type sizes queued since the last delivery; Deliver sets it to zero when it
    // takes the whole queue.
    std::size_t queued_bytes = 0;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;  // under mutex; null once the attempt is over
    // For the runtime's real work, under mutex: whether the attempt has yet
    // to queue the answer's head (or its end), the sockets curl has open for
    // it, and whether the stream's thread is inside curl_multi_perform (or
    // past the end of the connection), where bytes it took from a socket are
    // on their way to `items`.
    bool opening = true;
    std::vector<int> sockets;
    bool reading = false;
    const std::shared_ptr<std::atomic<std::uint64_t>> received_bytes;

    void Push(Item item) {
        std::lock_guard lock(mutex);
        queued_bytes += item.event.data.size() + item.event.type.size();
        // Open or End settles the opening phase; an attempt that fails before any head arrives
        // still clears it through its End.
        if (item.kind != Item::Kind::Event) opening = false;
        // The end is the last thing this attempt hands on.
        if (item.kind == Item::Kind::End) reading = false;
        items.push_back(std::move(item));
        ready.notify_all();
    }
    void SetReading(bool on) {
        std::lock_guard lock(mutex);
        reading = on;
        if (!on) ready.notify_all();
    }
    // Under mutex. Every transition to false happens under mutex with a
    // notification (the end of a perform, a socket closed, the head or the
    // end pushed).
    bool Unread() const {
        // A connection still waiting for its head counts as unread even with no bytes there, so
        // the real work stays busy until the server has answered or the attempt has failed.
        if (opening || reading) return true;
        for (int fd : sockets) {
            int waiting = 0;
            // FIONREAD gives the bytes waiting in the kernel's receive buffer without taking them,
            // so this check doesn't disturb curl's own reads.
            if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) return true;
        }
        return false;
    }
    bool Full() {
        std::lock_guard lock(mutex);
        return queued_bytes > kMaxQueued_bytes;
    }
    // The mutex keeps the multi handle alive during the wakeup, because Perform clears the pointer
    // under the same mutex before cleaning the handle up.
    void Wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

namespace {

// One attempt, on the stream's thread: connect, read until the end, report.
class Attempt {
public:
    // Members initialize in declaration order, so m_parser reads lastEventId before it is moved
    // into m_lastEventId. Keep m_parser declared first.
    Attempt(std::shared_ptr<SseClient::Link> link, const SseRequest& request, std::string lastEventId)
        : m_link(std::move(link)), m_request(request), m_parser(lastEventId), m_lastEventId(std::move(lastEventId)) {}

    void Run() {
        SseFailure failure = Perform();
        // Pushing the end clears `reading`, set since the connection ended.
        SseClient::Link::Item end{SseClient::Link::Item::Kind::End, {}, std::move(failure)};
        m_link->Push(std::move(end));
    }

private:
    SseFailure Perform() {
        // A line break in a name or value would begin another header line, and a colon in a name
        // would shift where the value starts. These checks come before any curl handle exists, so
        // returning early leaves nothing to free.
        for (const auto& [name, value] : m_request.headers)
            if (name.empty() || HasControl(name) || HasControl(value) || name.find(':') != std::string::npos)
                return Failed("Invalid header");
        if (HasControl(m_request.url)) return Failed("Invalid URL");

        CURLM* multi = curl_multi_init();
        CURL* easy = curl_easy_init();
        curl_slist* headers = nullptr;
        SseFailure result;
        if (!multi || !easy) {
            result = Failed("Could not start the request");
        } else {
            headers = curl_slist_append(headers, "Accept: text/event-stream");
            for (const auto& [name, value] : m_request.headers)
                headers = curl_slist_append(headers, (name + ": " + value).c_str());
            if (!m_lastEventId.empty()) headers = curl_slist_append(headers, ("Last-Event-ID: " + m_lastEventId).c_str());
            if (!Configure(easy, headers) || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                result = Failed("Could not start the request");
            } else {
                {
                    // From here Wake can interrupt the poll. A stop set earlier finds no handle to
                    // wake, but Loop tests the flag before its first perform.
                    std::lock_guard lock(m_link->mutex);
                    m_link->multi = multi;
                }
                result = Loop(multi, easy);
                {
                    std::lock_guard lock(m_link->mutex);
                    m_link->multi = nullptr;
                }
                curl_multi_remove_handle(multi, easy);
            }
        }
        // curl keeps a pointer to the header list, not a copy, so the list outlives the easy
        // handle. Cleaning up the multi handle closes connections it still caches, which calls
        // OnCloseSocket; this Attempt and its Link must still exist then.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (multi) curl_multi_cleanup(multi);
        return result;
    }

    bool Configure(CURL* easy, curl_slist* headers) {
        bool ok = true;
        // After one option fails the rest are skipped and ok stays false. curl_easy_setopt is
        // variadic, so numeric options must be passed as long. No limit is set on the whole
        // transfer, since that would cut a healthy stream.
        auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };
        set(CURLOPT_URL, m_request.url.c_str());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_HTTPHEADER, headers);
        set(CURLOPT_ERRORBUFFER, m_errorBuffer);
        set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_request.connectTimeout_s));
        // A stream is quiet for as long as the server likes; probes find a dead peer.
        set(CURLOPT_TCP_KEEPALIVE, 1L);
        set(CURLOPT_TCP_KEEPIDLE, 60L);
        set(CURLOPT_TCP_KEEPINTVL, 30L);
        set(CURLOPT_HEADERFUNCTION, &Attempt::OnHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        set(CURLOPT_WRITEFUNCTION, &Attempt::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        // The sockets are ours to open and close, so the real work can look
        // at what waits unread on them and never at a closed descriptor.
        set(CURLOPT_OPENSOCKETFUNCTION, &Attempt::OnOpenSocket);
        set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(this));
        set(CURLOPT_CLOSESOCKETFUNCTION, &Attempt::OnCloseSocket);
        set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));
        m_easy = easy;
        return ok;
    }

    SseFailure Loop(CURLM* multi, CURL* easy) {
        for (;;) {
            if (m_link->stop.load()) return Failed("Closed");
            int running = 0;
            // Set before perform: bytes curl has read no longer show up in FIONREAD, yet their
            // events aren't queued. Without the flag, Unread could report nothing waiting in that
            // gap.
            m_link->SetReading(true);
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy) continue;
                // Still reading: the end goes on to `items` once the attempt is over.
                return Outcome(msg->data.result);
            }
            m_link->SetReading(false);
            // Returns on socket activity, on a wakeup or after at most 1000 ms, and then the stop
            // flag is looked at again. A wakeup sent just before the poll isn't lost; it makes the
            // poll return at once.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    // The attempt's own reasons come first: a callback that returns 0 makes curl report a plain
    // write error, which would hide them. A 404, for example, gives "Server answered 404" with
    // status 404.
    SseFailure Outcome(CURLcode rc) {
        if (m_refusedStatus) {
            SseFailure f = Failed("Server answered " + std::to_string(m_refusedStatus));
            f.status = m_refusedStatus;
            return f;
        }
        if (m_overflow) return Failed("Events arrive faster than they are handled");
        if (rc == CURLE_OK) {
            SseFailure f = Failed("Stream closed by the server");
            f.closedByServer = true;
            return f;
        }
        return Failed(std::string(curl_easy_strerror(rc)) + (m_errorBuffer[0] ? std::string(": ") + m_errorBuffer : ""));
    }

    static SseFailure Failed(std::string message) {
        SseFailure f;
        f.message = std::move(message);
        return f;
    }

    // curl passes one header line per call, and a return value other than n aborts the transfer.
    // The blank line ending the head is where the status is judged: 103 is passed over, 200 opens
    // the stream, and 204 or 301 is refused, as redirects aren't followed.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Attempt*>(user);
        const size_t n = size * count;
        const std::string_view line(data, n);
        if (line != "\r\n" && line != "\n") return n;
        // The end of a head: the stream opens only on a 200 answer.
        long code = 0;
        curl_easy_getinfo(self->m_easy, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 100 && code < 200) return n;  // an interim answer; the real one follows
        if (code != 200) {
            self->m_refusedStatus = static_cast<int>(code);
            return 0;
        }
        self->m_opened = true;
        self->m_link->Push({SseClient::Link::Item::Kind::Open, {}, {}});
        return n;
    }

    // curl may try several addresses for one connection, hence a list of sockets. CURL_SOCKET_BAD
    // tells curl that this one could not be opened.
    static curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
        auto* self = static_cast<Attempt*>(user);
        const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0) return CURL_SOCKET_BAD;
        std::lock_guard lock(self->m_link->mutex);
        self->m_link->sockets.push_back(fd);
        return fd;
    }

    static int OnCloseSocket(void* user, curl_socket_t fd) {
        auto* self = static_cast<Attempt*>(user);
        {
            std::lock_guard lock(self->m_link->mutex);
            // Taken off the list before the close, under the mutex Unread holds while it looks:
            // once closed, the number may be reused for an unrelated descriptor. Removing a socket
            // can also end the unread state, so waiters are notified.
            std::erase(self->m_link->sockets, fd);
            self->m_link->ready.notify_all();
        }
        return ::close(fd);
    }

    // Returning 0 aborts the transfer. A fragment may end in the middle of an event; the parser is
    // kept across calls, so such a fragment may yield no event yet.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Attempt*>(user);
        const size_t n = size * count;
        if (!self->m_opened || self->m_link->stop.load()) return 0;
        self->m_link->received_bytes->fetch_add(n, std::memory_order_relaxed);
        std::vector<SseEvent> events;
        const std::size_t droppedBefore = self->m_parser.dropped();
        self->m_parser.Feed(std::string_view(data, n), events);
        if (self->m_parser.dropped() != droppedBefore)
            Debug::LogWarning("SseClient: an event over " + std::to_string(SseParser::kMaxEventBytes) +
                              " bytes was dropped from " + self->m_request.url);
        for (auto& e : events) self->m_link->Push({SseClient::Link::Item::Kind::Event, std::move(e), {}});
        // Checked after pushing, so the events of this fragment still reach the main thread ahead
        // of the End that reports the overflow.
        if (self->m_link->Full()) {
            self->m_overflow = true;
            return 0;
        }
        return n;
    }

    std::shared_ptr<SseClient::Link> m_link;
    const SseRequest m_request;
    SseParser m_parser;
    std::string m_lastEventId;
    CURL* m_easy = nullptr;
    // This and the fields below are used on the stream's thread alone, inside curl's callbacks or
    // between its calls, so they need no lock.
    bool m_opened = false;
    bool m_overflow = false;
    int m_refusedStatus = 0;
    // curl writes here while the easy handle exists; as a member it outlives the handle, which
    // Perform frees before returning.
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

SseClient::SseClient(Runtime& runtime, SseRequest request, Callbacks callbacks)
    : m_runtime(runtime), m_request(std::move(request)), m_callbacks(std::move(callbacks)) {
    GlobalInit();
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::EarlyUpdate, 0, [this] { Deliver(); });
    // The three functions tell whether unread work remains, wait until a deadline for it to end,
    // and report progress as bytes received. The wait keeps its own reference to the Link, and
    // with no Link there is nothing to wait for.
    m_realWork = runtime.Service<RealWork>().Add(
        "server event streams",
        {[this] {
             if (!m_link) return false;
             std::lock_guard lock(m_link->mutex);
             return m_link->Unread();
         },
         [this](RealWork::Clock::time_point deadline) {
             const std::shared_ptr<Link> link = m_link;
             if (!link) return true;
             std::unique_lock lock(link->mutex);
             return link->ready.wait_until(lock, deadline, [&] { return !link->Unread(); });
         },
         [received = m_received_bytes] { return received->load(); }});
    Connect();
}

// Clearing the alive flag tells a Deliver further up the stack, whose callback destroyed this
// client, to return without touching members. Close then joins the thread.
SseClient::~SseClient() {
    *m_alive = false;
    Close();
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

void SseClient::Connect() {
    auto link = std::make_shared<Link>(m_received_bytes);
    m_link = link;
    ++m_attempts;
    // The thread works on copies of the request and the last event id, so it never reads members
    // that the main thread may change.
    m_thread = m_runtime.StartThread("sse", [link, request = m_request, id = m_lastEventId] {
        Attempt attempt(link, request, id);
        attempt.Run();
    });
}

// The flag must be set before the wakeup, or the thread could wake, see no stop and poll again.
// The join blocks the caller until the thread has finished, and items not yet taken go with the
// Link.
void SseClient::StopLink() {
    if (m_link) {
        m_link->stop.store(true);
        m_link->Wake();
    }
    if (m_thread.joinable()) m_thread.join();
    m_link.reset();
}

// Raises no error callback, as Deliver returns at once when m_closed is set. Calling it again does
// no harm: there is no Link left and no thread to join.
void SseClient::Close() {
    m_closed = true;
    m_connected = false;
    StopLink();
}

void SseClient::Deliver() {
    if (m_closed) return;
    const double now = m_runtime.Service<TimeState>().RealtimeSinceStartup();
    if (m_link) {
        std::deque<Link::Item> items;
        {
            // Swapping the queue out keeps the lock short and lets callbacks run without it, so
            // the stream's thread can go on pushing meanwhile.
            std::lock_guard lock(m_link->mutex);
            items.swap(m_link->items);
            m_link->queued_bytes = 0;
        }
        const std::shared_ptr<bool> alive = m_alive;
        for (auto& item : items) {
            std::function<void()> call;
            switch (item.kind) {
                case Link::Item::Kind::Open:
                    m_connected = true;
                    if (m_callbacks.open) call = m_callbacks.open;
                    break;
                case Link::Item::Kind::Event:
                    // Recorded on delivery, even without a message callback, so that the next
                    // attempt asks the server to resume after this event.
                    m_lastEventId = item.event.lastEventId;
                    if (m_callbacks.message) call = [cb = m_callbacks.message, &item] { cb(item.event); };
                    break;
                case Link::Item::Kind::End:
                    // End is the last item an attempt pushes, so the join here is brief. The items
                    // being walked are a local queue and survive the reset of m_link.
                    StopLink();
                    m_connected = false;
                    // An End delivered at 12.0 with a reconnect delay of 3 sets 15.0, and the
                    // first Deliver at or after that time connects. With a delay of 0 the same
                    // call reconnects below.
                    m_retryAt_s = now + m_request.reconnect_s;
                    if (m_callbacks.error) call = [cb = m_callbacks.error, &item] { cb(item.failure); };
                    break;
            }
            if (!call) continue;
            // An exception from one callback is logged, and the items after it are still
            // delivered.
            try {
                call();
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
            // A callback may close the stream, or destroy this client: the
            // callback ran from a copy, and nothing here is touched after.
            if (!*alive || m_closed) return;
        }
    }
    if (!m_link && now >= m_retryAt_s) Connect();
}

// Waits for queued items but doesn't take them; that is left to Deliver. Between attempts there is
// no Link, so it returns false at once instead of waiting for a reconnect.
bool SseClient::WaitForActivity(std::chrono::milliseconds max) {
    const std::shared_ptr<Link> link = m_link;
    if (!link) return false;
    std::unique_lock lock(link->mutex);
    return link->ready.wait_for(lock, max, [&] { return !link->items.empty(); });
}

}  // namespace Engine
