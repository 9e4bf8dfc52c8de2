#pragma once
// Operations on lists and sequences used all over the app.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Batcher.h"
#include "foundation/StrongRandom.h"

namespace Zorvik {

// What a lazy sequence keeps of its source, as std::views::all would: an
// lvalue container referred to, anything else (an rvalue, a view) held by
// value. A type of its own: clang 14 cannot instantiate the ref_view and
// owning_view that std::views::all makes over libstdc++ 12.
template <class R>
class HeldRange {
    static constexpr bool kRefers = std::is_lvalue_reference_v<R> && !std::ranges::view<std::remove_cvref_t<R>>;
    using Held = std::conditional_t<kRefers, std::remove_reference_t<R>*, std::remove_cvref_t<R>>;

public:
    explicit HeldRange(R&& source) : m_held(Hold(std::forward<R>(source))) {}
    auto begin() const { return std::ranges::begin(Get()); }
    auto end() const { return std::ranges::end(Get()); }

private:
    static Held Hold(R&& source) {
        if constexpr (kRefers)
            return std::addressof(source);
        else
            return Held(std::forward<R>(source));
    }
    decltype(auto) Get() const {
        if constexpr (kRefers)
            return *m_held;
        else
            return (m_held);
    }
    Held m_held;
};

namespace detail {
// The text a value shows in the ToStringDefault forms: bools as "True"/"False".
template <class T>
std::string TextOf(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << +value;
        return out.str();
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
}  // namespace detail

class ListExt {
public:
    // Items joined; the separator goes before an item only when the text so
    // far is not empty (so leading empty items leave no separator).
    template <std::ranges::input_range R>
    static std::string Join(R&& items, std::string_view separator) {
        std::string out;
        for (auto&& item : items) {
            if (!out.empty()) out += separator;
            out += std::string_view(item);
        }
        return out;
    }
    template <std::ranges::input_range R>
    static std::string Join(R&& items, char separator) {
        return Join(std::forward<R>(items), std::string_view(&separator, 1));
    }

    // Removes and returns the last element; std::out_of_range when empty.
    template <class T>
    static T Pop(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("ListExt.Pop: the list is empty");
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }
    // Removes and returns the first element; std::out_of_range when empty.
    template <class T>
    static T PopHead(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("ListExt.PopHead: the list is empty");
        T first = std::move(list.front());
        list.erase(list.begin());
        return first;
    }

    // A lazy sequence: the source's elements, then extra. The source is read
    // only when iterated (an lvalue source is referred to, not copied).
    template <std::ranges::viewable_range R, class T>
    class Appended {
    public:
        using Source = HeldRange<R>;
        Appended(Source source, T extra) : m_source(std::move(source)), m_extra(std::move(extra)) {}

        struct End {};
        class Iterator {
        public:
            using SourceIt = std::ranges::iterator_t<const Source>;
            Iterator(const Appended* seq, SourceIt it) : m_seq(seq), m_it(std::move(it)) { Settle(); }
            // By reference when the source holds T itself, else converted to a T.
            using Reference = std::conditional_t<
                std::is_same_v<std::remove_cvref_t<std::ranges::range_reference_t<const Source>>, T> &&
                    std::is_lvalue_reference_v<std::ranges::range_reference_t<const Source>>,
                const T&, T>;
            Reference operator*() const {
                if (m_onExtra) return m_seq->m_extra;
                return *m_it;
            }
            Iterator& operator++() {
                if (m_onExtra) m_done = true;
                else {
                    ++m_it;
                    Settle();
                }
                return *this;
            }
            bool operator!=(End) const { return !m_done; }

        private:
            void Settle() {
                if (!m_onExtra && m_it == std::ranges::end(m_seq->m_source)) m_onExtra = true;
            }
            const Appended* m_seq;
            SourceIt m_it;
            bool m_onExtra = false;
            bool m_done = false;
        };
        Iterator begin() const { return Iterator(this, std::ranges::begin(m_source)); }
        End end() const { return {}; }

    private:
        Source m_source;
        T m_extra;
    };

    template <std::ranges::viewable_range R, class U>
    static Appended<R, std::ranges::range_value_t<R>> Append(R&& source, U&& extra) {
        using T = std::ranges::range_value_t<R>;
        return Appended<R, T>(HeldRange<R>(std::forward<R>(source)), T(std::forward<U>(extra)));
    }

    // Lists of at most maxItems elements, made lazily; maxItems < 1 is
    // std::invalid_argument (it would drop every element).
    template <std::ranges::viewable_range R>
    static Batcher<HeldRange<R>> Batch(R&& source, int maxItems) {
        if (maxItems < 1) throw std::invalid_argument("ListExt.Batch: maxItems must be at least 1");
        return Batcher<HeldRange<R>>(HeldRange<R>(std::forward<R>(source)), maxItems);
    }

    // Reports how list differs from previous, both sorted ascending: added
    // for elements only in list, removed for elements only in previous, in
    // walking order, then the rest of list, then the rest of previous.
    template <class T, class Added, class Removed>
    static void DiffSorted(const std::vector<T>& list, const std::vector<T>& previous, Added&& added,
                           Removed&& removed) {
        std::size_t i = 0, j = 0;
        while (i < list.size() && j < previous.size()) {
            if (list[i] < previous[j]) added(list[i++]);
            else if (previous[j] < list[i]) removed(previous[j++]);
            else {
                ++i;
                ++j;
            }
        }
        for (; i < list.size(); ++i) added(list[i]);
        for (; j < previous.size(); ++j) removed(previous[j]);
    }

    // In-place shuffle with strong random numbers; every order equally likely.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const auto count = static_cast<std::int32_t>(list.size());
        for (std::int32_t i = 0; i + 1 < count; ++i) {
            const std::int32_t r = StrongRandom::GetInt(count - i);
            Swap(list, i, i + r);
        }
    }

    // Exchanges two elements; std::out_of_range for an index outside the list.
    template <class T>
    static void Swap(std::vector<T>& list, std::int32_t i, std::int32_t j) {
        if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= list.size() || static_cast<std::size_t>(j) >= list.size())
            throw std::out_of_range("ListExt.Swap: index outside the list");
        if (i == j) return;
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }

    // "[1,2]"; "[]" when empty.
    template <class T>
    static std::string ToStringDefault(const std::vector<T>& list) {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += ',';
            out += detail::TextOf(list[i]);
        }
        return out + "]";
    }
};

}  // namespace Zorvik
