#pragma once
// The item list behind a grid or a tab bar: a vector of any type, kept behind
// an untyped base so that layout code can count and name items without
// knowing their type. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zorvik {

class BubbleNode2;

// The text form of a grid item (its bubble's object name). Strings and
// numbers name themselves; a type with a ToText(const T&) found by lookup
// uses it; pointers name their pointee. False: the item is none (or has no
// text form), and the bubble is named "item " and its index.
namespace GridItemText {
template <class T>
bool Write(const T& item, std::string& out);
}

class GridItems {
public:
    using Callback = std::function<void(std::size_t index, BubbleNode2* bubble)>;

    virtual ~GridItems() = default;
    virtual std::size_t size() const = 0;
    // False when the item is none.
    virtual bool Name(std::size_t index, std::string& out) const = 0;
};

template <class T>
class TypedGridItems final : public GridItems {
public:
    using Action = std::function<void(const T&, BubbleNode2*)>;

    std::vector<T> list;

    std::size_t size() const override { return list.size(); }
    bool Name(std::size_t index, std::string& out) const override {
        return GridItemText::Write(list[index], out);
    }
    // The action called with item i; empty when the action is. The list must
    // outlive the callback.
    Callback ByIndex(Action action) const {
        if (!action) return Callback();
        return [this, action = std::move(action)](std::size_t i, BubbleNode2* b) { action(list[i], b); };
    }
};

// ---- templates ----

namespace GridItemText {
namespace detail {
template <class T>
auto ByLookup(const T& item, std::string& out, int) -> decltype(out = ToText(item), bool()) {
    out = ToText(item);
    return true;
}
template <class T>
bool ByLookup(const T&, std::string&, long) {
    return false;
}
void Number(long long value, std::string& out);
void Number(unsigned long long value, std::string& out);
void Number(double value, std::string& out);
}  // namespace detail

template <class T>
bool Write(const T& item, std::string& out) {
    if constexpr (std::is_pointer_v<T>) {
        if (!item) return false;
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            out.assign(std::string_view(item));
        else
            return Write(*item, out);
        return true;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out.assign(std::string_view(item));
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        out.assign(item ? "True" : "False");
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        detail::Number(static_cast<long long>(item), out);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        detail::Number(static_cast<unsigned long long>(item), out);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        detail::Number(static_cast<double>(item), out);
        return true;
    } else if constexpr (requires { item.get(); static_cast<bool>(item); }) {
        return item ? Write(*item.get(), out) : false;
    } else {
        return detail::ByLookup(item, out, 0);
    }
}
}  // namespace GridItemText

}  // namespace Zorvik
