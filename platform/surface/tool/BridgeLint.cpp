/*
 * Searches C++ source text with regular expressions for compiler builtins and for layout queries
 * on listed classes. Comments and literals are blanked first, then the allowed export markers are
 * cut out, and two separate searches run over the rest. Builtin findings come before layout
 * findings, so the result is not necessarily in line order.
 */
#include "BridgeLint.h"

#include <regex>

namespace surface {

namespace {

/// `text` with comments and string and character literals blanked out; line breaks are kept,
/// so line numbers stay.
std::string codeOnly(const std::string& text) {
    // Decisions read the unchanged input while blanks go into this copy of equal length, so an
    // index means the same character in both.
    std::string out = text;
    enum class State { Code, Line, Block, String, Char } state = State::Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case State::Code:
            if (c == '/' && next == '/') state = State::Line;
            if (c == '/' && next == '*') state = State::Block;
            if (c == '"') state = State::String;
            if (c == '\'') state = State::Char;
            // The slash that opens a comment is blanked, but the quotes around a literal stay:
            // f("ab") becomes f("  ").
            if (state != State::Code && state != State::String && state != State::Char) out[i] = ' ';
            break;
        case State::Line:
            if (c == '\n')
                state = State::Code;
            else
                out[i] = ' ';
            break;
        case State::Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = State::Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case State::String:
        case State::Char:
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal; an escaped line break is still kept.
            if (c == '\\') {
                out[i] = ' ';
                if (i + 1 < out.size() && next != '\n') out[++i] = ' ';
            } else if ((c == '"' && state == State::String) || (c == '\'' && state == State::Char)) {
                state = State::Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

int lineAt(const std::string& text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n' ? 1 : 0;
    return line;
}

} // namespace

std::vector<std::string> lintBridgeSource(const std::string& path, const std::string& text,
                                          const std::vector<std::string>& platformClasses) {
    // The export marker, taken out before the search; its string stays blank after codeOnly.
    static const std::regex exportMarker(
        R"(__declspec\s*\(\s*dll(ex|im)port\s*\)|__attribute__\s*\(\s*\(\s*visibility\s*\(\s*"\s*"\s*\)\s*\)\s*\))");
    static const std::regex builtin(
        R"(\b(__builtin_\w*|__sync_\w+|__atomic_\w+|_mm\d*_\w+|__attribute__|__declspec|__asm\w*|asm|__has_builtin|__forceinline|__restrict\w*)\b|#\s*include\s*<\w*intrin\.h>|#\s*include\s*<arm_\w+\.h>)");
    static const std::regex layout(R"(\b(sizeof|alignof|__alignof__|offsetof)\b\s*\(([^()]*)\))");

    // The order matters: the marker pattern expects only blanks between its quotes, so literals
    // are blanked first, and the builtin search would report a marker that was still there.
    const std::string code = std::regex_replace(codeOnly(text), exportMarker, "");
    std::vector<std::string> findings;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), builtin); it != std::sregex_iterator(); ++it) {
        findings.push_back(path + ":" + std::to_string(lineAt(code, static_cast<std::size_t>(it->position()))) +
                           ": compiler builtin '" + it->str() + "' is not part of the platform surface");
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), layout); it != std::sregex_iterator(); ++it) {
        const std::string operand = (*it)[2];
        for (const std::string& name : platformClasses) {
            // Word boundaries keep BODY from matching inside BODY_LIST, as an underscore is a word
            // character. Names enter the pattern unescaped, so they must be plain identifiers.
            if (!std::regex_search(operand, std::regex("\\b" + name + "\\b"))) continue;
            findings.push_back(path + ":" + std::to_string(lineAt(code, static_cast<std::size_t>(it->position()))) +
                               ": " + std::string((*it)[1]) + " of platform class '" + name +
                               "': the bridge relies on no layout of the platform's classes");
            // An operand that names several listed classes gives one finding, for the first in
            // list order.
            break;
        }
    }
    return findings;
}

} // namespace surface
