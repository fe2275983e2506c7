#pragma once

namespace QuorVizTool {

/// Temporary files that SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and running out of memory must
/// not leave behind. While a path is registered,
/// a signal handler (installed by the first registration, async-signal-safe) unlinks every
/// registered path, then lets the signal end the process as it would have. Registration and
/// release are for one thread at a time; a handful of paths at once.
class TemporaryFiles {
public:
    /// Registers `path` (copied; a path of at most PATH_MAX bytes). False when every slot is taken.
    static bool Register(const char* path);
    /// Forgets `path` again (after it was renamed into place or removed).
    static void Release(const char* path);
    /// Unlinks every registered path; async-signal-safe, allocates nothing.
    static void RemoveAll();
};

} // namespace QuorVizTool
