#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A real web server on 127.0.0.1 (tests/support/ad_server.py) serving a
// directory and a few misbehaving addresses: /status/N, /slow, /redirect/N,
// /to-file, /big. Stopped when it goes.
class LoopbackServer {
public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { Stop(); }

    // False when the server did not start.
    bool Start(const std::filesystem::path& dir) {
        int out[2];
        if (::pipe(out) != 0) return false;
        mPid = ::fork();
        if (mPid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string script = std::string(DORANIK_SOURCE_DIR) + "/tests/support/ad_server.py";
            ::execlp("python3", "python3", script.c_str(), dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The whole line: the server must not find the pipe closed while it still writes.
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        ::close(out[0]);
        mPort = std::atoi(line.c_str());
        return mPort > 0;
    }
    void Stop() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + "/" + path; }
    int port() const { return mPort; }

private:
    pid_t mPid = -1;
    int mPort = 0;
};

}  // namespace testsupport
