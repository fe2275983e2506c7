/*
 * Measures what a mesh file declares against the bytes it really has, before the mesh library
 * parses it. CheckMeshHeader sends PLY, OFF and OBJ content to its own checker; binary STL comes
 * in through CheckBinaryStl instead. The PLY path is the longest: it parses the header into
 * Element and Property records, compares each count with the bytes left, then walks the whole body
 * by those records. The walkers share one moving offset into the bytes, and each failure is a
 * MeshFileError.
 */
#include "MeshHeaders.h"
#include "MeshFile.h"
#include "MeshLimits.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

namespace QuorVizTool {

namespace {

constexpr std::uint64_t kMaxCount = 0xFFFFFFFFull;

/// A decimal count of at most 32 bits, or false.
bool ParseCount(const std::string& word, std::uint64_t& count) {
    // Ten digits are enough for 4294967295, the largest count accepted, and cannot overflow the
    // 64-bit sum, so the range test can wait until the end. An eleventh character is refused even
    // if it is only a leading zero.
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

/// Refuses a file that holds at least `triangles` when those are more than a model may hold,
/// before the mesh library reads them all.
void CheckTriangles(const char* format, std::uint64_t triangles) {
    // Exactly the limit still passes; only a count above it is refused.
    if (triangles > MeshLimits::kTriangles) {
        throw MeshFileError(std::string("the ") + format + " file holds more than " +
                            std::to_string(MeshLimits::kTriangles) + " triangles");
    }
}

std::string CountMessage(const char* format, std::uint64_t count, std::size_t bytes) {
    return std::string("the ") + format + " header declares " + std::to_string(count) + " elements, more than the " +
           std::to_string(bytes) + " bytes after it can hold";
}

struct Property {
    int countSize = 0; ///< the size of a list's count; 0 for a scalar
    int valueSize = 0;
};

// One "element" line of a PLY header with the "property" lines below it. The properties stay in
// header order, because the body stores its values in that order and the walkers depend on it.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::uint64_t binaryBytes = 0; ///< the least one element takes in a binary file
    std::vector<Property> properties;
};

/// Whether `word` is a decimal number: an optional sign, digits with an optional point (or a
/// point and digits), an optional exponent.
bool IsNumber(const std::string& word) {
    std::size_t i = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
    const auto digits = [&word, &i] {
        const std::size_t start = i;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])))
            ++i;
        return i - start;
    };
    // Digits on either side of the point count together, so "1." and ".5" are numbers while "." is
    // not. "1e" fails for want of exponent digits, and "nan" for want of any mantissa.
    std::size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    // The whole word must be used up, which refuses "1.5x".
    return i == word.size();
}

const char* const kShortBody = "the PLY file holds fewer values than its header declares";

/// Walks the values of an ASCII body: every one a number, a list's count an integer, and as
/// many as the header declares.
void CheckAsciiBody(const std::string& bytes, std::size_t at, const std::vector<Element>& elements) {
    // The offset runs on from element to element, so the body must follow the header's order. A
    // scalar is one value; for a list, the first word says how many follow: "3 0 1 2" reads the 3
    // and then three numbers, and "0" reads none after it.
    for (const Element& element : elements) {
        for (std::uint64_t n = 0; n < element.count; ++n) {
            for (const Property& property : element.properties) {
                std::uint64_t values = 1;
                // Comments are not skipped in a PLY body: a "#" comes back as a word and is
                // refused as not being a number. At the end of the file the word is empty, which
                // ParseCount refuses as well.
                if (property.countSize > 0 && !ParseCount(NextMeshWord(bytes, at, false), values))
                    throw MeshFileError("the PLY file holds a list whose length is not a count");
                for (std::uint64_t v = 0; v < values; ++v) {
                    const std::string word = NextMeshWord(bytes, at, false);
                    if (word.empty()) throw MeshFileError(kShortBody);
                    if (!IsNumber(word)) throw MeshFileError("the PLY file holds a value that is not a number");
                }
            }
        }
    }
}

/// Walks the values of a binary body: every list's values within the file.
void CheckBinaryBody(const std::string& bytes, std::size_t at, const std::vector<Element>& elements, bool bigEndian) {
    for (const Element& element : elements) {
        for (std::uint64_t n = 0; n < element.count; ++n) {
            for (const Property& property : element.properties) {
                std::uint64_t values = 1;
                if (property.countSize > 0) {
                    const std::size_t size = static_cast<std::size_t>(property.countSize);
                    // The subtraction cannot wrap, because the offset moves only after a test that
                    // the bytes are there, and so never passes the end.
                    if (bytes.size() - at < size) throw MeshFileError(kShortBody);
                    values = 0;
                    for (std::size_t k = 0; k < size; ++k) {
                        // Takes the most significant byte first in either byte order. The two
                        // bytes 01 02 give 258 in a big-endian file and 513 in a little-endian
                        // one.
                        const std::size_t byte = bigEndian ? k : size - 1 - k;
                        values = (values << 8) | static_cast<unsigned char>(bytes[at + byte]);
                    }
                    at += size;
                }
                const std::uint64_t length = values * static_cast<std::uint64_t>(property.valueSize);
                // Values are stepped over by size and not looked at. Unlike in an ASCII body, any
                // bit pattern is a value here; only their presence matters.
                if (bytes.size() - at < length) throw MeshFileError(kShortBody);
                at += static_cast<std::size_t>(length);
            }
        }
    }
}

// Works in three steps that need this order: read the header lines into elements, compare each
// count with the size of the body, then walk the body. The cheap comparison refuses an absurd
// count before the walk loops over it.
void CheckPly(const std::string& bytes) {
    const std::size_t endHeader = bytes.find("\nend_header");
    if (endHeader == std::string::npos) throw MeshFileError("the PLY header has no end_header line");
    std::vector<Element> elements;
    bool ascii = false, bigEndian = false, format = false;
    std::size_t at = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) throw MeshFileError("the PLY header has no end_header line");
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (first) {
            if (keyword != "ply") throw MeshFileError("a PLY file starts with a \"ply\" line");
            continue;
        }
        // Leaves the offset just past this line's newline, which is where the body starts.
        if (keyword == "end_header") break;
        if (keyword == "comment" || keyword == "obj_info") continue;
        std::vector<std::string> rest;
        for (std::string word; words >> word;)
            rest.push_back(word);
        bool good = false;
        if (keyword == "format") {
            good = rest.size() == 2 &&
                   (rest[0] == "ascii" || rest[0] == "binary_little_endian" || rest[0] == "binary_big_endian");
            ascii = good && rest[0] == "ascii";
            bigEndian = good && rest[0] == "binary_big_endian";
            format = good;
        } else if (keyword == "element") {
            Element element;
            good = rest.size() == 2 && ParseCount(rest[1], element.count);
            if (good) element.name = rest[0];
            // Added even when the line is bad; the test at the end of the loop then throws, so the
            // half-filled element is never used.
            elements.push_back(element);
        } else if (keyword == "property" && !elements.empty()) {
            // A property belongs to the latest element line. One that comes before any element
            // matches no branch and is refused below.
            Element& element = elements.back();
            if (rest.size() == 2 && ScalarSize(rest[0]) > 0) {
                element.binaryBytes += static_cast<std::uint64_t>(ScalarSize(rest[0]));
                element.properties.push_back(Property{0, ScalarSize(rest[0])});
                good = true;
            } else if (rest.size() == 4 && rest[0] == "list" && ScalarSize(rest[1]) > 0 && ScalarSize(rest[2]) > 0) {
                // Only the list's count is added, since a list may be empty and its values take no
                // bytes then. A face with one "list uchar int" property therefore needs at least 1
                // byte.
                element.binaryBytes += static_cast<std::uint64_t>(ScalarSize(rest[1]));
                element.properties.push_back(Property{ScalarSize(rest[1]), ScalarSize(rest[2])});
                good = true;
            }
        }
        if (!good) throw MeshFileError("the PLY header holds a line that is not PLY");
    }
    if (!format) throw MeshFileError("the PLY header has no format line");
    const std::size_t body = bytes.size() - at;
    for (const Element& element : elements) {
        // An ASCII value takes at least a digit and a separator.
        const std::uint64_t least = ascii ? 2 * element.properties.size() : element.binaryBytes;
        // Dividing the body avoids multiplying a count taken from the file. With three float
        // properties an element takes 12 bytes, so a body of 1200 bytes allows 100 of them. An
        // element without properties has a least size of 0 and must be kept out of the division.
        // Each element is compared with the whole body on its own; that they fit together is left
        // to the walk.
        if (least > 0 && element.count > body / least) throw MeshFileError(CountMessage("PLY", element.count, body));
        if (element.name == "face") CheckTriangles("PLY", element.count);
    }
    // The library's readers of a PLY body stop badly on values it lacks or cannot read.
    if (ascii) {
        CheckAsciiBody(bytes, at, elements);
    } else {
        CheckBinaryBody(bytes, at, elements, bigEndian);
    }
}

/// The next run of digits in `bytes` from `at` (past "#" comments) as a count held at 2^32
/// when larger, with `at` after it; 0 when there is none.
std::uint64_t NextDigits(const std::string& bytes, std::size_t& at) {
    while (at < bytes.size() && !std::isdigit(static_cast<unsigned char>(bytes[at]))) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else {
            ++at;
        }
    }
    std::uint64_t count = 0;
    // Holding the value at 2^32 keeps a long run of digits from overflowing, while it still
    // compares as larger than a 32-bit count.
    for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); ++at)
        count = std::min<std::uint64_t>(count * 10 + static_cast<std::uint64_t>(bytes[at] - '0'), kMaxCount + 1);
    return count;
}

void CheckOff(const std::string& bytes) {
    // The library takes the first two numbers for the counts, whatever stands around them
    // ("OFF3 1", "3 1~"), so those are what must fit.
    std::size_t at = 0;
    // The order matters: the second call goes on from where the first left the offset. "OFF3 1"
    // gives 3 vertices and 1 face.
    const std::uint64_t vertices = NextDigits(bytes, at), faces = NextDigits(bytes, at);
    const std::size_t body = bytes.size() - at;
    // A vertex takes at least three digits and separators, a face at least one.
    if (vertices > body / 6) throw MeshFileError(CountMessage("OFF", vertices, body));
    if (faces > body / 2) throw MeshFileError(CountMessage("OFF", faces, body));
    CheckTriangles("OFF", faces);
}

void CheckObj(const std::string& bytes) {
    std::size_t objects = 0;
    std::uint64_t triangles = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::size_t word = at;
        while (word < end && (bytes[word] == ' ' || bytes[word] == '\t'))
            ++word;
        // White space must follow the letter, so that only the statements "o" and "g" are counted
        // and not longer words that begin with those letters.
        const bool named = end - word >= 2 && (bytes[word] == 'o' || bytes[word] == 'g') &&
                           std::isspace(static_cast<unsigned char>(bytes[word + 1]));
        if (named && ++objects > MeshLimits::kObjObjects) {
            throw MeshFileError("the OBJ file names more than " + std::to_string(MeshLimits::kObjObjects) +
                                " objects and groups");
        }
        if (end - word >= 2 && bytes[word] == 'f' && std::isspace(static_cast<unsigned char>(bytes[word + 1]))) {
            // A polygon of N corners gives N - 2 triangles.
            std::uint64_t corners = 0;
            for (std::size_t i = word + 1; i < end;) {
                while (i < end && std::isspace(static_cast<unsigned char>(bytes[i])))
                    ++i;
                if (i < end) ++corners;
                while (i < end && !std::isspace(static_cast<unsigned char>(bytes[i])))
                    ++i;
            }
            // "f 1/1 2/2 3/3 4/4" has four corners, whatever indices each one holds, and adds 2
            // triangles. With fewer than three corners nothing is added, which also keeps the
            // unsigned subtraction from wrapping.
            triangles += corners > 2 ? corners - 2 : 0;
        }
        at = end + 1;
    }
    CheckTriangles("OBJ", triangles);
}

} // namespace

// The offset ends just behind the word, so repeated calls walk through the bytes. The outer loop
// is there because a comment may be followed by more white space or another comment.
std::string NextMeshWord(const std::string& bytes, std::size_t& at, bool comments) {
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        if (comments && at < bytes.size() && bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
            continue;
        }
        break;
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    return bytes.substr(start, at - start);
}

void CheckBinaryStl(const std::string& bytes) {
    if (bytes.size() < 84)
        throw MeshFileError("an STL file starts with \"solid\" or is a binary STL of 84 bytes and more");
    std::uint64_t triangles = 0;
    // The count sits in bytes 80 to 83, least significant first, so it is put together from the
    // last byte down: 02 01 00 00 gives 258.
    for (int k = 3; k >= 0; --k)
        triangles = (triangles << 8) | static_cast<unsigned char>(bytes[80 + static_cast<std::size_t>(k)]);
    const std::size_t body = bytes.size() - 84;
    if (triangles > body / 50) throw MeshFileError(CountMessage("binary STL", triangles, body));
    // Bytes left over are refused too: 2 triangles need a file of exactly 84 + 100 = 184 bytes.
    if (triangles * 50 != body) {
        throw MeshFileError("the binary STL header declares " + std::to_string(triangles) + " triangles, which take " +
                            std::to_string(triangles * 50) + " bytes after it, not " + std::to_string(body));
    }
}

// The other formats pass through here without a check.
void CheckMeshHeader(const std::string& bytes, MeshFormat format) {
    if (format == MeshFormat::Ply) CheckPly(bytes);
    if (format == MeshFormat::Off) CheckOff(bytes);
    if (format == MeshFormat::Obj) CheckObj(bytes);
}

} // namespace QuorVizTool
