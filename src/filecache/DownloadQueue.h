#pragma once
// A list of load requests in order of arrival behind its own lock, so that
// producers on any thread and the download tasks share it. Requests are
// ranked by a scorer called once per distinct file id; equal scores keep
// their order of arrival.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "filecache/FileCacheLoadItem.h"

namespace Zorvik {

class DownloadQueue {
public:
    using Item = std::shared_ptr<FileCacheLoadItem>;
    using Scorer = std::function<int(const Item&)>;

    explicit DownloadQueue(std::string name) : name(std::move(name)) {}

    const std::string name;

    bool empty() const;
    std::size_t size() const;
    void Add(Item item);
    // The first occurrence of this very item; nothing when absent.
    void Remove(const Item& item);
    Item PopHead();
    Item PeekHead() const;
    // The item ranked first (stays queued); one item is returned unscored.
    Item GetHighestPriority(const Scorer& scorer) const;
    void Sort(const Scorer& scorer);
    bool IsQueued(const std::string& fileID) const;
    bool Any(const std::function<bool(const Item&)>& predicate) const;
    std::vector<Item> Items() const;

private:
    // Callers hold the lock. The scorer must not use this queue.
    std::vector<Item> GetOrdered(const Scorer& scorer) const;

    mutable std::mutex mutex;
    std::vector<Item> items;
};

}  // namespace Zorvik
