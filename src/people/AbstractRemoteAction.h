#pragma once
// The base of the friend-state actions: one short-lived component on an
// object of its own under the system menu's holder of asynchronous actions,
// which sets one relation on the backend (PUT "/user/<own>/friends/<other>"
// {"state": NAME}), queues it in the pending-profile store when offline or
// when the request fails, tells the user, and then destroys its object.
// Callers may read the outcome until then.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "facts/PeopleSources.h"
#include "foundation/LocalizedStrings.h"
#include "people/FriendState.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class HTTP_Request;

class AbstractRemoteAction : public BaseComponent {
public:
    static constexpr const char* ERROR_TOO_MANY_FRIENDSHIP_STATES = "TOO_MANY_FRIENDSHIP_STATES";
    static constexpr float kNotificationTime_s = 3.0f;

    bool succeeded = false;
    std::int32_t errorCode() const { return m_errorCode; }
    void errorCode(std::int32_t code) { m_errorCode = code; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    void errorMessage(std::optional<std::string> message) { m_errorMessage = std::move(message); }

    // Records the outcome of the request; a 406 may tell the user why.
    void HandleResponse(const HTTP_Request& request);
    // The notice for the backend's "too many friendship states".
    static void DisplayNotification(const std::optional<std::string>& message);

protected:
    // Logs the refusal and answers true when the id is the user's own.
    static bool IsOwnAccount(const std::string& accountID, const char* refusal);
    // True, after one log line, for an id not in the backend's form or the
    // user's own id (`ownRefusal`): nothing is sent, queued or kept for it.
    static bool Refused(const std::string& accountID, const char* ownRefusal);
    // The new action on its object, started with the task; none without the
    // system menu's holder.
    template <class T, class Task>
    static T* Create(Task start) {
        Engine::Transform* holder = PeopleSources::AsyncActions();
        if (!holder) return nullptr;
        auto* go = Engine::GameObject::Create(std::string("AsyncAction"));
        go->transform()->SetParent(holder, false);
        T* action = go->template AddComponent<T>();
        action->StartCoroutine(start(action));
        return action;
    }

    // PUT the state; the outcome lands in succeeded, errorCode, errorMessage.
    Engine::Coroutine SetStateLive(std::string accountID, FriendState state);
    // Drops the account's queued states and, when the request did not
    // succeed (or was not made), queues this one.
    void QueueUnlessSucceeded(const std::string& accountID, FriendState state);
    static bool Online();
    // The account's display name, safe to show.
    static std::string NameOf(const std::string& accountID);
    static void Notify(LocalizedStrings text, const std::string& suffix);
    // Destroys the action's object.
    void End();

private:
    std::int32_t m_errorCode = 0;
    std::optional<std::string> m_errorMessage;
};

}  // namespace Zorvik

