/*
 * Installs a new-handler that prints a fixed line with write and leaves through _exit, so no
 * destructors or exit handlers run.
 */
#include "OutOfMemory.h"
#include "TemporaryFiles.h"
#include <new>
#include <unistd.h>

namespace QuorVizTool {

namespace {

void OutOfMemory() {
    TemporaryFiles::RemoveAll();
    static const char line[] = "quorviz: out of memory\n";
    [[maybe_unused]] const ssize_t ignored = ::write(2, line, sizeof line - 1);
    ::_exit(1);
}

} // namespace

void ExitOnOutOfMemory() { std::set_new_handler(OutOfMemory); }

} // namespace QuorVizTool
