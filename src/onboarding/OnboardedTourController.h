#pragma once
// The guided tour: the configured stops (scene data), filtered when the tour
// starts to those the user may see and has not seen, offered one after
// another. StartTour chooses the stops and, once the profile has loaded,
// offers the first: a yes/no question on the system menu's dialog host
// (unless the stop loads without asking), then the stop's experience loads.
// A stop is offered only once no onboarding run is under way and the system
// menu's close has settled: the flow's end closes the menu, and with it
// every pane on the stack.
// From then on the experience load events drive it:
//   - an experience starting to load (PreLoadExperience) whose id is the
//     current stop's marks that stop seen, whatever asked for the load;
//   - leaving the current stop's experience (PostLoadExperience of the next
//     one) offers the next stop; leaving the last offers nothing.
// A declined stop is marked seen and the tour stays at it. Lives for the
// whole run; main thread only.

#include <optional>
#include <string>
#include <vector>

#include "experiences/ExperienceEvents.h"
#include "foundation/Singleton.h"
#include "onboarding/TourStop.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class OnboardedTourController : public Singleton<OnboardedTourController> {
public:
    // All configured stops, in tour order.
    std::vector<TourStop> stops;
    // The stops chosen when the tour started; none before.
    std::optional<std::vector<TourStop>> currentTour;
    // Index in currentTour of the stop offered last.
    int currentTourStopIndex = -1;

    void StartTour();

    void OnPreLoadExperience(const void* sender, PreLoadExperience& e);
    void OnPostLoadExperience(const void* sender, PostLoadExperience& e);

protected:
    void Start() override;
    void Teardown() override;

private:
    Engine::Coroutine ConfigureTour();
    Engine::Coroutine ConfirmNextStop();
    bool HasNextStop() const;
    // The stop at currentTourStopIndex, or null when none is current.
    const TourStop* CurrentStop() const;

    // The wait for the profile of the latest start; a new start replaces it.
    Engine::CoroutineHandle m_configureTask;
    bool m_subscribed = false;
};

}  // namespace Zorvik
