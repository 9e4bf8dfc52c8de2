#pragma once
// Walks a user through the connections screen the first time it opens: a
// tooltip until the screen is there, then two more over a blank pane. While
// it runs the user is busy, cannot be spectated and is not offered to
// strangers; random matches go back to what the user had, and the spectate
// suspension is let go, at the end or when the tutorial is cut short.

#include <optional>

#include "onboarding/Tutorial.h"

namespace Zorvik {

class ConnectionScreenTutorial : public Tutorial {
public:
    static constexpr const char* COMPLETED_KEY = "connection_tutorial";
    // The flag of the connections-list tooltip, which the onboarding flow sets.
    static constexpr const char* LIST_TUTORIAL_KEY = "connection_list_tutorial";

    void OnDisable() override;
    void OnDestroy() override;

protected:
    Engine::Coroutine Begin() override;

private:
    // Gives back random matches and the spectate suspension, once.
    void Restore();
    std::optional<bool> randomMatchesBefore;
    bool holdsSpectateSuspension = false;
};

}  // namespace Zorvik
