#pragma once
// A lazy sequence of batches: lists of at most maxItems consecutive elements
// of the source, the last one possibly shorter. Made by ListExt::Batch.

#include <iterator>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zorvik {

template <class Source>
class Batcher {
public:
    using Item = std::remove_cvref_t<std::ranges::range_reference_t<const Source>>;
    using Batch = std::vector<Item>;

    Batcher(Source items, int maxItems) : items(std::move(items)), maxItems(maxItems) {}

    class Enumerator {
    public:
        Enumerator(const Source& items, int batchSize)
            : source(std::in_place, std::ranges::begin(items)), m_end(std::ranges::end(items)), batchSize(batchSize) {}

        // Starts a new batch and fills it; false once the source is used up.
        bool MoveNext() {
            batch = Batch();
            if (!source) return false;
            while (static_cast<int>(batch.size()) < batchSize && *source != m_end) {
                batch.push_back(**source);
                ++*source;
            }
            return !batch.empty();
        }
        const Batch& Current() const noexcept { return batch; }
        [[noreturn]] void Reset() { throw std::logic_error("The method or operation is not implemented."); }
        void Dispose() {
            source.reset();
            batch = Batch();
        }

    private:
        std::optional<std::ranges::iterator_t<const Source>> source;
        std::ranges::sentinel_t<const Source> m_end;
        Batch batch;
        int batchSize;
    };

    Enumerator GetEnumerator() const { return Enumerator(items, maxItems); }

    // Range-for over the batches.
    struct End {};
    class Iterator {
    public:
        explicit Iterator(Enumerator e) : m_e(std::move(e)) { m_more = m_e.MoveNext(); }
        const Batch& operator*() const { return m_e.Current(); }
        Iterator& operator++() {
            m_more = m_e.MoveNext();
            return *this;
        }
        bool operator!=(End) const { return m_more; }

    private:
        Enumerator m_e;
        bool m_more = false;
    };
    Iterator begin() const { return Iterator(GetEnumerator()); }
    End end() const { return {}; }

    Source items;
    int maxItems;
};

}  // namespace Zorvik
