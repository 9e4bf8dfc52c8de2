/*
 * Keeps its own file position in m_position and hands it to pwrite and pread, so the descriptor's
 * own offset plays no part. A negative m_fd means closed; reading, writing, seeking and sizing
 * check for that first through RequireOpen. Failed system calls end in Fail, which turns errno
 * into an exception.
 */
#include "platform/engine/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace Engine {

namespace {
// Takes the cause from errno, so call it straight after the system call that failed.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}
}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access) : m_path(path) {
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read: flags |= O_RDONLY; break;
        case FileAccess::Write: flags |= O_WRONLY; break;
        case FileAccess::ReadWrite: flags |= O_RDWR; break;
    }
    switch (mode) {
        case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
        case FileMode::Open: break;
        case FileMode::OpenOrCreate: flags |= O_CREAT; break;
        case FileMode::Truncate: flags |= O_TRUNC; break;
        case FileMode::Append: flags |= O_CREAT; break;
    }
    m_fd = ::open(path.c_str(), flags, 0644);
    if (m_fd < 0) Fail("Could not open", path);
    // Append is only a starting position, as O_APPEND is not set: after a Seek, writes land at the
    // new position.
    if (mode == FileMode::Append) m_position = Length();
}

FileStream::~FileStream() {
    if (m_fd >= 0) ::close(m_fd);
}

void FileStream::RequireOpen() const {
    if (m_fd < 0) throw std::logic_error("FileStream: " + m_path + " is closed");
}

void FileStream::Write(std::span<const std::uint8_t> bytes) {
    RequireOpen();
    std::size_t done = 0;
    // pwrite may take fewer bytes than asked. The position moves with each part, so after an
    // exception it stands just behind what was written.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, m_position);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Could not write", m_path);
        }
        done += static_cast<std::size_t>(n);
        m_position += n;
    }
}

// The qualified call skips virtual dispatch: a subclass that overrides Write does not see these
// bytes unless it overrides WriteByte too.
void FileStream::WriteByte(std::uint8_t b) { FileStream::Write(std::span<const std::uint8_t>(&b, 1)); }

std::size_t FileStream::Read(std::span<std::uint8_t> bytes) {
    RequireOpen();
    for (;;) {
        const ssize_t n = ::pread(m_fd, bytes.data(), bytes.size(), m_position);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Could not read", m_path);
        }
        m_position += n;
        return static_cast<std::size_t>(n);
    }
}

int FileStream::ReadByte() {
    std::uint8_t b = 0;
    return FileStream::Read(std::span<std::uint8_t>(&b, 1)) == 1 ? b : -1;
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    RequireOpen();
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = m_position;
    if (origin == SeekOrigin::End) base = Length();
    // With a length of 10, Seek(-4, End) gives 6 and Seek(-11, End) throws. A position past the
    // end is accepted.
    if (offset < -base) throw std::invalid_argument("FileStream: seek before the start of " + m_path);
    m_position = base + offset;
    return m_position;
}

std::int64_t FileStream::Length() const {
    RequireOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("Could not read the length of", m_path);
    return static_cast<std::int64_t>(st.st_size);
}

void FileStream::SetLength(std::int64_t length) {
    RequireOpen();
    if (length < 0) throw std::invalid_argument("FileStream: negative length for " + m_path);
    if (::ftruncate(m_fd, length) != 0) Fail("Could not set the length of", m_path);
    // Cutting a file to 4 bytes with the position at 8 moves the position to 4; growing the file
    // leaves it alone.
    if (m_position > length) m_position = length;
}

void FileStream::Flush() {
    RequireOpen();
    if (::fsync(m_fd) != 0) Fail("Could not flush", m_path);
}

void FileStream::Close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    // Marked closed before the call, so that if close fails and this throws, the destructor does
    // not close the same descriptor number again.
    m_fd = -1;
    if (::close(fd) != 0) Fail("Could not close", m_path);
}

}  // namespace Engine
