/*
 * Uses a file lock to let one running instance keep others out. Start opens and locks the file and
 * keeps the descriptor in m_stream, which marks this object as the holder until Release gives it
 * up.
 */
#include "startup/ForceSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "startup/AppState.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ForceSingleInstance, "Zorvik.ForceSingleInstance");

namespace Zorvik {

// Covers an object destroyed without Teardown: closing the descriptor drops the lock, but the file
// stays.
ForceSingleInstance::~ForceSingleInstance() {
    if (m_stream >= 0) ::close(m_stream);
}

void ForceSingleInstance::Start() {
    m_path = Engine::Application::persistentDataPath() + "/" + m_fileName;
    Engine::Debug::Log("Forcing single instance.");
    Engine::Debug::Log(m_path);
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes flock fail at once instead of waiting for the other holder.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Turned into text before close, which may change errno.
        const std::string message = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        Engine::Debug::LogError("Instance already running: " + message);
        AppState::QuitTo2D();
        return;
    }
    m_stream = fd;
}

void ForceSingleInstance::Release() {
    // Only the instance holding the lock removes the file: a second instance
    // that failed to lock it must not free the way for a third.
    if (m_stream < 0) return;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    ::close(m_stream);
    // Keeps the destructor from closing the descriptor again and makes a second Release return
    // early.
    m_stream = -1;
    Engine::Debug::Log("Ending forced single instance.");
}

void ForceSingleInstance::Teardown() {
    Release();
    Singleton<ForceSingleInstance>::Teardown();
}

}  // namespace Zorvik
