#include "startup/SplashBuildInfo.h"

#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SystemInfo.h"
#include "foundation/BuildInfo.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SplashBuildInfo, "Zorvik.SplashBuildInfo");

namespace Zorvik {

std::string SplashBuildInfo::Format(std::string fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size());
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            const std::size_t close = fmt.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = fmt.substr(i + 1, close - i - 1);
                if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 4) {
                    const std::size_t index = std::stoul(digits);
                    if (index < args.size()) {
                        out += args[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += fmt[i];
    }
    return out;
}

std::string SplashBuildInfo::ComposeLine() {
    const BuildInfo* info = BuildInfo::instance();
    if (!info) return {};
    const std::string version =
        Format(LocalString::Get(LocalizedStrings::Menu_BuildVersion).value_or("{0}"), {info->GetVersion()});
    const std::string system = Format(LocalString::Get(LocalizedStrings::Menu_OperatingSystem).value_or("{0}"),
                                      {Engine::SystemInfo::operatingSystem()});
    const std::string tag = info->GetAssetTag();
    if (tag.empty()) return Format(VERSION_INFO_FMT, {version, system});
    const std::string tagPart = Format(LocalString::Get(LocalizedStrings::Menu_AssetTag).value_or("{0}"), {tag});
    return Format(VERSION_INFO_WITH_TAG_FMT, {version, tagPart, system});
}

void SplashBuildInfo::Start() { StartCoroutine(FillLabel()); }

Engine::Coroutine SplashBuildInfo::FillLabel() {
    Engine::WaitUntil ready([] { return BuildInfo::exists(); });
    co_await ready;
    BuildInfoLabel = ComposeLine();
}

}  // namespace Zorvik
