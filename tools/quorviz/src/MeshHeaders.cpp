/*
 * Compares the element counts declared by a PLY or OFF header with the bytes that follow, and
 * throws MeshFileError when they could not hold that many. CheckMeshHeader chooses the check from
 * the first word and, for OFF, also from the file name; other content passes untouched. Each
 * element is charged a small least size, so passing does not mean that the body is complete or
 * well formed.
 */
#include "MeshHeaders.h"
#include "MeshFile.h"
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

namespace QuorVizTool {

namespace {

constexpr std::uint64_t kMaxCount = 0xFFFFFFFFull;

/// A decimal count of at most 32 bits, or false.
bool ParseCount(const std::string& word, std::uint64_t& count) {
    // Ten digits are enough for 4294967295 and cannot overflow 64 bits while being summed; the
    // final comparison refuses larger ten-digit values.
    if (word.empty() || word.size() > 10) return false;
    count = 0;
    for (const char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return count <= kMaxCount;
}

/// The size in bytes of a PLY scalar type, 0 for a name that is none.
int ScalarSize(const std::string& type) {
    static const struct {
        const char* name;
        int size;
    } kTypes[] = {{"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},  {"short", 2}, {"ushort", 2},
                  {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},   {"int32", 4}, {"uint32", 4},
                  {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8}};
    for (const auto& t : kTypes) {
        if (type == t.name) return t.size;
    }
    return 0;
}

std::string CountMessage(const char* format, std::uint64_t count, std::size_t bytes) {
    return std::string("the ") + format + " header declares " + std::to_string(count) + " elements, more than the " +
           std::to_string(bytes) + " bytes after it can hold";
}

struct Element {
    std::uint64_t count = 0;
    std::uint64_t binaryBytes = 0; ///< the least one element takes in a binary file
    std::uint64_t properties = 0;
};

void CheckPly(const std::string& bytes) {
    // Searching for the end first refuses a file without one before its data is taken for header
    // lines.
    const std::size_t endHeader = bytes.find("\nend_header");
    if (endHeader == std::string::npos) throw MeshFileError("the PLY header has no end_header line");
    std::vector<Element> elements;
    bool ascii = false, format = false;
    std::size_t at = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) throw MeshFileError("the PLY header has no end_header line");
        std::string line = bytes.substr(at, end - at);
        // Past the line feed, so when the loop ends at end_header this is the first byte of the
        // body.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (first) {
            if (keyword != "ply") throw MeshFileError("a PLY file starts with a \"ply\" line");
            continue;
        }
        if (keyword == "end_header") break;
        if (keyword == "comment" || keyword == "obj_info") continue;
        std::vector<std::string> rest;
        for (std::string word; words >> word;)
            rest.push_back(word);
        // Stays false for an unknown keyword and for a property that comes before any element, and
        // both are refused below.
        bool good = false;
        if (keyword == "format") {
            good = rest.size() == 2 &&
                   (rest[0] == "ascii" || rest[0] == "binary_little_endian" || rest[0] == "binary_big_endian");
            ascii = good && rest[0] == "ascii";
            format = good;
        } else if (keyword == "element") {
            Element element;
            good = rest.size() == 2 && ParseCount(rest[1], element.count);
            elements.push_back(element);
        } else if (keyword == "property" && !elements.empty()) {
            Element& element = elements.back();
            if (rest.size() == 2 && ScalarSize(rest[0]) > 0) {
                element.binaryBytes += static_cast<std::uint64_t>(ScalarSize(rest[0]));
                good = true;
            } else if (rest.size() == 4 && rest[0] == "list" && ScalarSize(rest[1]) > 0 && ScalarSize(rest[2]) > 0) {
                // A list is charged for its length field alone, since it may hold no items.
                element.binaryBytes += static_cast<std::uint64_t>(ScalarSize(rest[1]));
                good = true;
            }
            ++element.properties;
        }
        if (!good) throw MeshFileError("the PLY header holds a line that is not PLY");
    }
    if (!format) throw MeshFileError("the PLY header has no format line");
    const std::size_t body = bytes.size() - at;
    for (const Element& element : elements) {
        // An ASCII value takes at least a digit and a separator.
        const std::uint64_t least = ascii ? 2 * element.properties : element.binaryBytes;
        // Dividing avoids the overflow that count times size could cause, and an element without
        // properties is skipped because its least size is zero. With three binary floats (12
        // bytes) and a body of 120 bytes, 10 elements pass and 11 throw. Each element is measured
        // against the whole body, not against what the others leave.
        if (least > 0 && element.count > body / least) throw MeshFileError(CountMessage("PLY", element.count, body));
    }
}

/// The next word of `bytes` from `at`, skipping white space and "#" comments.
std::string NextWord(const std::string& bytes, std::size_t& at) {
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        if (at < bytes.size() && bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
            // White space may follow a comment, and then another comment, so the scan starts over.
            continue;
        }
        break;
    }
    // A "#" inside a word does not end it. At the end of the bytes the word is empty.
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    return bytes.substr(start, at - start);
}

void CheckOff(const std::string& bytes) {
    std::size_t at = 0;
    std::string word = NextWord(bytes, at);
    // The keyword is optional: a first word that starts with a digit is already the vertex count.
    if (!word.empty() && !std::isdigit(static_cast<unsigned char>(word[0]))) word = NextWord(bytes, at);
    std::uint64_t vertices = 0, faces = 0;
    // The order matters, because NextWord moves `at` from the vertex count to the face count.
    if (!ParseCount(word, vertices) || !ParseCount(NextWord(bytes, at), faces)) return; // the library says why
    // Counted from just after the face count, so the edge count is included and loosens the limits
    // slightly. A body of 47 bytes allows 47 / 6 = 7 vertices, so 8 need at least 48.
    const std::size_t body = bytes.size() - at;
    // A vertex takes at least three digits and separators, a face at least one.
    if (vertices > body / 6) throw MeshFileError(CountMessage("OFF", vertices, body));
    if (faces > body / 2) throw MeshFileError(CountMessage("OFF", faces, body));
}

// Only `text` is lowered, so `end` must be given in lower case.
bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    }
    return true;
}

} // namespace

void CheckMeshHeader(const std::string& bytes, const std::string& name) {
    // The mesh library takes "ply" followed by any white space (or the end) as the magic word.
    if (bytes.compare(0, 3, "ply") == 0 &&
        (bytes.size() == 3 || bytes[3] == '\0' || std::isspace(static_cast<unsigned char>(bytes[3]))))
        CheckPly(bytes);
    std::size_t at = 0;
    // The ending test also accepts longer keywords such as "COFF". CheckOff starts again from the
    // first byte, so where `at` stops here does not matter.
    if (EndsWithNoCase(name, ".off") || EndsWithNoCase(NextWord(bytes, at), "off")) CheckOff(bytes);
}

} // namespace QuorVizTool
