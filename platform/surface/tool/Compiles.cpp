/*
 * Runs command lines through the shell from a pool of threads and stores output and result in each
 * command's own entry, so results keep the order of the input.
 */
#include "Compiles.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

namespace surface {

namespace {

/// `argument` quoted for the shell: every character is taken as it is.
std::string quoted(const std::string& argument) {
    // A single quote cannot appear inside single quotes, so it closes them, adds an escaped quote
    // and reopens them: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : argument)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void run(Compile& compile) {
    std::string command;
    for (const std::string& argument : compile.arguments)
        command += quoted(argument) + " ";
    command += "2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        compile.output = "cannot start " + compile.arguments.front() + "\n";
        return;
    }
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        compile.output.append(buffer, read);
    const int status = pclose(pipe);
    // A process ended by a signal has no exit status and counts as failed.
    compile.passed = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void runCompiles(std::vector<Compile>& compiles, unsigned jobs) {
    // This must come before the workers start, because they read the environment when they launch
    // commands.
    setenv("LC_ALL", "C", 1); // plain quotes in the diagnostics, whatever the caller's locale
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < (jobs == 0 ? 1 : jobs); ++i) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker, so entries need no lock while
            // the vector keeps its size.
            for (std::size_t at; (at = next++) < compiles.size();)
                run(compiles[at]);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace surface
