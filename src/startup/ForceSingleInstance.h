#pragma once
// The single-instance guard: holds an exclusive lock on "forced_single.txt"
// in the persistent data folder while the app runs; a second instance that
// cannot take the lock quits.

#include <string>

#include "foundation/Singleton.h"

namespace Zorvik {

class ForceSingleInstance : public Singleton<ForceSingleInstance> {
public:
    static constexpr const char* m_fileName = "forced_single.txt";

    std::string m_path;

    ~ForceSingleInstance() override;

    void Start() override;
    bool holdsLock() const noexcept { return m_stream >= 0; }

protected:
    void Teardown() override;

private:
    void Release();

    // The open lock file (a descriptor), or -1.
    int m_stream = -1;
};

}  // namespace Zorvik
