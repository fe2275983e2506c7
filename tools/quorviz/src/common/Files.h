#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace QuorVizTool {

/// Why an input file could not be read; `what()` is the reason alone ("is a directory", "not a
/// regular file", "is larger than 256 MiB", or the system's text for `Code()`).
class FileReadError : public std::runtime_error {
public:
    explicit FileReadError(const std::string& reason, int code = 0) : std::runtime_error(reason), code_(code) {}
    /// The errno value when the system refused the file, else 0.
    int Code() const { return code_; }

private:
    int code_;
};

/// An input file, open for reading. Only a regular file opens: a directory, a FIFO or a device
/// is refused before a byte of it is read, and without waiting for a writer.
class InputFile {
public:
    /// Throws FileReadError.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// What identifies the file on its system, so that a file named twice (by two paths, or
    /// through a link) is known to be the same.
    std::uint64_t Device() const { return device_; }
    std::uint64_t Inode() const { return inode_; }
    std::uint64_t Size() const { return size_; }

    /// The whole content; throws FileReadError "is larger than LIMIT" when the file holds more
    /// than `limit` bytes (checked before reading when the size is known).
    std::string ReadAll(std::size_t limit);

private:
    int fd_ = -1;
    std::uint64_t device_ = 0, inode_ = 0, size_ = 0;
};

/// Reads standard input to its end, at most `limit` bytes; throws FileReadError beyond that.
std::string ReadStandardInput(std::size_t limit);

/// `bytes` as a size for a message: "256 MiB", "12 KiB", "100 bytes".
std::string ByteSize(std::size_t bytes);

} // namespace QuorVizTool
