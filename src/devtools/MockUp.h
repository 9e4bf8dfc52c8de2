#pragma once
// Shows a PNG of the persistent data folder on a quad in the scene, for
// developers: ViewImage starts getImage, which replaces an earlier quad by a
// new one named "Quad_Object" showing the last ".png" of the folder's listing
// (names in order), with the shader "Unlit/Transparent", turned 90 degrees
// about the vertical, at (0.428, 2.04, 0) scaled (3.42, 1.83, 1). A failed
// load still makes the quad, without a picture.

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class MockUp : public Singleton<MockUp> {
public:
    Engine::Ref<Engine::GameObject> m_quad;

    void ViewImage();
    Engine::Coroutine getImage();
};

}  // namespace Zorvik
