#pragma once
// Running a piece of a test where it may die or hang without taking the test program
// with it: in a child process with a time limit, or under a watchdog that ends the
// program with a message instead of letting it wait for ctest's timeout.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct TChildResult {
    bool TimedOut = false;
    bool Exited = false; // ended by _exit: ExitCode holds its code
    int ExitCode = -1;
    int Signal = 0; // killed by this signal
};

// body runs in a forked child whose result is its exit code; the child never returns
// into the test program (no test runs twice, no exit handler runs). A child still
// running after timeoutSeconds is killed.
inline TChildResult RunInChild(const std::function<int()>& body, double timeoutSeconds)
{
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    TChildResult result;
    if (pid < 0) return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.TimedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) {
        result.Exited = true;
        result.ExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
    }
    return result;
}

// Ends the test program with a message when the guarded scope outlives its time, so
// that a call that hangs fails at once and says where.
class TWatchdog {
public:
    TWatchdog(const char* what, double seconds)
        : FThread([this, what, seconds] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FDone.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return FFinished; })) {
                  std::fprintf(stderr, "Hung: %s\n", what);
                  std::fflush(stderr);
                  ::_exit(3);
              }
          })
    {}
    ~TWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        FThread.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::thread FThread;
};
