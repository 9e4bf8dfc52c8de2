/*
 * Registers the component and binds the key "BubbleNodes" to the vector of bubble references.
 */
#include "ui/bubbles/ButtonList.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/bubbles/BubbleNode2.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ButtonList, "Zorvik.ButtonList");

namespace Zorvik {

void ButtonList::RegisterFields(Engine::ComponentFields<ButtonList>& f) { f.Add("BubbleNodes", &ButtonList::BubbleNodes); }

}  // namespace Zorvik
