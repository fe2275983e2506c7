/*
 * Reads whole inputs into strings under a byte limit, from a regular file or from standard input.
 * InputFile opens and checks its descriptor once, keeps the file's identity and size, and closes
 * the descriptor at the end of its life. ReadAll and ReadStandardInput share one read loop, and
 * failures leave as FileReadError without the path.
 */
#include "Files.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QuorVizTool {

namespace {

FileReadError SystemError() { return FileReadError(std::strerror(errno), errno); }

FileReadError TooLarge(std::size_t limit) { return FileReadError("is larger than " + ByteSize(limit)); }

/// Appends what `fd` holds to its end to `out`; fails once `out` would pass `limit`.
void ReadToEnd(int fd, std::size_t limit, std::string& out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw SystemError();
        if (got == 0) return;
        // Counts the bytes that arrive, so a pipe, or a file that grew after fstat, still stops
        // here; exactly `limit` bytes pass.
        if (out.size() + static_cast<std::size_t>(got) > limit) throw TooLarge(limit);
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::string ByteSize(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
    // Only exact multiples take the larger unit: 2048 gives "2 KiB", but 1536 stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

InputFile::InputFile(const std::string& path) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw SystemError();
    struct stat status {};
    // A constructor that throws runs no destructor, so each refusal below closes the descriptor
    // itself.
    if (::fstat(fd_, &status) != 0) {
        // Taken before close, which may change errno.
        const FileReadError error = SystemError();
        ::close(fd_);
        throw error;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        throw FileReadError(S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file");
    }
    device_ = static_cast<std::uint64_t>(status.st_dev);
    inode_ = static_cast<std::uint64_t>(status.st_ino);
    size_ = static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

std::string InputFile::ReadAll(std::size_t limit) {
    if (size_ > limit) throw TooLarge(limit);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size_));
    ReadToEnd(fd_, limit, bytes);
    return bytes;
}

std::string ReadStandardInput(std::size_t limit) {
    std::string bytes;
    ReadToEnd(STDIN_FILENO, limit, bytes);
    return bytes;
}

} // namespace QuorVizTool
