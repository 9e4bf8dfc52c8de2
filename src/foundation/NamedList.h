#pragma once
// A list with a name; its text form is the name.

#include <memory>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace Zorvik {

template <class T>
class NamedList : public std::vector<T> {
public:
    explicit NamedList(std::string n) : name(std::move(n)) {}
    // The elements are copied in.
    template <std::ranges::input_range R>
    NamedList(std::string n, const R& items) : std::vector<T>(std::ranges::begin(items), std::ranges::end(items)),
                                               name(std::move(n)) {}

    const std::string& ToString() const noexcept { return name; }

    // The individual handlers of an event's handler list, in call order
    // (empty when there are none), e.g. NamedList::Wrap("x", ev.Handlers()).
    static NamedList Wrap(std::string n, const std::shared_ptr<const std::vector<T>>& handlers) {
        return handlers ? NamedList(std::move(n), *handlers) : NamedList(std::move(n));
    }

    std::string name;
};

}  // namespace Zorvik
