/*
 * Converts between UTF-8 bytes and UString, whose elements are treated as UTF-16 code units. Both
 * directions work one code point at a time: DecodeUtf8 feeds AppendUtf16 on the way in, and ToUtf8
 * joins surrogate pairs and feeds AppendUtf8 on the way out. Bad input never stops a conversion
 * but becomes U+FFFD, so malformed text does not survive a round trip.
 */
#include <QELVizCore/UString.h>

#include <cstring>

namespace QELVizCore {

namespace {

const char32_t kReplacement = 0xFFFD;

void AppendUtf16(UString& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<unsigned short>(cp));
    } else {
        // U+1F600 becomes 0xF600 here, whose upper ten bits give 0xD83D and whose lower ten give
        // 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<unsigned short>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<unsigned short>(0xDC00 + (cp & 0x3FF)));
    }
}

// The lead byte's high bits tell the length and each later byte carries six bits, so U+20AC is
// written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence starting at text[i] and advances i past it. A malformed,
// overlong, truncated or surrogate sequence yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(const unsigned char* text, std::size_t size, std::size_t& i) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, which is below 0x80, and
    // is refused as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The lead byte keeps 7 - length payload bits.
    char32_t cp = lead & (0x7F >> length);
    // i is below size on entry, so the subtraction cannot wrap, and the loop below never reads
    // past the end.
    if (size - i < length) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = text[i + k];
        if ((next & 0xC0) != 0x80) {
            // Skipping only the lead byte lets the byte that broke the sequence be decoded afresh:
            // E2 41 42 gives U+FFFD, then A and B.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

UString FromUtf8(const char* text, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    UString out;
    // No sequence yields more units than it has bytes, so this is enough room.
    out.reserve(size);
    for (std::size_t i = 0; i < size;)
        AppendUtf16(out, DecodeUtf8(bytes, size, i));
    return out;
}

} // namespace

// Null gives an empty string. Text ends at the first zero byte here, while the std::string
// overload keeps embedded zeros.
UString ToUString(const char* text) { return text == nullptr ? UString() : FromUtf8(text, std::strlen(text)); }

UString ToUString(const std::string& text) { return FromUtf8(text.data(), text.size()); }

std::string ToUtf8(const UString& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // The length test must come before text[i + 1] is read. A surrogate without its partner
        // falls to the next branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace QELVizCore
