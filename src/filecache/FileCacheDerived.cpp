/*
 * Finds the id of a derived file from a backend redirect, and makes files with a caller's
 * generator when the cache lacks them. FetchDerived queues a look-up, FetchDerivedInfo sends one
 * per run, and a failure that may pass goes to a retry list, from which RetryDue queues it again
 * through FetchDerived. Generate either hands a cached file to the fetch pipeline or queues a job
 * for GenerateLoop, which makes, stores and delivers one file at a time. The queues live in the
 * runtime's State with no lock around them, so everything here must run on one thread.
 */
#include "filecache/FileCacheDerived.h"

#include <regex>
#include <stdexcept>

#include "backend/Server.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheFetch.h"
#include "filecache/FileCacheFiles.h"
#include "filecache/FileCacheSource.h"
#include "foundation/Describe.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

FileCacheDerived::State::State(Engine::Runtime&) {}
FileCacheDerived::State::~State() = default;

FileCacheDerived::State& FileCacheDerived::Current() { return Engine::Runtime::Get().Service<State>(); }

// The whole location has to match, and the first wildcard is greedy, so a path /file/a/file/b
// captures b. Anything after the id, such as a query string, is captured with it and then has to
// pass the id check too.
std::optional<std::string> FileCacheDerived::DerivedIDFromLocation(const std::string& location) {
    static const std::regex fileUrlPattern(R"(https?\:\/\/.*\/file\/(.*))");
    std::smatch m;
    if (!std::regex_match(location, m, fileUrlPattern)) return std::nullopt;
    const std::string id = m[1].str();
    // The id comes from the network and names files and URLs later on.
    if (!FileCacheFiles::IsWellFormedFileID(id)) return std::nullopt;
    return id;
}

void FileCacheDerived::FetchDerived(const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                             std::function<void(const std::string&)> action, std::int32_t retries) {
    (void)consumer;  // owned by the cache: never dropped for its consumer
    auto item = std::make_shared<DerivedItem>();
    item->fileID = fileID;
    item->derivation = derivation;
    item->action = std::move(action);
    item->retries = retries;
    // A first request goes out without this delay: only RetryDue reads it, once a failed look-up
    // has been moved to the retry list.
    item->timeTillRetry = LoadItem::RetryDelayFor(retries);
    Current().derivedQueue.push_back(item);
}

void FileCacheDerived::RetryDerived(const std::shared_ptr<DerivedItem>& item) { Current().retryDerived.push_back(item); }

// Counts only look-ups waiting for a retry; those still in derivedQueue and files to generate
// don't show here.
bool FileCacheDerived::HasWork() { return !Current().retryDerived.empty(); }

// The delay is counted in calls, not seconds, and is over only below zero: a delay of 2 goes 1, 0,
// -1 and falls due on the third call. The scan stops at the first due item, so at most one is
// handled per call and those behind it are not counted down in that call.
void FileCacheDerived::RetryDue(bool online) {
    State& s = Current();
    std::shared_ptr<DerivedItem> derived;
    for (auto it = s.retryDerived.begin(); it != s.retryDerived.end(); ++it) {
        (*it)->timeTillRetry -= 1;
        if ((*it)->timeTillRetry < 0) {
            derived = *it;
            s.retryDerived.erase(it);
            break;
        }
    }
    if (!derived) return;
    if (derived->retries < DERIVED_MAX_RETRIES) {
        if (FileCacheFiles::Verbose())
            Engine::Debug::Log("FileCacheRetry - Retrying /file/" + derived->fileID + "/" + derived->derivation);
        try {
            // A retry made offline keeps its count, so being offline uses up no tries. Online the
            // count climbs from 0 to 4, which allows the first request and four retries before the
            // look-up is dropped without its action being called.
            FetchDerived(derived->consumer, derived->fileID, derived->derivation, derived->action,
                         derived->retries + (online ? 1 : 0));
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("FileCacheRetry - Cannot retry: ") + e.what());
        }
    } else if (FileCacheFiles::Verbose()) {
        Engine::Debug::Log("FileCacheRetry - Giving up on /file/" + derived->fileID + "/" + derived->derivation +
                           ", done " + std::to_string(derived->retries) + " tries");
    }
}

Engine::Coroutine FileCacheDerived::FetchDerivedInfo() {
    State& s = Current();
    if (s.derivedQueue.empty()) co_return;
    // Taken off the queue before the request is awaited, so no other run can pick it up. This
    // pointer then keeps the item, and the id reference into it, alive across the wait.
    const std::shared_ptr<DerivedItem> item = s.derivedQueue.front();
    s.derivedQueue.pop_front();
    const std::string& id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need find derived /file/" + id + ", consumer has been destroyed");
        co_return;
    }
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Finding derived /file/" + id);
    const std::string what = id + "/" + item->derivation;
    // FetchDerived queues ids unchecked, so this check comes before the id goes into a request
    // path. A bad id is dropped, as a retry could not mend it.
    if (!FileCacheFiles::IsWellFormedFileID(id)) {
        Engine::Debug::LogWarning("Wasn't redirected by file " + what + ": Bad file ID");
        co_return;
    }
    const RequestPtr req = FileCacheSource::HTTP_GET(FilePath(id) + "/" + item->derivation);
    // The redirect is itself the answer: following it would lose the Location header that carries
    // the derived id.
    req->maximumRedirects = 0;
    co_await req->Send();
    const int status = Server::StatusCode(*req);
    if (status == Server::ERROR_NOT_FOUND) {
        RetryDerived(item);
        co_return;
    }
    if (Server::IsRedirect(*req)) {
        const auto location = req->response.headers().Get("Location");
        if (!location) {
            Engine::Debug::LogWarning("Didn't get location header for /file/" + what);
            RetryDerived(item);
            co_return;
        }
        const auto derivedID = DerivedIDFromLocation(*location);
        if (!derivedID) {
            Engine::Debug::LogWarning("Location header didn't match expected pattern");
            RetryDerived(item);
            co_return;
        }
        try {
            if (item->action) item->action(*derivedID);
        } catch (...) {
            // An action that throws still ends the look-up; the id was found, so nothing is
            // retried.
            LogCallbackError(nullptr);
        }
        co_return;
    }
    Engine::Debug::LogWarning("Wasn't redirected by file " + what + ": " + Server::DescribeError(*req));
    // ERROR_GONE is final, while every other failure that gets here is tried again.
    if (status != Server::ERROR_GONE) RetryDerived(item);
}

void FileCacheDerived::Generate(const Consumer& consumer, const std::string& fileID,
                         decltype(GenerateItem::generator) generator,
                         std::function<void(const std::vector<std::uint8_t>&)> action) {
    FileCacheFiles::CheckFileID(fileID);
    State& s = Current();
    if (FileCacheFiles::Verbose()) Engine::Debug::Log("Generating " + fileID);
    const auto known = FileCacheFiles::GetFileData(fileID);
    // A known file counts as cached only if all its chunks are present; one evicted chunk is
    // enough to have it generated again.
    if (known && FileCacheChunks::HasAll(*known->chunks)) {
        auto item = std::make_shared<LoadItem>();
        item->type = LoadType::ToMemory;
        item->consumer = consumer;
        item->fileID = fileID;
        item->fileData = known;
        item->retries = -1;
        item->timeTillRetry = 1;
        item->memoryAction = [action](const FileData*, const std::vector<std::uint8_t>* bytes) {
            // A load that ends without bytes never reaches the caller's action.
            if (bytes && action) action(*bytes);
        };
        FileCacheFetch::QueueForLoading(item);
        return;
    }
    auto item = std::make_shared<GenerateItem>();
    item->consumer = consumer;
    item->fileID = fileID;
    item->generator = std::move(generator);
    item->action = std::move(action);
    s.generatingQueue.push_back(item);
}

Engine::Coroutine FileCacheDerived::GenerateLoop() {
    State& s = Current();
    for (;;) {
        if (s.generatingQueue.empty()) {
            co_await Engine::NextFrame();
            continue;
        }
        const GenerateItemPtr item = s.generatingQueue.front();
        s.generatingQueue.pop_front();
        const std::string& id = item->fileID;
        if (!item->consumer) {
            if (FileCacheFiles::Verbose()) Engine::Debug::Log("No need to generate /file/" + id + ", consumer has been destroyed");
            continue;
        }
        if (FileCacheFiles::Verbose()) Engine::Debug::Log("Generating /file/" + id);
        // Shared with the callback, so a generator that keeps the callback past its own end still
        // writes to live memory. The optional tells "never called" from an empty result, which is
        // accepted and stored.
        auto bytes = std::make_shared<std::optional<std::vector<std::uint8_t>>>();
        try {
            std::function<void(std::vector<std::uint8_t>)> give = [bytes](std::vector<std::uint8_t> b) {
                *bytes = std::move(b);
            };
            if (item->generator) {
                Engine::Coroutine making = item->generator(give);
                co_await std::move(making);
            }
            // The bytes must be handed over before the generator's task ends. A job without a
            // generator ends up here as well.
            if (!*bytes) throw std::runtime_error("Generator for /file/" + id + " handed over nothing");
            // Stored before the action runs, so an action that throws does not lose the generated
            // file. The catch below logs the error and the loop goes on with the next job.
            FileCacheFiles::Store(id, **bytes, "generated.dat", "application/octet-stream", FileCacheChunks::GENERATED);
            if (item->action) item->action(**bytes);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

}  // namespace Zorvik
