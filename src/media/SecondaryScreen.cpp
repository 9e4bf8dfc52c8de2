/*
 * Source and copy objects sit in two parallel lists, where index i in srcSetup and dstSetup names
 * one pair. Start empties and refills both through the recursive Pair, and Update then walks them
 * every frame with no further lookup by name. Objects added or renamed after Start therefore stay
 * unpaired until Start runs again. The picture travels one way, from source to copy.
 */
#include "media/SecondaryScreen.h"

#include <string>

#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SecondaryScreen, "Zorvik.SecondaryScreen",
                          Engine::Field("sourceScreenObject", &Zorvik::SecondaryScreen::sourceScreenObject));

namespace Zorvik {

namespace {
// Searches direct children only, and the first match wins, so source siblings that share a name
// all pair with the same destination object.
Engine::Transform* ChildNamed(Engine::Transform* parent, const std::string& name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (Engine::Transform* c = parent->GetChild(i); c->gameObject()->name() == name) return c;
    return nullptr;
}
}  // namespace

void SecondaryScreen::Start() {
    srcSetup.clear();
    dstSetup.clear();
    if (sourceScreenObject) Pair(sourceScreenObject.get(), gameObject());
    Engine::Debug::Log("SecondaryScreen: " + std::to_string(srcSetup.size()) + " source objects, " +
                       std::to_string(dstSetup.size()) + " destination objects");
}

void SecondaryScreen::Pair(Engine::GameObject* src, Engine::GameObject* dst) {
    Engine::Transform* s = src->transform();
    for (int i = 0; i < s->childCount(); ++i) {
        Engine::GameObject* child = s->GetChild(i)->gameObject();
        Engine::Transform* copy = ChildNamed(dst->transform(), child->name());
        if (!copy) {
            Engine::Debug::LogError("SecondaryScreen - missing destination object : " + child->name());
            // Skipping here also drops everything below this child, because the recursion at the
            // end of the loop is not reached; its siblings still pair.
            continue;
        }
        ScreenSubObj a, b;
        a.obj = Engine::Ref<Engine::GameObject>(child);
        a.rend = Engine::Ref<Engine::Renderer>(child->GetComponent<Engine::Renderer>());
        a.filter = Engine::Ref<Engine::MeshFilter>(child->GetComponent<Engine::MeshFilter>());
        a.videoPlayer = Engine::Ref<ZorvikBuiltinEngineVideoPlayer>(child->GetComponent<ZorvikBuiltinEngineVideoPlayer>());
        b.obj = Engine::Ref<Engine::GameObject>(copy->gameObject());
        b.rend = Engine::Ref<Engine::Renderer>(copy->gameObject()->GetComponent<Engine::Renderer>());
        b.filter = Engine::Ref<Engine::MeshFilter>(copy->gameObject()->GetComponent<Engine::MeshFilter>());
        b.videoPlayer = a.videoPlayer;
        if (static_cast<bool>(a.rend) != static_cast<bool>(b.rend))
            Engine::Debug::LogError("SecondaryScreen - only one of \"" + child->name() + "\" has a renderer");
        if (static_cast<bool>(a.filter) != static_cast<bool>(b.filter))
            Engine::Debug::LogError("SecondaryScreen - only one of \"" + child->name() + "\" has a mesh filter");
        // Both lists grow together even when a renderer or mesh filter is absent, which keeps the
        // indices aligned; Update passes over such incomplete pairs.
        srcSetup.push_back(a);
        dstSetup.push_back(b);
        Pair(child, copy->gameObject());
    }
}

void SecondaryScreen::Update() {
    for (std::size_t i = 0; i < srcSetup.size() && i < dstSetup.size(); ++i) {
        const ScreenSubObj& src = srcSetup[i];
        const ScreenSubObj& dst = dstSetup[i];
        // All four parts are required, so a pair with two renderers but no mesh filters gets no
        // picture either.
        if (!src.rend || !dst.rend || !src.filter || !dst.filter) continue;
        Engine::VideoPlayer* decoder = src.videoPlayer ? src.videoPlayer->videoPlayer.get() : nullptr;
        // A source that is paused, or has no target texture yet, falls through to the material
        // comparison, which writes only when the two lists differ.
        if (decoder && decoder->isPlaying() && decoder->targetTexture) {
            const auto& materials = dst.rend->materials();
            if (!materials.empty() && materials.front()) materials.front()->SetTexture("_MainTex", decoder->targetTexture);
        } else if (dst.rend->sharedMaterials() != src.rend->sharedMaterials()) {
            dst.rend->SetSharedMaterials(src.rend->sharedMaterials());
        }
        // The check limits the log line to actual mesh changes instead of one per frame.
        if (dst.filter->sharedMesh != src.filter->sharedMesh) {
            Engine::Debug::Log("Secondary screen mesh substitution");
            dst.filter->sharedMesh = src.filter->sharedMesh;
        }
    }
}

}  // namespace Zorvik
