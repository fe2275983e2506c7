#pragma once
#include <cstdint>
#include <string>

/// Small glTF 2.0 files for tests: one mesh of one triangle (three VEC3 float positions in a
/// 36-byte buffer), placed by the nodes and scenes given as JSON text.
struct GltfParts {
    std::string nodes = R"([{"mesh": 0}])";
    std::string scenes = R"([{"nodes": [0]}])";
    std::string accessors =
        R"([{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}])";
    std::string meshes = R"([{"primitives": [{"attributes": {"POSITION": 0}}]}])";
    std::string bufferViews = R"([{"buffer": 0, "byteLength": 36}])";
    std::string buffers; ///< empty: one 36-byte buffer in a data URI (none in a GLB)
    std::string extra;   ///< more fields of the top-level object, each with a leading comma
};

/// The triangle's 36 bytes, in base64.
inline const char* TriangleBase64() { return "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"; }

/// The glTF JSON text of `parts`; `glb`: its buffer is the GLB's binary chunk.
inline std::string GltfJson(const GltfParts& parts, bool glb = false) {
    const std::string buffers =
        !parts.buffers.empty() ? parts.buffers
        : glb                  ? R"([{"byteLength": 36}])"
              : std::string(R"([{"byteLength": 36, "uri": "data:application/octet-stream;base64,)") + TriangleBase64() +
                    "\"}]";
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": )" + parts.scenes + R"(, "nodes": )" + parts.nodes +
           R"(, "meshes": )" + parts.meshes + R"(, "accessors": )" + parts.accessors + R"(, "bufferViews": )" +
           parts.bufferViews + R"(, "buffers": )" + buffers + parts.extra + "}";
}

/// The triangle's 36 bytes: (0, 0, 0), (1, 0, 0), (0, 1, 0) as little-endian floats.
inline std::string TriangleBytes() {
    std::string bytes(36, '\0');
    bytes[14] = bytes[30] = '\x80';
    bytes[15] = bytes[31] = '\x3F';
    return bytes;
}

/// A GLB of `json` (padded to four bytes) and `binary`.
inline std::string Glb(std::string json, const std::string& binary = TriangleBytes()) {
    while (json.size() % 4 != 0)
        json += ' ';
    const auto word = [](std::uint32_t value) {
        std::string out(4, '\0');
        for (int k = 0; k < 4; ++k)
            out[static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
        return out;
    };
    const std::uint32_t length = static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + binary.size());
    return "glTF" + word(2) + word(length) + word(static_cast<std::uint32_t>(json.size())) + "JSON" + json +
           word(static_cast<std::uint32_t>(binary.size())) + std::string("BIN\0", 4) + binary;
}
