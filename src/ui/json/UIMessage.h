#pragma once
// One message of a JSON-declared UI, made afresh for each delivery: to the
// creator's handler, then on the event bus with the UI as sender.

#include <string>

#include "foundation/EventArgs.h"
#include "ui/json/Messages.h"

namespace Zorvik {

class iUIBase;
class iUIGridLayout;

struct UIMessage : EventArgs {
    UIMessage() = default;
    UIMessage(iUIBase* ui, Messages code, std::string id, iUIGridLayout* grid)
        : uiBase(ui), message(code), elementID(std::move(id)), layout(grid) {}

    iUIBase* uiBase = nullptr;
    Messages message = Messages::GainFocus;
    // The element's "Name", or "UIBase" for the UI's own state messages.
    std::string elementID;
    // The element's layout; none for the UI's own messages.
    iUIGridLayout* layout = nullptr;
};

}  // namespace Zorvik
