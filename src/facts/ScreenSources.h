#pragma once
// What the toolkit asks of the screens and flows above it, answered by their
// classes rather than by one object: whether an onboarding run is under way,
// a conversation is open, the connection screen or the content library is up,
// and whether an object is an experience's root. Their owners install the
// calls once per process when they register their components; until then,
// and in a program without them, every answer is no.

namespace Engine {
class GameObject;
}

namespace Zorvik {

class ScreenSources {
public:
    struct Calls {
        bool (*onboardingRunning)() = nullptr;
        bool (*conversationOpen)() = nullptr;
        bool (*connectionScreenActive)() = nullptr;
        bool (*contentLibraryActive)() = nullptr;
        // The object carries an Experience.
        bool (*isExperienceRoot)(Engine::GameObject& object) = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool OnboardingRunning() { return Get().onboardingRunning && Get().onboardingRunning(); }
    static bool ConversationOpen() { return Get().conversationOpen && Get().conversationOpen(); }
    static bool ConnectionScreenActive() { return Get().connectionScreenActive && Get().connectionScreenActive(); }
    static bool ContentLibraryActive() { return Get().contentLibraryActive && Get().contentLibraryActive(); }
    static bool IsExperienceRoot(Engine::GameObject& object) {
        return Get().isExperienceRoot && Get().isExperienceRoot(object);
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
