/*
 * Pushes the clip's own fields to the label handed in with each processed frame. It keeps no
 * reference to the label and does not put its earlier values back.
 */
#include "experiences/scene/TextSwitcherBehaviour.h"

#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

using Zorvik::TextSwitcherBehaviour;
ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(TextSwitcherBehaviour, "Zorvik.TextSwitcherBehaviour",
                                   Engine::Field("color", &TextSwitcherBehaviour::color),
                                   Engine::Field("fontSize", &TextSwitcherBehaviour::fontSize),
                                   Engine::Field("text", &TextSwitcherBehaviour::text));

namespace Zorvik {

void TextSwitcherBehaviour::ProcessFrame(Engine::GameObject* playerData) {
    // The bound object may be null or have no Text; the frame is then skipped.
    auto* label = playerData ? playerData->GetComponent<Engine::Text>() : nullptr;
    if (!label) return;
    label->color = color;
    label->fontSize = fontSize;
    label->text = text;
}

}  // namespace Zorvik
