#pragma once
// The pool of notification objects, on the object of Notifications. It makes
// objects only while the system menu exists: each is cloned from
// m_notifications_template under the system menu's object, inactive, then
// moved under the pool's own object. A taken object gets the pending sound
// override and a new showing, and is switched on unless notifications are
// paused; a returned one goes back under the pool's object, switched off.

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/GenericPool.h"
#include "foundation/UISFXRecord.h"
#include "ui/panes/Notification.h"

namespace Engine {
class Template;
}

namespace Zorvik {

class NotificationPool : public GenericPool<Notification> {
public:
    std::shared_ptr<Engine::Template> m_notifications_template;
    std::optional<UISFXRecord> m_next_sfx_override;

    bool canCreateObjects() override;
    Notification* createPoolObject() override;
    void destroyPoolObject(Notification* obj) override;
    void disablePoolObject(Notification* obj) override;
    void enablePoolObject(Notification* obj) override;

private:
    std::uint64_t m_showings = 0;
};

}  // namespace Zorvik
