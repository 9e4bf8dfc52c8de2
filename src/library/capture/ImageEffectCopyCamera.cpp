/*
 * Collects the enabled image-effect components of a source camera as callable steps, then replays
 * them on the picture rendered by the camera on this component's own object. GenerateMethodList
 * builds the list, and OnRenderImage runs whatever stands in onRenderImageMethods, passing each
 * step's output to the next. The two textures in temp are kept between renders and released in
 * OnDestroy.
 */
#include "library/capture/ImageEffectCopyCamera.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ImageEffectStep.h"
#include "platform/render/RenderTexture.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ImageEffectCopyCamera, "Zorvik.ImageEffectCopyCamera");

namespace Zorvik {

std::vector<ImageEffectCopyCamera::InstanceMethodPair> ImageEffectCopyCamera::GenerateMethodList(
    Engine::Camera* camToCopy) {
    std::vector<InstanceMethodPair> list;
    if (!camToCopy) return list;
    // Effects run in the order GetComponents returns them. A component that is no Behaviour has no
    // enabled flag to test, so it is taken whenever it is an ImageEffectStep.
    for (Engine::Component* component : camToCopy->gameObject()->GetComponents<Engine::Component>()) {
        auto* behaviour = dynamic_cast<Engine::Behaviour*>(component);
        if (behaviour && !behaviour->enabled()) continue;
        auto* step = dynamic_cast<Engine::ImageEffectStep*>(component);
        if (!step) continue;
        // The lambda holds a bare pointer, so the Ref stored beside it is what OnRenderImage tests
        // before calling.
        list.push_back({Engine::Ref<Engine::Component>(component),
                        [step](const std::shared_ptr<Engine::RenderTexture>& s,
                               const std::shared_ptr<Engine::RenderTexture>& d) { step->OnRenderImage(s, d); }});
    }
    return list;
}

void ImageEffectCopyCamera::OnRenderImage() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (!camera || onRenderImageMethods.empty()) return;
    // Headless the rendered picture already lies in the target: it is both
    // the source and the destination of the chain.
    const std::shared_ptr<Engine::RenderTexture> source = camera->targetTexture;
    const std::shared_ptr<Engine::RenderTexture> destination = camera->targetTexture;
    if (!destination) return;
    const int depth = std::max(source ? source->depth() : 0, destination->depth());
    const std::size_t count = onRenderImageMethods.size();
    for (std::size_t i = 0; i < 2; ++i) {
        // With n effects there are n - 1 handovers: one effect needs no intermediate texture, two
        // need only temp[0], three or more need both.
        if (i + 1 >= count) continue;
        auto& t = temp[i];
        if (t && (t->width() != destination->width() || t->height() != destination->height() ||
                  t->format != destination->format || t->depth() != depth))
            t.reset();
        if (!t) {
            t = std::make_shared<Engine::RenderTexture>(destination->width(), destination->height(), depth);
            t->format = destination->format;
        }
    }
    // Entry i is the input of effect i and entry i + 1 its output. Three effects give source,
    // temp[0], temp[1], destination; a fourth reuses temp[0], whose content has been consumed by
    // then.
    std::vector<std::shared_ptr<Engine::RenderTexture>> chain{source};
    for (std::size_t i = 0; i + 1 < count; ++i) chain.push_back(temp[i % 2]);
    chain.push_back(destination);
    for (std::size_t i = 0; i < count; ++i)
        if (onRenderImageMethods[i].Instance && onRenderImageMethods[i].Method)
            onRenderImageMethods[i].Method(chain[i], chain[i + 1]);
}

void ImageEffectCopyCamera::OnDestroy() {
    temp[0].reset();
    temp[1].reset();
}

}  // namespace Zorvik
