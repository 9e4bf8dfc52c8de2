#pragma once
// Runs the `openssl` command line on files in a private folder, so the app's
// byte formats can be checked against an implementation that is not ours.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace StorageTest {

using Bytes = std::vector<std::uint8_t>;

class OpensslCli {
public:
    OpensslCli();
    ~OpensslCli();

    std::filesystem::path File(const std::string& name) const { return m_dir / name; }
    void Write(const std::string& name, const Bytes& bytes) const;
    void Write(const std::string& name, const std::string& text) const;
    Bytes Read(const std::string& name) const;

    // Runs openssl with args (no shell); stdout goes to the file "stdout".
    // Returns the exit status; stderr is kept for failure messages.
    int Run(const std::vector<std::string>& args, const std::string& stdinFile = {});
    std::string Stdout() const;
    const std::string& LastError() const { return m_lastError; }

    static std::string Hex(const Bytes& bytes);
    static Bytes FromHex(const std::string& hex);

private:
    std::filesystem::path m_dir;
    std::string m_lastError;
};

}  // namespace StorageTest
