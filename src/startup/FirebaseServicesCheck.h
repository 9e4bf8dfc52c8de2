#pragma once
// Whether the platform's play services are available, checked when the
// component wakes and again about once a second while they are not. This
// build has no play-services client: they are never available, and the
// splash does not wait for them.

#include "foundation/BaseComponent.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class FirebaseServicesCheck : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool playServicesAvailable = false;
    };

    static constexpr bool PlayServicesSupported = false;
    static bool PlayServicesAvailable();

    // Engine time of the last check, in seconds.
    double lastCheck = 0;
    double checkDelaySeconds = 1;

    bool CanCheck() const;
    void PerformCheck();

    void Awake() override;
    void Update() override;

    int checkCount() const noexcept { return m_checks; }

private:
    int m_checks = 0;
};

}  // namespace Zorvik
