/*
 * Holds pending load requests in a vector guarded by one mutex: producers append, and consumers
 * take the front or ask for the best-scored entry. GetOrdered ranks for both GetHighestPriority
 * and Sort and takes no lock, because these callers already hold the mutex, which is not
 * recursive. For the same reason a scorer or predicate that calls back into the queue would
 * deadlock.
 */
#include "filecache/DownloadQueue.h"

#include <algorithm>
#include <unordered_map>

namespace Zorvik {

bool DownloadQueue::empty() const {
    std::lock_guard lock(mutex);
    return items.empty();
}

std::size_t DownloadQueue::size() const {
    std::lock_guard lock(mutex);
    return items.size();
}

void DownloadQueue::Add(Item item) {
    std::lock_guard lock(mutex);
    items.push_back(std::move(item));
}

void DownloadQueue::Remove(const Item& item) {
    std::lock_guard lock(mutex);
    const auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
}

DownloadQueue::Item DownloadQueue::PopHead() {
    std::lock_guard lock(mutex);
    if (items.empty()) return nullptr;
    // The pointer is moved out before the erase shifts the later entries down, which keeps their
    // order.
    Item head = std::move(items.front());
    items.erase(items.begin());
    return head;
}

DownloadQueue::Item DownloadQueue::PeekHead() const {
    std::lock_guard lock(mutex);
    return items.empty() ? nullptr : items.front();
}

std::vector<DownloadQueue::Item> DownloadQueue::GetOrdered(const Scorer& scorer) const {
    std::unordered_map<std::string, int> scores;
    std::vector<std::pair<int, Item>> scored;
    scored.reserve(items.size());
    for (const auto& item : items) {
        auto it = scores.find(item->fileID);
        // Requests for one file share the first one's score, so they stay level even if the scorer
        // would answer differently for the second.
        if (it == scores.end()) it = scores.emplace(item->fileID, scorer(item)).first;
        scored.emplace_back(it->second, item);
    }
    // Highest score first: A, B, C with scores 1, 5, 5 come out as B, C, A.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Item> ordered;
    ordered.reserve(scored.size());
    for (auto& [score, item] : scored) ordered.push_back(std::move(item));
    return ordered;
}

DownloadQueue::Item DownloadQueue::GetHighestPriority(const Scorer& scorer) const {
    std::lock_guard lock(mutex);
    if (items.empty()) return nullptr;
    if (items.size() == 1) return items.front();
    return GetOrdered(scorer).front();
}

void DownloadQueue::Sort(const Scorer& scorer) {
    std::lock_guard lock(mutex);
    if (items.size() > 1) items = GetOrdered(scorer);
}

bool DownloadQueue::IsQueued(const std::string& fileID) const {
    std::lock_guard lock(mutex);
    return std::any_of(items.begin(), items.end(), [&](const Item& i) { return i->fileID == fileID; });
}

bool DownloadQueue::Any(const std::function<bool(const Item&)>& predicate) const {
    std::lock_guard lock(mutex);
    return std::any_of(items.begin(), items.end(), predicate);
}

std::vector<DownloadQueue::Item> DownloadQueue::Items() const {
    std::lock_guard lock(mutex);
    // A snapshot: the vector is copied, but its pointers still share the queued items.
    return items;
}

}  // namespace Zorvik
