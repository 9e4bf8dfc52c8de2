/*
 * Keeps one JSON document and answers path queries on it. The constructor fills it through Load,
 * from the option text or else from device.json, and Merge and Set change it afterwards. Path
 * reads go through Lookup, which walks the document with ForEachToken, the same splitter Set uses
 * to create nodes. The public methods take m_mutex themselves and hand out copies, because the
 * pointer from Lookup is good only while the lock is held.
 */
#include "platform/engine/DeviceDescription.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// Calls visit(token) for each unescaped token of a dotted path or a JSON
// pointer, in order, until visit returns false; returns whether every token
// was visited. Reads run every frame (the screen's size, the platform's
// answers), so a token is a view into the path: only a pointer token holding
// an escape is copied, to unescape it.
template <class Visit>
bool ForEachToken(std::string_view path, Visit&& visit) {
    // An empty path has no tokens, so Lookup yields the root and Set assigns to the root.
    if (path.empty()) return true;
    if (path.front() == '/') {
        std::size_t pos = 1;
        for (;;) {
            const std::size_t end = path.find('/', pos);
            const std::string_view raw = path.substr(pos, end == std::string_view::npos ? path.npos : end - pos);
            bool more = true;
            if (raw.find('~') == std::string_view::npos) {
                more = visit(raw);
            } else {
                std::string token;
                token.reserve(raw.size());
                // Unescapes in one pass from left to right, so a produced character is never read
                // again: "a~1b" becomes "a/b" and "~01" becomes "~1". A tilde followed by anything
                // else stays as it is.
                for (std::size_t i = 0; i < raw.size(); ++i) {
                    if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                        token.push_back(raw[i + 1] == '0' ? '~' : '/');
                        ++i;
                    } else {
                        token.push_back(raw[i]);
                    }
                }
                // The token dies with this block, so visit must not keep the view.
                more = visit(std::string_view(token));
            }
            if (!more) return false;
            if (end == std::string_view::npos) return true;
            pos = end + 1;
        }
    }
    std::size_t pos = 0;
    for (;;) {
        // Empty segments count as tokens: "a..b" visits "a", "" and "b".
        const std::size_t end = path.find('.', pos);
        if (!visit(path.substr(pos, end == std::string_view::npos ? path.npos : end - pos))) return false;
        if (end == std::string_view::npos) return true;
        pos = end + 1;
    }
}

// A strict array index: digits only, no sign, no leading zero, in range.
std::optional<std::size_t> Index(std::string_view token, std::size_t size) {
    if (token.empty() || (token.size() > 1 && token[0] == '0')) return std::nullopt;
    std::size_t value = 0;
    // from_chars stops at the first non-digit, so ptr must have reached the end for the token to
    // count. With size 3, "2" gives 2, while "3", "02", "2x" and "-1" give nothing.
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || ptr != token.data() + token.size() || value >= size) return std::nullopt;
    return value;
}

}  // namespace

DeviceDescription::DeviceDescription(Runtime& runtime) : m_log(runtime.Service<LogHub>()) {
    const RuntimeOptions& options = runtime.Options();
    if (!options.deviceDescription.empty()) {
        // Text given in the options rules out the file even when Load rejects it; the document
        // then stays empty.
        Load(options.deviceDescription);
        return;
    }
    const auto file = options.resourcesPath / "device.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        m_log.Write(LogType::Warning, "Device description not found: " + file.string());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Load(text.str());
}

bool DeviceDescription::Load(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value. Parsing into a local
    // before taking the lock leaves m_doc untouched on failure and spares readers from waiting for
    // the parse.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        m_log.Write(LogType::Warning, "Device description is not a JSON object; using defaults");
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_doc = std::move(doc);
    return true;
}

void DeviceDescription::Merge(const nlohmann::json& patch) {
    std::lock_guard lock(m_mutex);
    m_doc.merge_patch(patch);
    if (!m_doc.is_object()) m_doc = nlohmann::json::object();  // a non-object patch replaces everything
}

void DeviceDescription::Set(std::string_view path, nlohmann::json value) {
    std::lock_guard lock(m_mutex);
    nlohmann::json* node = &m_doc;
    // Walks down from the root and makes the missing steps. On an empty document "a.0" gives
    // {"a":{"0":value}}, because a numeric token indexes only an array that already exists. A
    // scalar on the way, or an array for which the token is no valid index, is replaced by an
    // empty object.
    ForEachToken(path, [&](std::string_view token) {
        if (node->is_array()) {
            if (auto i = Index(token, node->size())) {
                node = &(*node)[*i];
                return true;
            }
        }
        if (!node->is_object()) *node = nlohmann::json::object();
        node = &(*node)[std::string(token)];
        return true;
    });
    *node = std::move(value);
    // Only an empty path can leave a non-object root here; its value is then dropped for an empty
    // object.
    if (!m_doc.is_object()) m_doc = nlohmann::json::object();
}

// Stops at the first token without a match; a scalar with tokens still to come counts as missing.
// A JSON null at the path is a hit, so Has returns true for it while the typed getters give their
// default.
const nlohmann::json* DeviceDescription::Lookup(std::string_view path) const {
    const nlohmann::json* node = &m_doc;
    const bool found = ForEachToken(path, [&](std::string_view token) {
        if (node->is_object()) {
            auto it = node->find(token);
            if (it == node->end()) return false;
            node = &*it;
        } else if (node->is_array()) {
            auto i = Index(token, node->size());
            if (!i) return false;
            node = &(*node)[*i];
        } else {
            return false;
        }
        return true;
    });
    return found ? node : nullptr;
}

bool DeviceDescription::Has(std::string_view path) const {
    std::lock_guard lock(m_mutex);
    return Lookup(path) != nullptr;
}

std::optional<nlohmann::json> DeviceDescription::Find(std::string_view path) const {
    std::lock_guard lock(m_mutex);
    if (const auto* v = Lookup(path)) return *v;
    return std::nullopt;
}

nlohmann::json DeviceDescription::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_doc;
}

std::string DeviceDescription::GetString(std::string_view path, std::string_view def) const {
    std::lock_guard lock(m_mutex);
    const auto* v = Lookup(path);
    if (v && v->is_string()) return v->get<std::string>();
    return std::string(def);
}

std::int64_t DeviceDescription::GetInt(std::string_view path, std::int64_t def) const {
    std::lock_guard lock(m_mutex);
    const auto* v = Lookup(path);
    if (!v) return def;
    if (v->is_number_integer()) {
        // An unsigned value above the signed range is not a valid int here.
        if (v->is_number_unsigned() &&
            v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return def;
        return v->get<std::int64_t>();
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Out-of-range (or NaN) doubles would be undefined to convert.
        if (!(d > -9.2e18 && d < 9.2e18)) return def;
        // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(d);
    }
    return def;
}

bool DeviceDescription::GetBool(std::string_view path, bool def) const {
    std::lock_guard lock(m_mutex);
    const auto* v = Lookup(path);
    if (v && v->is_boolean()) return v->get<bool>();
    return def;
}

double DeviceDescription::GetDouble(std::string_view path, double def) const {
    std::lock_guard lock(m_mutex);
    const auto* v = Lookup(path);
    if (v && v->is_number()) return v->get<double>();
    return def;
}

}  // namespace Engine
