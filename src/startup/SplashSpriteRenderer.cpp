#include "startup/SplashSpriteRenderer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SplashSpriteRenderer, "Zorvik.SplashSpriteRenderer",
                          Engine::Field("sprite", &Zorvik::SplashSpriteRenderer::sprite),
                          Engine::Field("color", &Zorvik::SplashSpriteRenderer::color),
                          Engine::Field("sortingOrder", &Zorvik::SplashSpriteRenderer::sortingOrder));
