/*
 * Composes the one-line texts of InputError by putting the file name and any position in front of
 * the message; just the message goes through OneLine.
 */
#include "InputError.h"

namespace QuorVizTool {

namespace {

/// Messages may quote other libraries; the tool's report stays on one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        // Characters are replaced one for one, so a carriage return and line feed together become
        // two spaces.
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

} // namespace

InputError InputError::AtPosition(const std::string& file, std::size_t line, std::size_t column,
                                  const std::string& message) {
    return InputError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + OneLine(message));
}

InputError InputError::AtPath(const std::string& file, const std::string& path, const std::string& message) {
    return InputError(file + ": " + (path.empty() ? "/" : path) + ": " + OneLine(message));
}

InputError InputError::InFile(const std::string& file, const std::string& message) {
    return InputError(file + ": " + OneLine(message));
}

} // namespace QuorVizTool
