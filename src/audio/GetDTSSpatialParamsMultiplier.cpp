/*
 * Reads a table of levels per experience from a text resource and answers lookups from it. The
 * first lookup triggers the load, which fetches the text and hands it to the line parser; later
 * lookups go straight to the table. All the static members share that one table, held by a State
 * service of the runtime.
 */
#include "audio/GetDTSSpatialParamsMultiplier.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TextAsset.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GetDTSSpatialParamsMultiplier, "Zorvik.GetDTSSpatialParamsMultiplier");

namespace Zorvik {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal number, as the level column holds it; nothing else may follow.
std::optional<float> ParseLevel(std::string_view text) {
    // Copied because strtof needs a terminated string, which a view does not promise.
    const std::string s(Trim(text));
    // Without this test an empty text would pass as 0, since strtof would stop at its start, which
    // is also its end.
    if (s.empty()) return std::nullopt;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // The end test refuses trailing text such as "1.5dB"; isfinite refuses "inf" and "nan", which
    // strtof accepts.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::map<std::string, float>>& GetDTSSpatialParamsMultiplier::multiplierVals() {
    return Engine::Runtime::Get().Service<State>().multiplierVals;
}

void GetDTSSpatialParamsMultiplier::LoadDTSMultiplier() {
    // Replaces any earlier table with an empty one. If the resource is missing, this call throws,
    // but the next lookup finds a table and answers 1.
    multiplierVals().emplace();
    auto text = Engine::Resources::Load<Engine::TextAsset>(kResource);
    if (!text) throw std::runtime_error(std::string("The resource \"") + kResource + "\" is missing");
    LoadDTSMultiplierFrom(text->text());
}

void GetDTSSpatialParamsMultiplier::LoadDTSMultiplierFrom(std::string_view text) {
    auto& vals = multiplierVals();
    vals.emplace();
    std::size_t pos = 0;
    // After the last line pos becomes size + 1, which ends the loop; a pos equal to size is still
    // valid for substr.
    while (pos <= text.size()) {
        // A CR LF pair ends two lines, the second of them empty and skipped below.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            throw std::runtime_error("DTSMixerMultiplier: no level on the line \"" + std::string(line) + "\"");
        const std::string key(line.substr(0, comma));
        // The line "expA, 0.8, note" gives the key "expA" and the level 0.8: the second comma cuts
        // off the note and ParseLevel trims the space. A space before the first comma would stay
        // in the key.
        std::string_view rest = line.substr(comma + 1);
        if (const std::size_t second = rest.find(','); second != std::string_view::npos) rest = rest.substr(0, second);
        const std::optional<float> level = ParseLevel(rest);
        if (!level)
            throw std::runtime_error("DTSMixerMultiplier: the level of \"" + key + "\" is not a number");
        // The arrow reaches the map inside the optional, whose emplace keeps the first entry and
        // reports false for a repeated key.
        if (!vals->emplace(key, *level).second)
            throw std::runtime_error("DTSMixerMultiplier: \"" + key + "\" is listed twice");
    }
}

float GetDTSSpatialParamsMultiplier::ReturnMultiplierValue(const std::string& currentExperienceID) {
    if (!multiplierVals()) LoadDTSMultiplier();
    const auto& vals = *multiplierVals();
    const auto it = vals.find(currentExperienceID);
    return it == vals.end() ? 1.0f : it->second;
}

}  // namespace Zorvik
