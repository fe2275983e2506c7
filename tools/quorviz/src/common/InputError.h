#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace QuorVizTool {

/// Bad input: a model file, a mesh file or an argument the tool cannot use. The tool prints
/// "quorviz: " and `what()` as one line, exits with status 2 and writes nothing.
class InputError : public std::runtime_error {
public:
    /// `line` is made printable (see PrintableLine).
    explicit InputError(const std::string& line);

    /// "FILE:LINE:COLUMN: message", for syntax errors.
    static InputError AtPosition(const std::string& file, std::size_t line, std::size_t column,
                                 const std::string& message);
    /// "FILE: /json/path: message", for content errors ("/" names the whole document; a very
    /// long path keeps its start and its end).
    static InputError AtPath(const std::string& file, const std::string& path, const std::string& message);
    /// "FILE: message", for files that cannot be read at all.
    static InputError InFile(const std::string& file, const std::string& message);
};

/// A failure while producing output (a file that cannot be written); the tool prints
/// "quorviz: " and `what()`, and exits with status 1.
class OutputError : public std::runtime_error {
public:
    /// `line` is made printable (see PrintableLine).
    explicit OutputError(const std::string& line);
};

/// `text` as one line of valid UTF-8: line breaks and tabs become spaces; other control
/// characters, and bytes that are not part of a UTF-8 character, become "\xNN"; the
/// characters that reorder text on a terminal (U+202A to U+202E, U+2066 to U+2069, U+200E,
/// U+200F, U+061C) become "\uNNNN".
std::string PrintableLine(const std::string& text);

/// `text` in double quotes for a message, cut to its first 64 bytes (at a character boundary,
/// then "...") when it is longer.
std::string Quoted(const std::string& text);

} // namespace QuorVizTool
