/*
 * Lets the backend pick a graphics quality where canChooseQuality allows it, and otherwise just
 * applies the quality already set. Start runs Choose as a coroutine, which waits for the server,
 * sends the device's graphics processor, video memory and processor, and sets the returned name
 * before applying it. A flag in DBPrefs, written only after a usable answer, makes later runs skip
 * the request.
 */
#include "startup/AutoChooseQuality.h"

#include <nlohmann/json.hpp>

#include "backend/Server.h"
#include "experiences/GraphicsQuality.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SystemInfo.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoChooseQuality, "Zorvik.AutoChooseQuality");

namespace Zorvik {

void AutoChooseQuality::Start() { StartCoroutine(Choose()); }

Engine::Coroutine AutoChooseQuality::Choose() {
    if (!canChooseQuality) {
        GraphicsQuality::Apply(false);
        co_return;
    }
    Engine::WaitUntil ready([] { return Server::ready(); });
    co_await ready;
    if (DBPrefs::GetInt(PREF_KEY, 0) == 1) {
        GraphicsQuality::Apply(false);
        co_return;
    }

    using Engine::SystemInfo;
    const std::string query = Server::buildQuery({"gpu", SystemInfo::graphicsDeviceName(), "vram",
                                                  std::to_string(SystemInfo::graphicsMemorySize()), "cpu",
                                                  SystemInfo::processorType()});
    auto request = Server::GET(Server::URL() + PATH + query, true);
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Failed to auto-choose quality: " + Server::DescribeError(*request));
        co_return;
    }
    // With exceptions off, empty or malformed text gives a discarded value; that is not an object,
    // so the next check ends the run.
    const auto answer =
        nlohmann::json::parse(request->response.Text().value_or(""), nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object()) co_return;
    const auto quality = answer.find("quality");
    if (quality == answer.end() || !quality->is_string()) co_return;
    const std::string name = quality->get<std::string>();
    Engine::Debug::Log("Auto choice of quality: " + name);
    GraphicsQuality::SetDesired(name);
    GraphicsQuality::Apply(false);
    // Written last, so every early exit after the request leaves it unset and a later start asks
    // again.
    DBPrefs::SetInt(PREF_KEY, 1);
}

}  // namespace Zorvik
