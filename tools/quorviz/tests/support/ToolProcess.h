#pragma once
#include "TemporaryFolder.h"
#include <string>
#include <sys/types.h>
#include <vector>

/// The quorviz binary run as a child process, without a shell.

struct Outcome {
    int status = -1; ///< the exit status, or 128 + the signal that ended the tool
    std::string out, err;
};

struct ToolRun {
    std::string input;     ///< the text on standard input
    long addressSpace = 0; ///< a limit on the tool's address space in bytes; 0: none
    int seconds = 120;     ///< the tool is killed, and the test fails, after this long
};

/// A started tool: stdin, stdout and stderr are files in `io`.
class ToolProcess {
public:
    ToolProcess(const std::vector<std::string>& arguments, const TemporaryFolder& io, const ToolRun& run = {});
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    void Signal(int signal) const;
    /// Waits for the end (killing the tool after the run's seconds) and reads its output.
    Outcome Wait();

private:
    const TemporaryFolder& io_;
    ToolRun run_;
    pid_t pid_ = -1;
};

/// Runs the tool to its end.
Outcome RunTool(const std::vector<std::string>& arguments, const TemporaryFolder& io, const ToolRun& run = {});

/// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
