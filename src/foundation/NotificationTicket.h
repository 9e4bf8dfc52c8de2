#pragma once
// What a layer below the UI keeps of a notification it showed: the
// notification's component and which showing of it this was. Notification
// objects are pooled and reused, so a ticket of an earlier showing no longer
// names the object once it has gone back to the pool (the UI checks the
// showing before it cancels or resizes anything).

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

struct NotificationTicket {
    Engine::Ref<BaseComponent> m_notification;
    std::uint64_t m_showing = 0;

    explicit operator bool() const { return m_notification.get() != nullptr && m_showing != 0; }
    void reset() {
        m_notification.reset();
        m_showing = 0;
    }
};

}  // namespace Zorvik
