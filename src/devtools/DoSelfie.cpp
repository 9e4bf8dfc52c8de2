#include "devtools/DoSelfie.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/ScreenCapture.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DoSelfie, "Zorvik.DoSelfie", Engine::Field("Filename", &Zorvik::DoSelfie::Filename));

namespace Zorvik {

std::string DoSelfie::Folder() { return Engine::Application::persistentDataPath() + "/Selfies/"; }

void DoSelfie::Start() {
    frame = 0;
    std::error_code ec;
    if (!std::filesystem::exists(Folder(), ec)) std::filesystem::create_directories(Folder(), ec);
}

void DoSelfie::Capture() {
    Engine::ScreenCapture::CaptureScreenshot(Folder() + Filename + "_" + std::to_string(frame) + ".png");
    ++frame;
}

}  // namespace Zorvik
