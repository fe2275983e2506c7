/*
 * Decides which mesh format a file is in from two things that must agree: the ending of its name
 * and the way its content begins. DetectMeshFormat picks the candidate from kFormats by extension,
 * then Fits looks at the raw bytes, using NextMeshWord and CheckBinaryStl from MeshHeaders. A name
 * with no listed ending, or content that does not match the ending, ends in a MeshFileError; no
 * second format is tried.
 */
#include "MeshFormat.h"
#include "MeshFile.h"
#include "MeshHeaders.h"
#include <algorithm>
#include <cctype>
#include <cstdint>

namespace QuorVizTool {

namespace {

struct Known {
    const char* extension;
    MeshFormat format;
};

// The extensions must stay lower case, because they are compared with a lowered name. None is the
// ending of another, so their order does not matter.
const Known kFormats[] = {{".stl", MeshFormat::Stl}, {".obj", MeshFormat::Obj},   {".ply", MeshFormat::Ply},
                          {".off", MeshFormat::Off}, {".gltf", MeshFormat::Gltf}, {".glb", MeshFormat::Glb}};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The statements an OBJ file may start with.
bool IsObjKeyword(const std::string& word) {
    static const char* const kKeywords[] = {
        "v",     "vt",     "vn",       "vp",       "f",      "l",          "p",         "o",     "g",    "s",
        "mg",    "mtllib", "usemtl",   "usemap",   "maplib", "cstype",     "deg",       "bmat",  "step", "curv",
        "curv2", "surf",   "parm",     "trim",     "hole",   "scrv",       "sp",        "end",   "con",  "call",
        "csh",   "bevel",  "c_interp", "d_interp", "lod",    "shadow_obj", "trace_obj", "ctech", "stech"};
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [&word](const char* k) { return word == k; });
}

// The first word skips "#" lines and is lowered, so an OBJ that opens with a comment line and then
// "v 0 0 0" is judged by "v".
bool Fits(const std::string& bytes, MeshFormat format) {
    std::size_t at = 0;
    const std::string first = Lower(NextMeshWord(bytes, at));
    switch (format) {
    case MeshFormat::Stl:
        if (first == "solid") return true;
        // Text where a binary STL has its triangle count is some other format.
        if (std::all_of(
                bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 84)),
                [](char c) {
                    return std::isprint(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c));
                }))
            return false;
        // Throws rather than returning false, so a binary STL of the wrong length gets a message
        // with its sizes.
        CheckBinaryStl(bytes);
        return true;
    case MeshFormat::Obj:
        return IsObjKeyword(first);
    case MeshFormat::Ply:
        return first == "ply";
    case MeshFormat::Off:
        // A search rather than an equality, so variants such as "COFF" and a keyword run together
        // with a number, "OFF3", pass too.
        return first.find("off") != std::string::npos;
    case MeshFormat::Gltf: {
        // JSON may follow a UTF-8 byte order mark, which is three bytes long and is stepped over
        // here.
        const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        const std::size_t brace = bytes.find_first_not_of(" \t\r\n", start);
        return brace != std::string::npos && bytes[brace] == '{';
    }
    case MeshFormat::Glb:
        return bytes.compare(0, 4, "glTF") == 0;
    }
    return false;
}

} // namespace

const char* MeshFormatName(MeshFormat format) {
    switch (format) {
    case MeshFormat::Stl:
        return "STL";
    case MeshFormat::Obj:
        return "OBJ";
    case MeshFormat::Ply:
        return "PLY";
    case MeshFormat::Off:
        return "OFF";
    case MeshFormat::Gltf:
        return "glTF";
    case MeshFormat::Glb:
        return "GLB";
    }
    return "";
}

MeshFormat DetectMeshFormat(const std::string& bytes, const std::string& name) {
    const std::string lower = Lower(name);
    for (const Known& known : kFormats) {
        const std::string extension = known.extension;
        // The length test comes first because the subtraction after it is unsigned and would wrap
        // for a short name. "Part.STL" becomes "part.stl", whose last 4 of 8 characters match
        // ".stl".
        if (lower.size() < extension.size() ||
            lower.compare(lower.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        if (!Fits(bytes, known.format)) {
            throw MeshFileError(std::string("its name says ") + MeshFormatName(known.format) +
                                " but its content is not " + MeshFormatName(known.format));
        }
        return known.format;
    }
    throw MeshFileError("not in a mesh format the tool reads (a name ending in .stl, .obj, .ply, .off, .gltf or .glb)");
}

} // namespace QuorVizTool
