#pragma once
#include <string>

namespace QELVizCore {

/// Scene names and tooltips: strings of 16-bit characters (UTF-16 code units).
using UString = std::basic_string<unsigned short>;

/// A UString from a narrow (ASCII or UTF-8) text; a malformed sequence gives U+FFFD for its
/// first byte and null gives an empty string.
UString ToUString(const char* text);
UString ToUString(const std::string& text);
/// The UTF-8 text of a UString (unpaired surrogates become U+FFFD).
std::string ToUtf8(const UString& text);

} // namespace QELVizCore
