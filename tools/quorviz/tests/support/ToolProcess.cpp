/*
 * Starts the quorviz binary with fork and execv, its standard streams tied to files in a temporary
 * folder, and collects status and output when it ends. `pid_` carries the state: positive while a
 * child is still to be reaped, otherwise -1. Because output goes to files and not pipes, the tool
 * cannot block on a full pipe while Wait only polls.
 */
#include "ToolProcess.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolProcess::ToolProcess(const std::vector<std::string>& arguments, const TemporaryFolder& io, const ToolRun& run)
    : io_(io), run_(run) {
    std::vector<std::string> words{QUORVIZ_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of `words`, so `words` must not change from here on. execv
    // needs the closing null.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string inPath = io.Write("stdin", run.input), outPath = io.File("stdout"), errPath = io.File("stderr");
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a child of a threaded process.
    const int in = ::open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0 || err < 0) {
        ADD_FAILURE() << "cannot open the tool's standard files: " << std::strerror(errno);
    } else {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (run.addressSpace > 0) {
                const rlimit limit{static_cast<rlim_t>(run.addressSpace), static_cast<rlim_t>(run.addressSpace)};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(errno);
    }
    // Only the parent gets here, as the child ends in execv or _exit. The tool has its own copies.
    for (int fd : {in, out, err}) {
        if (fd >= 0) ::close(fd);
    }
}

ToolProcess::~ToolProcess() {
    // Reaps a child that nobody waited for, which may take until the time limit.
    if (pid_ > 0) Wait();
}

void ToolProcess::Signal(int signal) const {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

Outcome ToolProcess::Wait() {
    Outcome outcome;
    // After a failed start or a second call there is nothing to wait for, and the status stays -1.
    if (pid_ <= 0) return outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run_.seconds);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) break;
        // An interrupted call is simply tried again; a result of 0 means the tool is still
        // running.
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            pid_ = -1;
            return outcome;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the tool did not end within " << run_.seconds << " s";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // An exit with 1 gives 1, a kill by SIGKILL (9) gives 137, and a failed execv shows as 127.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(io_.File("stdout"));
    outcome.err = ReadFile(io_.File("stderr"));
    return outcome;
}

Outcome RunTool(const std::vector<std::string>& arguments, const TemporaryFolder& io, const ToolRun& run) {
    return ToolProcess(arguments, io, run).Wait();
}
