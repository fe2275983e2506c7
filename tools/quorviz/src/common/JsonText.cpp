/*
 * Writes strings and floats as JSON text.
 */
#include "JsonText.h"
#include <cstdio>
#include <cstdlib>

namespace QuorVizTool {

void AppendJsonString(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string JsonFloat(float value) {
    char text[32];
    // Nine significant digits are enough for any finite float to read back exactly; 0.1f already
    // stops at six, as "0.1", while 16777216 needs eight.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

} // namespace QuorVizTool
