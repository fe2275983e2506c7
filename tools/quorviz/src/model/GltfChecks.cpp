/*
 * Checks the structure of a glTF or GLB file and the amount of geometry it places, and throws
 * MeshFileError at the first thing wrong. CheckGltf splits off the JSON, parses it, and then
 * follows the format's chain of references: buffers, buffer views, accessors, meshes, nodes and
 * scenes. Each stage returns one number per list element, such as a length, a count or a triangle
 * total, and the next stage uses these to bound its own indices and sizes. The order of the stages
 * is therefore fixed. Sizes are compared by subtracting or dividing, so that huge declared values
 * cannot wrap around.
 */
#include "GltfChecks.h"
#include "MeshLimits.h"
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace QuorVizTool {

namespace {

using nlohmann::json;

/// Deeper JSON than a glTF file needs is refused while it is parsed.
constexpr int kJsonDepth = 64;

// Completes a sentence that starts with "the glTF file", so callers pass texts such as "has ..."
// or "lacks ...". Being noreturn, it lets the code after a failed test use the value without an
// else.
[[noreturn]] void Refuse(const std::string& what) { throw MeshFileError("the glTF file " + what); }

// Reads four bytes, lowest first, whatever the byte order of the machine: 02 00 00 00 gives 2. The
// cast to unsigned char keeps bytes from 0x80 on from being sign-extended. The caller must make
// sure that at + 4 does not pass the end.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value;
}

/// The JSON text of the file and, for a GLB, its binary chunk.
struct Parts {
    std::string text;
    // Points into the string given to Split and owns nothing, so that string must outlive it.
    const char* binary = nullptr;
    std::size_t binarySize = 0;
    // Tells a GLB without a binary chunk from one whose chunk is empty, which a size of 0 alone
    // could not.
    bool hasBinary = false;
};

Parts Split(const std::string& bytes, MeshFormat format) {
    Parts parts;
    if (format == MeshFormat::Gltf) {
        parts.text = bytes;
        return parts;
    }
    // 20 bytes are the 12 of the file header and the 8 of the first chunk's header; all the Word
    // calls up to offset 16 and the subtraction of 20 below depend on this check.
    if (bytes.size() < 20) Refuse("is shorter than a GLB header");
    if (Word(bytes, 4) != 2) Refuse("is a GLB of another version than 2");
    if (Word(bytes, 8) != bytes.size()) Refuse("has a GLB header whose length is not the file's");
    const std::size_t jsonLength = Word(bytes, 12);
    if (Word(bytes, 16) != 0x4E4F534Au || jsonLength > bytes.size() - 20) Refuse("has no JSON chunk within its length");
    parts.text = bytes.substr(20, jsonLength);
    const std::size_t next = 20 + jsonLength;
    // `next` cannot exceed the size here, so the subtraction does not wrap. With a JSON chunk of
    // 100 bytes the second header starts at 120 and its data at 128. A following chunk of another
    // type is ignored, and the GLB then counts as having no binary chunk.
    if (bytes.size() - next >= 8 && Word(bytes, next + 4) == 0x004E4942u) {
        const std::size_t binaryLength = Word(bytes, next);
        if (binaryLength > bytes.size() - next - 8) Refuse("has a binary chunk longer than the file");
        parts.binary = bytes.data() + next + 8;
        parts.binarySize = binaryLength;
        parts.hasBinary = true;
    }
    return parts;
}

json Parse(const std::string& text) {
    json document;
    try {
        // Throwing from the callback stops the parser at once, before deeper levels are built.
        // MeshFileError is not a json::exception, so it passes the handler below; returning true
        // keeps every value.
        document = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kJsonDepth) throw MeshFileError("the glTF file nests its JSON deeper than 64 levels");
            return true;
        });
    } catch (const json::exception& error) {
        // The parser's message quotes the text; the byte is enough.
        const auto* parse = dynamic_cast<const json::parse_error*>(&error);
        // Only a parse_error knows a byte position; other parser exceptions, such as the one for a
        // number too large to store, give the message without it.
        Refuse("is not valid JSON" + (parse ? " (at byte " + std::to_string(parse->byte) + ")" : std::string()));
    }
    if (!document.is_object()) Refuse("is not a JSON object");
    return document;
}

/// The array `key` of `object` (empty when it is missing); throws when it is something else.
const json& List(const json& object, const char* key, const std::string& where) {
    // Static because the function returns a reference, which has to stay valid after the call. For
    // a list that is present the reference points into the document.
    static const json kEmpty = json::array();
    const auto found = object.find(key);
    if (found == object.end()) return kEmpty;
    if (!found->is_array()) Refuse("has " + where + key + " that is not an array");
    return *found;
}

/// The unsigned integer `key` of `object`, `fallback` when it is missing.
std::uint64_t Count(const json& object, const char* key, const std::string& where, std::uint64_t fallback) {
    const auto found = object.find(key);
    if (found == object.end()) return fallback;
    // The parser stores a whole number without a minus sign as unsigned, so -1, 4.0 and "4" are
    // all refused here.
    if (!found->is_number_unsigned()) Refuse("has " + where + key + " that is not a count");
    return found->get<std::uint64_t>();
}

std::uint64_t Required(const json& object, const char* key, const std::string& where) {
    // Testing for an object first also protects the callers, which go on to search the same value
    // for more keys. The fallback of 0 below is not reached, since the key is known to exist.
    if (!object.is_object() || object.find(key) == object.end()) Refuse("lacks " + where + key);
    return Count(object, key, where, 0);
}

/// An index into a list of `size`.
std::size_t Index(const json& value, std::size_t size, const std::string& what) {
    // Comparing in 64 bits before the cast keeps a large value from being cut down to a valid one.
    // With an empty list every index is refused.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() >= size) Refuse("has " + what + " out of range");
    return static_cast<std::size_t>(value.get<std::uint64_t>());
}

// Ends in a dot so that a key can follow directly: At("nodes", 3) + "mesh" gives "nodes[3].mesh".
std::string At(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]."; }

/// The most a data URI's payload decodes to, or false when `uri` is not one.
bool DataUriSize(const std::string& uri, std::uint64_t& size) {
    if (uri.rfind("data:", 0) != 0) return false;
    const std::size_t comma = uri.find(',');
    if (comma == std::string::npos) return false;
    std::size_t digits = uri.size() - comma - 1;
    size = digits;
    // Without ";base64" the payload is percent-encoded text, which decoding can only shorten, so
    // its length is an upper bound. The test on comma keeps comma - 7 from wrapping.
    if (comma < 7 || uri.compare(comma - 7, 7, ";base64") != 0) return true;
    while (digits > 0 && uri[comma + digits] == '=')
        --digits;
    // Four base64 digits make three bytes, and a rest of 3 or 2 digits makes 2 or 1 more. Eight
    // characters ending in one "=" leave 7 digits: 7 / 4 * 3 = 3, plus 2, is 5 bytes.
    size = digits / 4 * 3 + (digits % 4 == 3 ? 2 : digits % 4 == 2 ? 1 : 0);
    return true;
}

/// Every buffer's declared length within the bytes that back it.
std::vector<std::uint64_t> Buffers(const json& document, const Parts& parts, const std::string& name,
                                   const RelatedFiles& related) {
    std::vector<std::uint64_t> lengths;
    const json& buffers = List(document, "buffers", "");
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const std::string where = At("buffers", i);
        const std::uint64_t length = Required(buffers[i], "byteLength", where);
        std::uint64_t held = 0;
        const auto uri = buffers[i].find("uri");
        if (uri == buffers[i].end()) {
            // Only the first buffer may do without a uri, and only when Split found a binary chunk
            // to stand behind it.
            if (i != 0 || !parts.hasBinary) Refuse("has " + where + "uri missing outside a GLB's first buffer");
            held = parts.binarySize;
        } else {
            if (!uri->is_string()) Refuse("has " + where + "uri that is not a string");
            const std::string text = uri->get<std::string>();
            if (!DataUriSize(text, held)) {
                // The uri is taken relative to the folder of the glTF file: "models/a.gltf" naming
                // "b.bin" leads to "models/b.bin". An empty `related` function counts like a file
                // that cannot be read.
                const std::string path = (std::filesystem::path(name).parent_path() / text).string();
                const std::string* file = related ? related(path) : nullptr;
                if (!file) Refuse("names a buffer file that cannot be read (" + where + "uri)");
                held = file->size();
            }
        }
        // Fewer declared bytes than held are fine, as a GLB chunk may be padded at its end. The
        // declared length, not the held one, is what Views works with.
        if (length > held) Refuse("declares " + where + "byteLength beyond the bytes of the buffer");
        lengths.push_back(length);
    }
    return lengths;
}

std::vector<std::uint64_t> Views(const json& document, const std::vector<std::uint64_t>& buffers) {
    std::vector<std::uint64_t> lengths;
    const json& views = List(document, "bufferViews", "");
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::string where = At("bufferViews", i);
        // operator[] on a const json is undefined for a missing key, so contains has to come
        // first.
        if (!views[i].is_object() || !views[i].contains("buffer")) Refuse("lacks " + where + "buffer");
        const std::size_t buffer = Index(views[i]["buffer"], buffers.size(), where + "buffer");
        const std::uint64_t offset = Count(views[i], "byteOffset", where, 0);
        const std::uint64_t length = Required(views[i], "byteLength", where);
        // Written as two tests because offset + length could wrap in 64 bits. In a buffer of 100
        // bytes, offset 40 leaves 60, so a length of 60 passes and 61 is refused.
        if (offset > buffers[buffer] || length > buffers[buffer] - offset)
            Refuse("has " + where + " beyond its buffer");
        // A missing stride and a stride of 0 are treated alike: the elements are packed, which
        // FitsIn expects as 0.
        const std::uint64_t stride = Count(views[i], "byteStride", where, 0);
        if (stride != 0 && (stride < 4 || stride > 252)) Refuse("has " + where + "byteStride out of range");
        lengths.push_back(length);
    }
    return lengths;
}

// Gives the bytes per component for a componentType code, and 0 for a code not in the list;
// callers must refuse 0, as it would otherwise be divided by.
std::uint64_t ComponentSize(std::uint64_t type) {
    switch (type) {
    case 5120:
    case 5121:
        return 1;
    case 5122:
    case 5123:
        return 2;
    case 5125:
    case 5126:
        return 4;
    default:
        return 0;
    }
}

std::uint64_t Components(const std::string& type) {
    static const std::pair<const char*, std::uint64_t> kTypes[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                                   {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& t : kTypes) {
        if (type == t.first) return t.second;
    }
    return 0;
}

/// Whether `count` elements of `element` bytes, `stride` apart (0: packed), fit in `length`.
bool FitsIn(std::uint64_t count, std::uint64_t element, std::uint64_t stride, std::uint64_t offset,
            std::uint64_t length) {
    if (count == 0) return true;
    const std::uint64_t step = stride ? stride : element;
    if (offset > length || element > length - offset) return false;
    // The last element needs only its own bytes, not a whole step. With 12-byte elements 16 apart,
    // offset 4 and length 48, there are (48 - 4 - 12) / 16 = 2 steps, so 3 elements fit and 4 do
    // not. Dividing avoids a product of count and step that could wrap.
    return (count - 1) <= (length - offset - element) / step;
}

/// Every accessor's elements within its view; returns each accessor's count.
std::vector<std::uint64_t> Accessors(const json& document, const std::vector<std::uint64_t>& views,
                                     std::size_t fileSize) {
    std::vector<std::uint64_t> counts;
    const json& accessors = List(document, "accessors", "");
    // Views returned one length for each element of this list, so the same index serves both; the
    // stride is read again from here.
    const json& viewList = List(document, "bufferViews", "");
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        const std::string where = At("accessors", i);
        const json& accessor = accessors[i];
        const std::uint64_t count = Required(accessor, "count", where);
        const std::uint64_t component = ComponentSize(Required(accessor, "componentType", where));
        const auto type = accessor.find("type");
        const std::uint64_t components = type != accessor.end() && type->is_string() ? Components(*type) : 0;
        if (component == 0 || components == 0) Refuse("has " + where + " of a type glTF does not define");
        const std::uint64_t element = component * components;
        const auto view = accessor.find("bufferView");
        if (view != accessor.end()) {
            const std::size_t v = Index(*view, views.size(), where + "bufferView");
            if (!FitsIn(count, element, Count(viewList[v], "byteStride", "", 0),
                        Count(accessor, "byteOffset", where, 0), views[v]))
                Refuse("declares " + where + "count beyond its buffer view");
        } else if (count > fileSize / element) {
            // An accessor without a view has no bytes to measure against, so its size is tied to
            // that of the main file: 1200 bytes allow at most 100 elements of 12 bytes. Without
            // this a tiny file could declare any amount of data.
            Refuse("declares " + where + "count beyond what the file holds");
        }
        const auto sparse = accessor.find("sparse");
        if (sparse != accessor.end()) {
            const std::uint64_t changed = Required(*sparse, "count", where + "sparse.");
            // A sparse part replaces some of the accessor's elements, so it cannot name more of
            // them than there are.
            if (changed > count) Refuse("has " + where + "sparse.count beyond its count");
            for (const char* part : {"indices", "values"}) {
                const auto entry = sparse->find(part);
                if (entry == sparse->end() || !entry->contains("bufferView"))
                    Refuse("lacks " + where + "sparse." + part + ".bufferView");
                const std::size_t v = Index((*entry)["bufferView"], views.size(), where + "sparse." + part);
                // The replacement values have the accessor's own element size, while the indices
                // are single numbers with a component type of their own. Both are packed, hence
                // the stride of 0 below.
                const std::uint64_t size = std::string(part) == "values"
                                               ? element
                                               : ComponentSize(Required(*entry, "componentType", where + "sparse."));
                if (size == 0 || !FitsIn(changed, size, 0, Count(*entry, "byteOffset", where, 0), views[v]))
                    Refuse("declares " + where + "sparse." + part + " beyond its buffer view");
            }
        }
        counts.push_back(count);
    }
    return counts;
}

/// Each mesh's triangles (at most: a primitive of triangles gives a third of its indices).
std::vector<std::uint64_t> Meshes(const json& document, const std::vector<std::uint64_t>& accessors) {
    std::vector<std::uint64_t> triangles;
    const json& meshes = List(document, "meshes", "");
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const std::string where = At("meshes", m);
        if (!meshes[m].is_object()) Refuse("has " + where + " that is not an object");
        std::uint64_t sum = 0;
        const json& primitives = List(meshes[m], "primitives", where);
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const std::string at = where + At("primitives", p);
            const json& primitive = primitives[p];
            if (!primitive.is_object() || !primitive.contains("attributes") || !primitive["attributes"].is_object())
                Refuse("lacks " + at + "attributes");
            std::uint64_t corners = 0;
            for (const auto& attribute : primitive["attributes"].items()) {
                // Every attribute's index is checked, but only POSITION sets the number of
                // corners.
                const std::size_t a = Index(attribute.value(), accessors.size(), at + "attributes");
                if (attribute.key() == "POSITION") corners = accessors[a];
            }
            const auto indices = primitive.find("indices");
            // When there are indices, they decide how many corners are drawn, so their count
            // replaces that of the positions.
            if (indices != primitive.end()) corners = accessors[Index(*indices, accessors.size(), at + "indices")];
            if (primitive.contains("targets")) {
                for (const json& target : List(primitive, "targets", at)) {
                    if (!target.is_object()) Refuse("has " + at + "targets that are not objects");
                    for (const auto& attribute : target.items())
                        Index(attribute.value(), accessors.size(), at + "targets");
                }
            }
            const std::uint64_t mode = Count(primitive, "mode", at, 4);
            // Mode 4, also the default, uses three corners per triangle, so 36 corners give 12. In
            // modes 5 and 6 each corner after the first two adds one, so 10 corners give 8. Other
            // modes add no triangles.
            sum += mode == 4 ? corners / 3 : mode == 5 || mode == 6 ? (corners > 2 ? corners - 2 : 0) : 0;
        }
        triangles.push_back(sum);
    }
    return triangles;
}

/// The node tree: one parent at most, no cycles, bounded depth; then the instances and
/// triangles the scenes place.
void Nodes(const json& document, const std::vector<std::uint64_t>& meshTriangles) {
    const json& nodes = List(document, "nodes", "");
    const std::size_t count = nodes.size();
    std::vector<std::vector<std::size_t>> children(count);
    std::vector<char> hasParent(count, 0);
    std::vector<std::size_t> parent(count, 0);
    // -1 marks a node without a mesh, since 0 is a valid index.
    std::vector<std::int64_t> mesh(count, -1);
    for (std::size_t n = 0; n < count; ++n) {
        const std::string where = At("nodes", n);
        if (!nodes[n].is_object()) Refuse("has " + where + " that is not an object");
        if (nodes[n].contains("mesh"))
            mesh[n] = static_cast<std::int64_t>(Index(nodes[n]["mesh"], meshTriangles.size(), where + "mesh"));
        for (const json& child : List(nodes[n], "children", where)) {
            const std::size_t c = Index(child, count, where + "children");
            // This also catches a child listed twice under the same node. One parent at most means
            // that the walk below enters each node once, so its cost grows with the number of
            // nodes and not with the number of paths.
            if (hasParent[c])
                Refuse("lists node " + std::to_string(c) +
                       " as the child of more than one node (a glTF node has "
                       "one parent at most)");
            hasParent[c] = 1;
            parent[c] = n;
            children[n].push_back(c);
        }
    }
    // Walked from each root without recursion; a node met again below itself is a cycle, and
    // a node that has a parent is not a root, so nodes on a cycle are never reached from one.
    std::vector<char> reached(count, 0);
    std::vector<std::uint64_t> placed(count, 0), triangles(count, 0); // per subtree
    for (std::size_t root = 0; root < count; ++root) {
        if (hasParent[root]) continue;
        // Each entry is a node and the position of its next child to visit, so the stack holds the
        // path from the root to the current node.
        std::vector<std::pair<std::size_t, std::size_t>> stack{{root, 0}};
        reached[root] = 1;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < children[node].size()) {
                const std::size_t child = children[node][next++];
                // The stack's size is the depth of the current node, so a path may hold kGltfDepth
                // nodes and one more is refused.
                if (stack.size() >= MeshLimits::kGltfDepth)
                    Refuse("nests its nodes deeper than " + std::to_string(MeshLimits::kGltfDepth) + " levels");
                reached[child] = 1;
                // emplace_back may move the stack's storage, which leaves the references `node`
                // and `next` dangling; they must not be used again before the loop comes round.
                stack.emplace_back(child, 0);
                continue;
            }
            // Reached only when all children are done and have added their totals, so the node's
            // own share completes its subtree. A node with a mesh of 12 triangles and two such
            // children ends with 3 placed and 36 triangles.
            placed[node] += mesh[node] >= 0 ? 1 : 0;
            triangles[node] += mesh[node] >= 0 ? meshTriangles[static_cast<std::size_t>(mesh[node])] : 0;
            // Copied because pop_back destroys the entry that `node` refers to.
            const std::size_t done = node;
            stack.pop_back();
            if (!stack.empty()) {
                placed[stack.back().first] += placed[done];
                triangles[stack.back().first] += triangles[done];
            }
        }
    }
    for (std::size_t n = 0; n < count; ++n) {
        if (reached[n]) continue;
        // Below no root: its parents lead round a cycle, on which the first node met twice lies.
        std::vector<char> met(count, 0);
        // Example: node 1 has the children 0 and 2, and node 2 has the child 1. Starting at 0, the
        // parents lead to 1, 2 and 1 again, so node 1 is reported and not node 0, which only hangs
        // below the cycle.
        std::size_t at = n;
        while (!met[at]) {
            met[at] = 1;
            at = parent[at];
        }
        Refuse("has node " + std::to_string(at) + " among its own ancestors");
    }
    std::uint64_t instances = 0, sum = 0;
    const json& scenes = List(document, "scenes", "");
    const auto scene = document.find("scene");
    if (scene != document.end()) Index(*scene, scenes.size(), "scene");
    // Without scenes, all roots are counted as if they were placed.
    if (scenes.empty()) {
        for (std::size_t r = 0; r < count; ++r) {
            if (hasParent[r]) continue;
            instances += placed[r];
            sum += triangles[r];
        }
    }
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const std::string where = At("scenes", s);
        if (!scenes[s].is_object()) Refuse("has " + where + " that is not an object");
        std::vector<char> listed(count, 0);
        for (const json& root : List(scenes[s], "nodes", where)) {
            const std::size_t r = Index(root, count, where + "nodes");
            // Only roots may be placed: a node with a parent is already counted in that parent's
            // subtree. `listed` starts afresh for each scene, so a root may appear in several
            // scenes and is then counted for each.
            if (hasParent[r] || listed[r]) Refuse("places node " + std::to_string(r) + " twice in " + where + "nodes");
            listed[r] = 1;
            instances += placed[r];
            sum += triangles[r];
        }
    }
    // The limits themselves are still allowed. All scenes are added up, not just the one that
    // "scene" selects.
    if (instances > MeshLimits::kGltfInstances)
        Refuse("places " + std::to_string(instances) + " meshes, more than " +
               std::to_string(MeshLimits::kGltfInstances));
    if (sum > MeshLimits::kTriangles)
        Refuse("places " + std::to_string(sum) + " triangles, more than " + std::to_string(MeshLimits::kTriangles));
}

} // namespace

void CheckGltf(const std::string& bytes, MeshFormat format, const std::string& name, const RelatedFiles& related) {
    const Parts parts = Split(bytes, format);
    const json document = Parse(parts.text);
    const auto asset = document.find("asset");
    // The order of the tests matters, as each makes the next lookup valid. "2.0" and "2.1" pass,
    // while "2" and "20.0" do not.
    if (asset == document.end() || !asset->is_object() || !asset->contains("version") ||
        !(*asset)["version"].is_string() || (*asset)["version"].get<std::string>().rfind("2.", 0) != 0)
        Refuse("is not glTF 2.0 (asset.version)");
    // Both lists are searched, so such an extension is refused even when the file marks it as used
    // but not required.
    for (const char* list : {"extensionsUsed", "extensionsRequired"}) {
        for (const json& extension : List(document, list, "")) {
            if (!extension.is_string()) Refuse(std::string("has ") + list + " that are not strings");
            const std::string used = extension.get<std::string>();
            if (used == "KHR_draco_mesh_compression" || used == "EXT_meshopt_compression" ||
                used == "KHR_mesh_quantization")
                Refuse("uses " + used + ", which the tool does not read");
        }
    }
    const std::vector<std::uint64_t> buffers = Buffers(document, parts, name, related);
    const std::vector<std::uint64_t> views = Views(document, buffers);
    const std::vector<std::uint64_t> accessors = Accessors(document, views, bytes.size());
    // Meshes runs before Nodes is entered, so its triangle totals are ready when the node tree
    // adds them up.
    Nodes(document, Meshes(document, accessors));
}

} // namespace QuorVizTool
