#include "devtools/DetectDevZone.h"

#include <cctype>
#include <memory>

#include "backend/HTTP_Request.h"
#include "backend/ServerStatus.h"
#include "foundation/Hex.h"
#include "foundation/Md5Hasher.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DetectDevZone, "Zorvik.DetectDevZone");

namespace Zorvik {

namespace {

bool Letters(const std::string& s, std::size_t n) {
    if (s.size() != n) return false;
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    return true;
}

bool LowerHexDigest(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::optional<DetectDevZone::Settings> DetectDevZone::ReadSettings() {
    auto& d = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    Settings s;
    s.url = d.GetString("settings.devZoneURL");
    if (s.url.empty()) return std::nullopt;
    s.prefix = d.GetString("settings.devZoneSaltPrefix");
    s.suffix = d.GetString("settings.devZoneSaltSuffix");
    const auto digests = d.Find("settings.devZoneDigests");
    bool good = Letters(s.prefix, 5) && Letters(s.suffix, 6) && digests && digests->is_array() &&
                digests->size() == kWords;
    for (std::size_t i = 0; good && i < kWords; ++i) {
        const auto& v = (*digests)[i];
        good = v.is_string() && LowerHexDigest(v.get<std::string>());
        if (good) s.digests[i] = v.get<std::string>();
    }
    if (!good) {
        Engine::Debug::LogWarning(
            "DetectDevZone: the dev-zone salt or digests are not as the settings need them; nothing is checked");
        return std::nullopt;
    }
    return s;
}

std::string DetectDevZone::Hash(std::string_view text, Md5Hasher& hasher, const Settings& settings) {
    std::string salted;
    salted.reserve(settings.prefix.size() + text.size() + settings.suffix.size());
    salted.append(settings.prefix).append(text).append(settings.suffix);
    const auto digest = hasher.ComputeHash(std::string_view(salted));
    return Hex::FromBytes(digest);
}

std::set<std::string> DetectDevZone::PageDigests(std::string_view page, Md5Hasher& hasher, const Settings& settings) {
    std::set<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= page.size(); ++i) {
        const bool cut = i == page.size() || page[i] == ' ' || page[i] == '\t' || page[i] == '\n' || page[i] == '<' ||
                         page[i] == '>';
        if (!cut) continue;
        out.insert(Hash(page.substr(start, i - start), hasher, settings));
        start = i + 1;
    }
    return out;
}

bool DetectDevZone::InStudio(std::string_view page, Md5Hasher& hasher, const Settings& settings) {
    const auto digests = PageDigests(page, hasher, settings);
    for (const std::string& d : settings.digests)
        if (!digests.count(d)) return false;
    return true;
}

void DetectDevZone::Send(bool inStudio, const std::string& reason) {
    (void)reason;
    if (inStudio) Engine::Debug::LogWarning(kStudioLine);
    if (ServerStatus::exists()) ServerStatus::instance()->SetInStudio(inStudio);
}

void DetectDevZone::Start() { StartCoroutine(CheckServer()); }

Engine::Coroutine DetectDevZone::CheckServer() {
    const auto settings = ReadSettings();
    if (!settings) co_return;
    co_await Engine::WaitForSecondsRealtime(kDelay_s);
    auto request = std::make_shared<HTTP_Request>("GET", settings->url);
    request->timeout = kTimeout_s;
    co_await request->Send();
    const int status = request->hasResponse() ? request->response.status() : 0;
    if (status < 200 || status > 299) {
        Send(false, "the page could not be fetched");
        co_return;
    }
    const std::string page = request->response.Text().value_or("");
    const bool studio = InStudio(page, Md5Hasher::ForRuntime(), *settings);
    Send(studio, studio ? "all words found" : "a word is missing");
}

}  // namespace Zorvik
