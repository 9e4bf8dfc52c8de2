/*
 * Watches whether Ada's library screen is active and turns the changes into two milestones and one
 * leftover count. Step keeps the last seen state in m_open, so it has to be called regularly: a
 * screen that opens and closes between two calls goes unnoticed. It only observes, and never opens
 * or closes the screen itself.
 */
#include "DemoLibraryScreen.h"

#include <cstdio>
#include <string>

#include "DemoUser.h"
#include "Milestones.h"
#include "library/ContentLibraryUI.h"
#include "platform/engine/Object.h"
#include "library/pages/RecordDialog.h"

namespace ZorvikDemo {

namespace {
constexpr const char* kOpened = "library screen opened";
constexpr const char* kClosed = "library screen closed";
// The screen's object goes 0.5 s after the close; a little more for the frame.
constexpr double kGoneAfter_s = 0.6;
}  // namespace

void DemoLibraryScreen::AddMilestones(Milestones& milestones) {
    for (const char* name : {kOpened, kClosed}) milestones.Add(name);
}

void DemoLibraryScreen::Step(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    const double now_s = ada.runtime().clock_s();
    const bool active = Zorvik::ContentLibraryUI::IsActive();
    if (active && !m_open) {
        m_open = true;
        // The screen may open more than once in a run; the milestone keeps the time of the first.
        if (!m_milestones.Reached(kOpened)) m_milestones.Reach(kOpened, now_s, "ContentLibraryUI.IsActive in Ada's runtime");
    } else if (!active && m_open) {
        m_open = false;
        m_closedAt_s = now_s;
        if (!m_milestones.Reached(kClosed)) m_milestones.Reach(kClosed, now_s, "ContentLibraryUI.IsActive false at once");
    }
    // A negative m_closedAt_s means no close yet. With a close at 10.0 s, the count is taken in
    // the first round at or after 10.6 s, and m_reported keeps it to one line.
    if (m_closedAt_s >= 0 && !m_reported && now_s >= m_closedAt_s + kGoneAfter_s) {
        m_reported = true;
        const std::size_t roots = Engine::Object::FindObjectsOfType<Zorvik::ContentLibraryUI>(true).size();
        const std::size_t dialogs = Engine::Object::FindObjectsOfType<Zorvik::RecordDialog>(true).size();
        if (roots == 0 && dialogs == 0)
            std::printf("  Ada's library screen: nothing left %.1f s after it closed\n", kGoneAfter_s);
        else
            std::printf("  Ada's library screen: %zu screen roots and %zu record dialogs left %.1f s after it closed\n",
                        roots, dialogs, kGoneAfter_s);
    }
}

}  // namespace ZorvikDemo
