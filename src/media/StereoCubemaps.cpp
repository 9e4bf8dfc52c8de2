/*
 * Alternates a video object's texture coordinates between the eyes as the camera renders, and
 * holds a digit parser and a fade-out, fade-in sequence. Each frame Update clears the eye flag,
 * then each OnPreRender flips it and maps the matching half of the video.
 */
#include "media/StereoCubemaps.h"

#include "media/StereoImages.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Skybox.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::StereoCubemaps, "Zorvik.StereoCubemaps",
                          Engine::Field("left", &Zorvik::StereoCubemaps::left),
                          Engine::Field("right", &Zorvik::StereoCubemaps::right),
                          Engine::Field("bothLeftAndRight", &Zorvik::StereoCubemaps::bothLeftAndRight),
                          Engine::Field("PreRenderStereoImageCallMe", &Zorvik::StereoCubemaps::PreRenderStereoImageCallMe),
                          Engine::Field("WoodFloor", &Zorvik::StereoCubemaps::WoodFloor),
                          Engine::Field("fadecolour", &Zorvik::StereoCubemaps::fadecolour),
                          Engine::Field("flickme", &Zorvik::StereoCubemaps::flickme));

namespace Zorvik {

void StereoCubemaps::Start() {
    skybox = Engine::Ref<Engine::Skybox>(gameObject()->GetComponent<Engine::Skybox>());
    timer = targetviewing = targettime = targetdir = viewing = oldviewing = 0;
}

// Without this reset a frame with an odd number of renders would leave the flag set, and the next
// frame would begin with the right eye.
void StereoCubemaps::Update() { doingLeft = false; }

void StereoCubemaps::OnPreRender() {
    doingLeft = !doingLeft;
    if (flickme)
        if (auto* uvs = flickme->GetComponent<StereoVideoUVs>()) {
            if (doingLeft)
                uvs->mapLeft();
            else
                uvs->mapRight();
        }
    timer += 1;
}

void StereoCubemaps::Clear() {
    left.reset();
    right.reset();
}

int StereoCubemaps::StringToInt(const std::string& text) {
    int n = 0;
    // "42" gives 4, then 4 * 10 + 2 = 42; empty text gives 0.
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

Engine::Coroutine StereoCubemaps::UpdateIt() {
    targettime = 1;
    auto fader = std::make_shared<Fader>();
    {
        Engine::Coroutine out = ScreenFade::FadeOut(fader);
        co_await std::move(out);
    }
    // Set only once the fade-out has finished; the same fader is then used to fade back in.
    targetviewing = oldviewing;
    targettime = 1;
    targetdir = 0.1f;
    {
        Engine::Coroutine in = ScreenFade::FadeIn(fader);
        co_await std::move(in);
    }
    targetdir = 0;
}

}  // namespace Zorvik
