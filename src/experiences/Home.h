#pragma once
// The home: a preparer that reads the host's home description from the file
// cache, recolours the sky (the head's mono camera clears to its colour) and
// moves the seats. A member that is not the host and has no home file counts
// as prepared with the scene's own sky and seats.
//
// Home description: {"sky": {"colour": "RRGGBB..."}, "seats": [{"location":
// "x,y,z", "direction": "ex,ey,ez"}, ...]}.

#include <string>

#include "experiences/ExperiencePreparer.h"

namespace Zorvik {

class Home : public ExperiencePreparer {
public:
    enum class State { unready = 0, unprepared = 1, preparing = 2, prepared = 3 };
    static const char* StateName(State state);

    std::string homeFileID;
    std::string preparedHostID;
    State state = State::unready;

    void StartPreparing() override;
    bool HasPrepared() override { return state == State::prepared; }
    void Update() override;

    // Applies a home description; any failure is logged and the home is prepared.
    void PrepareHome(const std::string& text);

private:
    bool m_returning = false;
};

}  // namespace Zorvik
