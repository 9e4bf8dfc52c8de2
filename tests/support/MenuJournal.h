#pragma once
// What the system menu said of itself on the event bus: every OpenedClosed
// in order (true: opened), for as long as the journal lives.

#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "menus/SystemMenu.h"

namespace ZorvikTest {

struct MenuJournal {
    MenuJournal() { Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &MenuJournal::On)); }
    ~MenuJournal() { Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(this, &MenuJournal::On)); }
    MenuJournal(const MenuJournal&) = delete;
    MenuJournal& operator=(const MenuJournal&) = delete;

    void On(const void*, Zorvik::SystemMenu::OpenedClosed& e) { events.push_back(e.opened); }
    // Whether the last word was "closed".
    bool Closed() const { return !events.empty() && !events.back(); }
    bool Opened() const { return !events.empty() && events.back(); }

    std::vector<bool> events;
};

}  // namespace ZorvikTest
