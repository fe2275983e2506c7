#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace QuorVizTool {

/// Bad input: a model file, a mesh file or an argument the tool cannot use. `what()` is the
/// one line the tool prints; the tool exits with status 2 and writes nothing.
class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& line) : std::runtime_error(line) {}

    /// "FILE:LINE:COLUMN: message", for syntax errors.
    static InputError AtPosition(const std::string& file, std::size_t line, std::size_t column,
                                 const std::string& message);
    /// "FILE: /json/path: message", for content errors ("/" names the whole document).
    static InputError AtPath(const std::string& file, const std::string& path, const std::string& message);
    /// "FILE: message", for files that cannot be read at all.
    static InputError InFile(const std::string& file, const std::string& message);
};

/// A failure while producing output (a file that cannot be written); the tool exits with status 1.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& line) : std::runtime_error(line) {}
};

} // namespace QuorVizTool
