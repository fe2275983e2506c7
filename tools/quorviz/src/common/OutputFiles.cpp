/*
 * Writes a set of outputs so that a failure while their bytes are being prepared leaves the
 * regular files already there untouched. Plan checks a path and hands out a number, Fill stores
 * the bytes under it, and Commit does the writing, in that order. Resolve sorts each path into
 * standard output, a file to replace, or a device or FIFO written directly. A replaced file is
 * first written in full to a temporary beside it, which is then renamed over the target. Failures
 * travel as exceptions, and destructors close descriptors and remove unfinished temporaries.
 */
#include "OutputFiles.h"
#include "InputError.h"
#include "TemporaryFiles.h"
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace QuorVizTool {

namespace {

// Replace covers both a new file and an existing regular one; Direct is a character device or
// FIFO, which a rename would destroy instead of feed.
enum class Way { StandardOutput, Replace, Direct };

/// Where a path's bytes go: `file` is the regular file to replace (the path itself, or the
/// file its link names) or the device or FIFO to write.
struct Target {
    Way way = Way::Replace;
    std::string file;
    bool exists = false;
    // Filled from stat, so it describes what a link leads to; meaningful only when `exists` is
    // true.
    struct stat status {};
};

// Throws OutputError (exit status 1), whereas an empty path in Resolve is an InputError (status
// 2).
[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
    throw OutputError(path + ": cannot write: " + reason);
}

Target Resolve(const std::string& path) {
    Target target;
    target.file = path;
    if (path == "-") {
        target.way = Way::StandardOutput;
        return target;
    }
    if (path.empty()) throw InputError("an output path is empty");
    struct stat link {};
    // lstat looks at the name itself. ENOENT here means that nothing has this name, while ENOENT
    // from the stat below means a link whose target is missing.
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) Refuse(path, std::strerror(errno));
        return target; // a new file
    }
    if (::stat(path.c_str(), &target.status) != 0) {
        if (errno == ENOENT) Refuse(path, "a symbolic link to nothing");
        Refuse(path, std::strerror(errno));
    }
    target.exists = true;
    const mode_t type = target.status.st_mode & S_IFMT;
    if (type == S_IFREG) {
        if (S_ISLNK(link.st_mode)) {
            // A rename onto the link's own path would replace the link, so the file behind it
            // becomes the target. realpath allocates its result with malloc, hence std::free.
            const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
            if (!real) Refuse(path, std::strerror(errno));
            target.file = real.get();
        }
        return target;
    }
    if (type == S_IFCHR || type == S_IFIFO) {
        target.way = Way::Direct;
        return target;
    }
    if (type == S_IFDIR) Refuse(path, "is a directory");
    if (type == S_IFBLK) Refuse(path, "is a block device: give a file, a character device or a FIFO");
    Refuse(path, "is a socket: give a file, a character device or a FIFO");
}

/// `file` made absolute, its links followed as far as they exist, and free of "." and "..".
std::filesystem::path Normal(const std::string& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return std::filesystem::path(file).lexically_normal();
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute : canonical).lexically_normal();
}

bool SameFile(const Target& a, const Target& b) {
    // Device and inode also match hard links, which have different paths. A file that does not
    // exist yet has no inode, so then the normalized paths decide.
    if (a.exists && b.exists) return a.status.st_dev == b.status.st_dev && a.status.st_ino == b.status.st_ino;
    return Normal(a.file) == Normal(b.file);
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from `done`. An interrupted
        // call is repeated, and a result of 0 counts as EIO so that the loop cannot spin.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) Refuse(path, std::strerror(wrote < 0 ? errno : EIO));
        done += static_cast<std::size_t>(wrote);
    }
}

/// A file of its own, closed when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    /// Closes now, reporting the error a delayed write may only show here.
    void Close(const std::string& path) {
        const int fd = fd_;
        // Forgotten before the close, so that the destructor does not close the same number again
        // when Refuse throws.
        fd_ = -1;
        if (::close(fd) != 0) Refuse(path, std::strerror(errno));
    }

private:
    int fd_;
};

/// Removes what runs that are gone (ended by SIGKILL, which no handler sees) left in `folder`
/// of the temporary files of `base`: ".BASE.tmpPID-N" whose PID names no process.
void RemoveStale(const std::filesystem::path& folder, const std::string& base) {
    const std::string prefix = "." + base + ".tmp";
    if (prefix.size() + 24 > NAME_MAX) return; // shortened names are left alone
    const auto digits = [](const std::string& text) {
        // At most 9 digits keeps the value at or below 999999999, which fits a 32-bit pid_t and
        // cannot make stol overflow.
        return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    std::error_code error;
    // A bare file name has an empty parent, read as ".". An error ends the scan quietly, since
    // this cleanup is not needed for the write itself.
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // For the base "demo.glb", the name ".demo.glb.tmp4321-0" leaves "4321-0", so the process
        // is 4321.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it is gone; EPERM means it runs under another user, so its file stays.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlink(entry->path().c_str());
    }
}

/// A temporary file beside `target.file`, registered for removal on a signal, removed when
/// the scope ends unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(const Target& target) : target_(target.file) {
        const std::filesystem::path file(target.file);
        const std::string base = file.filename().string();
        RemoveStale(file.parent_path(), base);
        for (int attempt = 0; attempt < 100; ++attempt) {
            // ".NAME.tmpPID-N", NAME shortened where the whole would exceed the longest name.
            const std::string suffix = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            // With NAME_MAX 255, process 1234 and attempt 0, the suffix ".tmp1234-0" has 10 bytes,
            // leaving 244 for the base: 1 + 244 + 10 = 255.
            const std::size_t room = NAME_MAX - 1 - suffix.size();
            path_ = (file.parent_path() / ("." + base.substr(0, room) + suffix)).string();
            // Registered before the file is created, so that no signal can arrive while the file
            // exists unrecorded.
            if (!TemporaryFiles::Register(path_.c_str())) Refuse(target_, "too many files at once");
            // O_EXCL makes an existing name fail with EEXIST, which leads to the next attempt,
            // instead of opening someone else's file.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                file_.Reset(fd);
                // The rename puts a new inode in place, so the old file's permission bits are
                // copied over. A new file keeps 0666 as narrowed by the umask.
                if (target.exists && ::fchmod(fd, target.status.st_mode & 07777) != 0) {
                    Refuse(target_, std::strerror(errno));
                }
                return;
            }
            const int error = errno;
            TemporaryFiles::Release(path_.c_str());
            if (error != EEXIST) Refuse(target_, std::strerror(error));
        }
        path_.clear();
        Refuse(target_, "no free temporary name");
    }
    ~Temporary() {
        file_.Reset(-1);
        if (path_.empty()) return;
        ::unlink(path_.c_str());
        TemporaryFiles::Release(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    void Write(const std::string& bytes) {
        WriteAll(file_.Get(), bytes, target_);
        // Flushed to disk before the rename, so that after a crash the final name does not stand
        // for content that was never stored.
        if (::fsync(file_.Get()) != 0) Refuse(target_, std::strerror(errno));
        file_.Close(target_);
    }

    void RenameIntoPlace() {
        if (::rename(path_.c_str(), target_.c_str()) != 0) Refuse(target_, std::strerror(errno));
        TemporaryFiles::Release(path_.c_str());
        // An empty path tells the destructor that there is nothing left to unlink.
        path_.clear();
    }

private:
    std::string target_;
    std::string path_;
    Descriptor file_;
};

} // namespace

OutputFiles::OutputFiles(std::vector<std::string> inputs, std::ostream& standardOutput)
    : inputs_(std::move(inputs)), standardOutput_(standardOutput) {}

// Writes nothing, so a bad path can be refused before the bytes exist. The returned number is the
// index that Fill expects.
std::size_t OutputFiles::Plan(const std::string& path) {
    const Target target = Resolve(path);
    if (target.way == Way::StandardOutput) {
        for (const Pending& file : files_) {
            if (file.path == "-") Refuse(path, "standard output is taken by another file");
        }
        files_.push_back({path, std::string()});
        return files_.size() - 1;
    }
    for (const std::string& input : inputs_) {
        struct stat status {};
        // An input that stat cannot find is passed over, as is a target that does not exist yet,
        // since it cannot be an input.
        if (target.exists && ::stat(input.c_str(), &status) == 0 && status.st_dev == target.status.st_dev &&
            status.st_ino == target.status.st_ino) {
            Refuse(path, "it is the input file " + Quoted(input));
        }
    }
    for (const Pending& file : files_) {
        if (file.path != "-" && SameFile(Resolve(file.path), target))
            Refuse(path, "it names the same file as the other output " + Quoted(file.path));
    }
    files_.push_back({path, std::string()});
    return files_.size() - 1;
}

// `at` throws std::out_of_range for a number Plan did not give. An output that is never filled is
// written empty.
void OutputFiles::Fill(std::size_t number, std::string bytes) { files_.at(number).bytes = std::move(bytes); }

void OutputFiles::Commit() {
    std::vector<Target> targets;
    // Resolved again because the file system may have changed since Plan. `targets` runs parallel
    // to `files_`, while `temporaries` holds only the replaced files.
    for (const Pending& file : files_)
        targets.push_back(Resolve(file.path));
    std::vector<std::unique_ptr<Temporary>> temporaries;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (targets[i].way != Way::Replace) continue;
        temporaries.push_back(std::make_unique<Temporary>(targets[i]));
        temporaries.back()->Write(files_[i].bytes);
    }
    // Devices and standard output come after every temporary is complete but before the first
    // rename, so a failure here still leaves the regular targets as they were.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (targets[i].way == Way::Direct) {
            // Opening a FIFO this way waits for a reader. O_NOCTTY keeps a terminal from becoming
            // the controlling one.
            Descriptor device(::open(targets[i].file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
            if (device.Get() < 0) Refuse(files_[i].path, std::strerror(errno));
            WriteAll(device.Get(), files_[i].bytes, files_[i].path);
            device.Close(files_[i].path);
        } else if (targets[i].way == Way::StandardOutput) {
            standardOutput_.write(files_[i].bytes.data(), static_cast<std::streamsize>(files_[i].bytes.size()));
            // Flushed first, so that an error in the buffered bytes shows in the stream's state
            // tested next.
            standardOutput_.flush();
            if (!standardOutput_) Refuse("-", "standard output failed");
        }
    }
    for (const std::unique_ptr<Temporary>& temporary : temporaries)
        temporary->RenameIntoPlace();
    // Reached only on success; numbers from earlier Plan calls are void afterwards.
    files_.clear();
}

} // namespace QuorVizTool
