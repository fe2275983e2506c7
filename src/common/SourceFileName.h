#pragma once

namespace QuorViz {

/// The file-name part of a path, for the kernel allocator's bookkeeping:
/// `sourceFileName(__FILE__)` gives the short name of the calling source file.
constexpr const char* sourceFileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

} // namespace QuorViz
