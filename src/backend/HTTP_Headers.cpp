/*
 * Keeps headers in a vector that is searched from the front. Lookups go through Find and so
 * through one comparison that ignores case. Set and GetFrom look for a name before they append it,
 * which is what keeps names unique.
 */
#include "backend/HTTP_Headers.h"

#include <algorithm>
#include <cctype>

#include "platform/http/HttpClientRequest.h"
#include "platform/http/HttpClientResponse.h"

namespace Zorvik {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 127 from reaching std::tolower as negative values, which would be
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::vector<HTTP_Headers::Pair>::iterator HTTP_Headers::Find(std::string_view name) {
    return std::find_if(m_items.begin(), m_items.end(), [&](const Pair& p) { return SameName(p.first, name); });
}

std::vector<HTTP_Headers::Pair>::const_iterator HTTP_Headers::Find(std::string_view name) const {
    return std::find_if(m_items.begin(), m_items.end(), [&](const Pair& p) { return SameName(p.first, name); });
}

void HTTP_Headers::Set(std::string_view name, std::string_view value) {
    // Overwriting in place keeps the pair's position: "accept" set again as "Accept" remains one
    // entry, now spelled the new way.
    if (auto it = Find(name); it != m_items.end()) {
        it->first = std::string(name);
        it->second = std::string(value);
        return;
    }
    m_items.emplace_back(std::string(name), std::string(value));
}

void HTTP_Headers::Remove(std::string_view name) {
    if (auto it = Find(name); it != m_items.end()) m_items.erase(it);
}

std::optional<std::string> HTTP_Headers::Get(std::string_view name) const {
    if (auto it = Find(name); it != m_items.end()) return it->second;
    return std::nullopt;
}

bool HTTP_Headers::ContainsKey(std::string_view name) const { return Find(name) != m_items.end(); }

void HTTP_Headers::ApplyTo(Engine::HttpClientRequest& request) const {
    for (const Pair& p : m_items) request.headers.push_back(p);
}

void HTTP_Headers::GetFrom(const Engine::HttpClientResponse& response) {
    m_items.clear();
    // The first of several equal names wins here, whereas calling Set would let the last one win.
    for (const auto& [name, value] : response.headers)
        if (!ContainsKey(name)) m_items.emplace_back(name, value);
}

}  // namespace Zorvik
