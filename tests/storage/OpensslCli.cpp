/*
 * Gives a test a temporary folder of its own and runs `openssl` there as a child process, with
 * data passed through files. Write puts the inputs in place, Run sends the child's output into the
 * files "stdout" and "stderr" of that folder, and Stdout or Read fetches the results. Run
 * truncates those two files, so output has to be read before the next call.
 */
#include "OpensslCli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace StorageTest {

OpensslCli::OpensslCli() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for objects within one process.
    m_dir = std::filesystem::temp_directory_path() /
            ("zorvik-openssl-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
}

OpensslCli::~OpensslCli() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(m_dir, ec);
}

void OpensslCli::Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void OpensslCli::Write(const std::string& name, const std::string& text) const {
    Write(name, Bytes(text.begin(), text.end()));
}

Bytes OpensslCli::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int OpensslCli::Run(const std::vector<std::string>& args, const std::string& stdinFile) {
    const std::string out = File("stdout").string(), err = File("stderr").string();
    const std::string in = stdinFile.empty() ? std::string("/dev/null") : File(stdinFile).string();
    std::vector<char*> argv;
    std::string prog = "openssl";
    argv.push_back(prog.data());
    // The argv entries point into these strings, so copy must not change between here and the
    // exec.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fi = ::open(in.c_str(), O_RDONLY);
        const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and buffered output inherited from the test process. 126
        // means a redirect failed, 127 that exec did.
        if (fi < 0 || fo < 0 || fe < 0) ::_exit(126);
        ::dup2(fi, 0);
        ::dup2(fo, 1);
        ::dup2(fe, 2);
        ::execvp("openssl", argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const Bytes e = Read("stderr");
    m_lastError.assign(e.begin(), e.end());
    // A child ended by a signal has no exit status and is reported as 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string OpensslCli::Stdout() const {
    const Bytes b = Read("stdout");
    return std::string(b.begin(), b.end());
}

std::string OpensslCli::Hex(const Bytes& bytes) {
    static const char* k = "0123456789abcdef";
    std::string s;
    for (auto b : bytes) {
        s += k[b >> 4];
        s += k[b & 15];
    }
    return s;
}

Bytes OpensslCli::FromHex(const std::string& hex) {
    Bytes b;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

}  // namespace StorageTest
