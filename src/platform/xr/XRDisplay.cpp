/*
 * Reads and changes the display values kept in the current runtime's State service, so each
 * runtime has its own.
 */
#include "platform/xr/XRDisplay.h"

#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"

namespace Engine {

bool XRDisplay::running() { return Runtime::Get().Service<State>().running; }

void XRDisplay::SetRunning(bool running) { Runtime::Get().Service<State>().running = running; }

int XRDisplay::eyeTextureWidth() {
    const int w = Runtime::Get().Service<State>().eyeTextureWidth;
    // Width and height fall back separately: after SetEyeTextureSize(1024, 0) the width is 1024
    // and the height follows the screen.
    return w > 0 ? w : Screen::width();
}

int XRDisplay::eyeTextureHeight() {
    const int h = Runtime::Get().Service<State>().eyeTextureHeight;
    return h > 0 ? h : Screen::height();
}

void XRDisplay::SetEyeTextureSize(int width, int height) {
    auto& s = Runtime::Get().Service<State>();
    s.eyeTextureWidth = width;
    s.eyeTextureHeight = height;
}

float XRDisplay::eyeTextureResolutionScale() { return Runtime::Get().Service<State>().eyeTextureResolutionScale; }

void XRDisplay::SetEyeTextureResolutionScale(float scale) {
    // The finite test is needed because NaN and positive infinity both get past scale <= 0. The
    // previous scale stays.
    if (!std::isfinite(scale) || scale <= 0) return;
    Runtime::Get().Service<State>().eyeTextureResolutionScale = scale;
}

}  // namespace Engine
