#pragma once
// A file opened by name and open mode, read and written at a position of its
// own, unbuffered: every Write reaches the file before it returns, so what a
// write left behind is on disk even if the process ends right after it.
//
//   Engine::FileStream f(path, Engine::FileMode::CreateNew);  // fails if the file exists
//   f.Write(bytes);                 // at the position, which moves on
//   f.Seek(0, Engine::SeekOrigin::Begin);
//
// Failures (opening, writing, a closed stream) throw std::system_error or
// std::logic_error; the stream is closed when it is destroyed. Main thread
// of its owner; not shared between threads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

enum class FileMode {
    CreateNew,     // a new file; fails when it exists
    Create,        // a new file, or the existing one emptied
    Open,          // an existing file
    OpenOrCreate,  // the existing file, or a new one
    Truncate,      // an existing file, emptied
    Append,        // the existing file or a new one, positioned at its end
};

enum class FileAccess { Read, Write, ReadWrite };

enum class SeekOrigin { Begin, Current, End };

class FileStream {
public:
    FileStream(const std::string& path, FileMode mode, FileAccess access = FileAccess::ReadWrite);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    const std::string& Name() const noexcept { return m_path; }
    bool IsOpen() const noexcept { return m_fd >= 0; }

    // All bytes at the position; the position moves past them.
    virtual void Write(std::span<const std::uint8_t> bytes);
    virtual void WriteByte(std::uint8_t b);
    // Up to bytes.size() bytes from the position; the count read (0 at the end).
    virtual std::size_t Read(std::span<std::uint8_t> bytes);
    // The next byte, or -1 at the end.
    virtual int ReadByte();

    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    std::int64_t Position() const noexcept { return m_position; }
    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }
    std::int64_t Length() const;
    void SetLength(std::int64_t length);
    // Writes are unbuffered; Flush asks the system to put them on the disk.
    void Flush();
    // Closes the file; later calls do nothing, reads and writes throw.
    virtual void Close();

private:
    void RequireOpen() const;

    std::string m_path;
    int m_fd = -1;
    std::int64_t m_position = 0;
};

}  // namespace Engine
