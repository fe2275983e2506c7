#include "TemporaryFiles.h"
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace QuorVizTool {

namespace {

constexpr int kSlots = 16;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

/// A slot is written while `used` is 0 and read by the handler only while it is 1.
struct Slot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX + 1] = {};
};

Slot slots[kSlots];
bool installed = false;

void RemoveAndReraise(int signal) {
    TemporaryFiles::RemoveAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Install() {
    if (installed) return;
    installed = true;
    for (int signal : kSignals) {
        struct sigaction action {};
        action.sa_handler = RemoveAndReraise;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        // A signal the process was started to ignore stays ignored.
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

bool TemporaryFiles::Register(const char* path) {
    if (std::strlen(path) > PATH_MAX) return false;
    Install();
    for (Slot& slot : slots) {
        if (slot.used) continue;
        std::strcpy(slot.path, path);
        std::atomic_signal_fence(std::memory_order_seq_cst); // the path is whole before it counts
        slot.used = 1;
        return true;
    }
    return false;
}

void TemporaryFiles::RemoveAll() {
    for (Slot& slot : slots) {
        if (slot.used) ::unlink(slot.path);
    }
}

void TemporaryFiles::Release(const char* path) {
    for (Slot& slot : slots) {
        if (slot.used && std::strcmp(slot.path, path) == 0) {
            slot.used = 0;
            return;
        }
    }
}

} // namespace QuorVizTool
