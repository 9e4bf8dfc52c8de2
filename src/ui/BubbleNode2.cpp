#include "ui/BubbleNode2.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BubbleNode2, "Zorvik.BubbleNode2");
