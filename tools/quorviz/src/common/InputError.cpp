#include "InputError.h"
#include <cstdint>
#include <cstdio>

namespace QuorVizTool {

namespace {

constexpr std::size_t kQuotedBytes = 64;
constexpr std::size_t kPathEndBytes = 100; ///< kept at each end of a long JSON path

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The length of the UTF-8 character at `at`, or 0 when the bytes there are not one (a stray
/// or overlong byte, a surrogate, beyond U+10FFFF, cut short) or encode a C1 control character.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the accepted range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return length;
}

/// The code point of the UTF-8 character of `length` bytes at `at`.
std::uint32_t CodePoint(const std::string& text, std::size_t at, std::size_t length) {
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(text[at]) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return code;
}

/// Characters that reorder the text around them on a terminal (Unicode's bidirectional
/// embeddings, overrides, isolates and marks), so a message could show other than it says.
bool IsBidiControl(std::uint32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E ||
           code == 0x200F || code == 0x061C;
}

/// The last character boundary at or before `at`.
std::size_t BoundaryBefore(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && IsContinuation(static_cast<unsigned char>(text[at])))
        --at;
    return at;
}

/// A long path as its start, "...", and its end.
std::string ShortPath(const std::string& path) {
    if (path.size() <= 2 * kPathEndBytes + 3) return path;
    const std::size_t head = BoundaryBefore(path, kPathEndBytes);
    const std::size_t tail = BoundaryBefore(path, path.size() - kPathEndBytes);
    return path.substr(0, head) + "..." + path.substr(tail);
}

} // namespace

std::string PrintableLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = CharacterLength(text, i);
        if (c == '\n' || c == '\r' || c == '\t') {
            out += ' ';
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else if (length > 1 && IsBidiControl(CodePoint(text, i, length))) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(CodePoint(text, i, length)));
            out += escaped;
            i += length;
            continue;
        } else {
            out.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

std::string Quoted(const std::string& text) {
    if (text.size() <= kQuotedBytes) return "\"" + text + "\"";
    return "\"" + text.substr(0, BoundaryBefore(text, kQuotedBytes)) + "...\"";
}

InputError::InputError(const std::string& line) : std::runtime_error(PrintableLine(line)) {}

OutputError::OutputError(const std::string& line) : std::runtime_error(PrintableLine(line)) {}

InputError InputError::AtPosition(const std::string& file, std::size_t line, std::size_t column,
                                  const std::string& message) {
    return InputError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
}

InputError InputError::AtPath(const std::string& file, const std::string& path, const std::string& message) {
    return InputError(file + ": " + (path.empty() ? "/" : ShortPath(path)) + ": " + message);
}

InputError InputError::InFile(const std::string& file, const std::string& message) {
    return InputError(file + ": " + message);
}

} // namespace QuorVizTool
