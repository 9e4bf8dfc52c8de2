#pragma once
// Headers of one request or response: one value per name, names compared
// ignoring ASCII case, enumerated in the order names were first set.
// Setting a name that is present replaces its value and its letter case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
struct HttpClientRequest;
struct HttpClientResponse;
}  // namespace Engine

namespace Zorvik {

class HTTP_Headers {
public:
    using Pair = std::pair<std::string, std::string>;

    void Set(std::string_view name, std::string_view value);
    void Add(std::string_view name, std::string_view value) { Set(name, value); }
    void Remove(std::string_view name);
    std::optional<std::string> Get(std::string_view name) const;
    bool ContainsKey(std::string_view name) const;
    std::size_t Count() const noexcept { return m_items.size(); }

    std::vector<Pair>::const_iterator begin() const noexcept { return m_items.begin(); }
    std::vector<Pair>::const_iterator end() const noexcept { return m_items.end(); }

    // Adds every pair to a client request.
    void ApplyTo(Engine::HttpClientRequest& request) const;
    // Replaces the contents with the first value of every header of a response.
    void GetFrom(const Engine::HttpClientResponse& response);

private:
    std::vector<Pair>::iterator Find(std::string_view name);
    std::vector<Pair>::const_iterator Find(std::string_view name) const;
    std::vector<Pair> m_items;
};

}  // namespace Zorvik
