// The quorviz binary itself on bad input: every case ends with exit status 2 (1 where the
// input is well formed but names nothing), exactly one line on stderr, nothing on stdout and
// not a single file in the output folder. Models at the very limits of what is accepted
// render and write both files.
#include "GltfTexts.h"
#include "TemporaryFolder.h"
#include "ToolProcess.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reserves the final size first, since some cases repeat text into megabytes: 10 << 20 nines make
// a 10 MB number. A count of 0 gives an empty string.
std::string Repeat(const std::string& text, std::size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// Wraps entities and optional edit steps, both given as JSON text without the outer brackets, into
// a model document. What stands before the first entity takes 43 characters, so the first entity
// starts at column 44, and expected columns further down depend on that. An empty `edits` leaves
// the field out altogether rather than writing an empty array.
std::string Model(const std::string& entities, const std::string& edits = "") {
    return R"({"format": "quorviz-model/1", "entities": [)" + entities + "]" +
           (edits.empty() ? "" : R"(, "edits": [)" + edits + "]") + "}";
}

// 51 characters long, which expected columns count on: 43 before it and 51 here put a trailing
// comma at column 95 and the `]` the parser objects to at column 96.
const char* const kBlock = R"({"name": "blk", "kind": "block", "size": [1, 1, 1]})";

/// `count` corners along a shallow arc 1000 long, as JSON.
std::string ThinArc(int count) {
    // Needs a count of at least 2, as both coordinates divide by count - 1. The corners run from x
    // = 0 to x = 1000 and rise to 0.001 half way, so the side that closes the face runs back
    // almost along the x axis and the face is a sliver.
    std::string corners;
    for (int i = 0; i < count; ++i) {
        // Room for two numbers of 17 significant digits with their exponents and the separators.
        // That many digits let a double survive the trip through text, which matters where
        // neighbouring heights differ so little.
        char corner[80];
        std::snprintf(corner, sizeof corner, "%s[%.17g, %.17g, 0]", i ? ", " : "", 1000.0 * i / (count - 1),
                      0.001 * std::sin(3.14159265358979 * i / (count - 1)));
        corners += corner;
    }
    return corners;
}

/// An OBJ file of one convex polygon of `corners` corners.
std::string Polygon(int corners) {
    // The corners lie on a parabola, (0, 0), (1, 1), (2, 4), (3, 9) and so on, so no three are on
    // one line and the polygon is convex. OBJ counts vertices from 1, hence v + 1 in the face
    // line.
    std::string obj;
    for (int v = 0; v < corners; ++v)
        obj += "v " + std::to_string(v) + " " + std::to_string(v * v) + " 0\n";
    obj += "f";
    for (int v = 0; v < corners; ++v)
        obj += " " + std::to_string(v + 1);
    return obj + "\n";
}

/// `count` edit steps, each the one operation `op`.
std::string Steps(const std::string& op, std::size_t count) {
    // Each step is an array of its own, so three steps read `[op], [op], [op]` and errors point at
    // /edits/N/0. This lets a case creep up on a limit: moves of 1e9 reach 1e12 exactly after 1000
    // steps, so the step at index 1000 is the first beyond it.
    std::string steps;
    for (std::size_t i = 0; i < count; ++i)
        steps += (i ? ", [" : "[") + op + "]";
    return steps;
}

// Nesting for the deep JSON cases. Their expected outcome is an ordinary message with a position
// in the document, which a reader that ran out of stack on the way down could not give.
const std::size_t kDepth = 100000;

/// The "pass N: rendered|skipped" beginnings of the pass lines in `out`, one a line.
std::string PassResults(const std::string& out) {
    // A line without " entities=" is kept whole, because find returns npos and substr then takes
    // everything; an unexpected line on standard output therefore shows up in the comparison.
    // "pass 1: rendered entities=1 ..." becomes "pass 1: rendered".
    std::istringstream lines(out);
    std::string results, line;
    while (std::getline(lines, line))
        results += (results.empty() ? "" : "\n") + line.substr(0, line.find(" entities="));
    return results;
}

/// The files the model files refer to, and the things that stand where a file should be.
class BadInputCliTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may add files to `inputs` without affecting the next. Files
    // whose size is the point are made by truncate, which extends them with zero bytes instead of
    // writing them out.
    void SetUp() override {
        std::filesystem::create_directories(inputs.Path() / "folder");
        inputs.Write("empty.stl", "");
        inputs.Write("notes.txt", "not a mesh");
        // One vertex is at 1e12, a thousand times beyond the 1e9 that coordinates may reach.
        inputs.Write("far.stl", "solid far\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1e12 0 0\n"
                                "vertex 0 1 0\nendloop\nendfacet\nendsolid far\n");
        // Well-formed OBJ with a line element and no face, for the case of a mesh that holds no
        // triangles.
        inputs.Write("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");
        // Common number parsers accept the text `nan`, so it can come out of the reader as a
        // coordinate and must be caught by a check for finite numbers.
        inputs.Write("nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        // No process writes to this pipe, so opening it in the usual way to read would block. The
        // tool has to find out what kind of file it is without waiting for a writer, or the test
        // hangs.
        ASSERT_EQ(::mkfifo(inputs.File("pipe.stl").c_str(), 0600), 0) << std::strerror(errno);
        // Mesh files that declare more than they hold, or point past what they hold.
        const std::string plyHeader = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                      "property float z\nelement face 1\nproperty list uchar int vertex_indices\n";
        // Three vertices, so 0 to 2 are the valid indices. The loop below tries one far past them,
        // a negative one, and 4294967295, which is 2^32 - 1 and turns into -1 when kept in 32
        // signed bits.
        const std::string triangle = "0 0 0\n1 0 0\n0 1 0\n";
        for (const char* index : {"99999999", "-5", "4294967295"})
            inputs.Write(std::string("index") + index + ".ply",
                         plyHeader + "end_header\n" + triangle + "3 0 1 " + index + "\n");
        // The shared header without its last line, so the vertex lines follow straight on the
        // declarations.
        inputs.Write("headless.ply", plyHeader + triangle);
        // `1A` starts like a number, so a reader that stops at the first bad character would take
        // it for 1.
        inputs.Write("letter.ply", plyHeader + "end_header\n0 0 0\n1 0 0\n0 1A 0\n3 0 1 2\n");
        // The face announces 3 corners and gives 2.
        inputs.Write("cut.ply", plyHeader + "end_header\n" + triangle + "3 0 1\n");
        // Declares 4 vertices and gives 3, so the face line stands where the fourth vertex is due.
        // The next file declares 3 faces and gives 1.
        inputs.Write("short.off", "OFF\n4 1 0\n" + triangle + "3 0 1 2\n");
        inputs.Write("faceless.off", "OFF\n3 3 0\n" + triangle + "3 0 1 2\n");
        // The counts line promises 400000000 vertices. After its first two numbers the file has 29
        // bytes left: 3 to the end of that line, 18 of vertices and 8 of the face, and the
        // expected message names that figure.
        inputs.Write("vast.off", "OFF\n400000000 1 0\n" + triangle + "3 0 1 2\n");
        // A count of 2^32 - 1 with 36 bytes behind it, which is room for three vertices of three
        // 4-byte floats. The expected message sets these two numbers against each other, so the
        // file is to be refused without storage for the declared count.
        inputs.Write("vast.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 4294967295\nproperty float x\n"
                                 "property float y\nproperty float z\nend_header\n" +
                                     std::string(36, '\0'));
        // 4000001 faces of no corners, each a byte: more triangles than a model may hold, at least.
        const std::string facesHeader = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                                        "property float y\nproperty float z\nelement face 4000001\n"
                                        "property list uchar int vertex_indices\nend_header\n";
        // The header alone is written; truncate then adds 36 zero bytes for the three vertices and
        // one for each face. The size agrees with the header, so a check of declared counts
        // against bytes has nothing to object to and the limit of 4000000 triangles has to catch
        // it.
        inputs.Write("faces.ply", facesHeader);
        ASSERT_EQ(::truncate(inputs.File("faces.ply").c_str(), off_t(facesHeader.size() + 36 + 4000001)), 0);
        // A binary STL is 80 bytes of header, a 4-byte little-endian count and 50 bytes a
        // triangle. This file and the next hold one triangle each. The next declares 0x80000001,
        // or 2147483649: times 50 that is 25 * 2^32 + 50, so a product kept in 32 bits comes to
        // exactly the 50 bytes present. The explicit length 4 keeps the NUL bytes inside that
        // count.
        inputs.Write("vast.stl", std::string(80, ' ') + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(50, '\0'));
        // 2^31 + 1 triangles take 50 bytes modulo 2^32.
        inputs.Write("wrap.stl", std::string(80, ' ') + std::string("\x01\0\0\x80", 4) + std::string(50, '\0'));
        // Formats the tool does not read, and content that is not what the name says.
        inputs.Write("scene.dae", "<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"></COLLADA>\n");
        // 50 bytes in a format the library reads, declaring 200000000 vertices (2.4 GB in it).
        inputs.Write("vast.x", "xof 0303txt 0032\nMesh m {\n 200000000;\n 0;0;0;,\n}\n");
        // A complete PLY under an STL name: content and extension disagree, and the expected
        // message says so.
        inputs.Write("ply.stl", plyHeader + "end_header\n" + triangle + "3 0 1 2\n");
        // glTF node trees that recurse without end, expand without bound, or are too deep.
        GltfParts parts;
        // Node 0 is its own child, so a walk down the tree that keeps no record of its ancestors
        // never ends.
        parts.nodes = R"([{"children": [0], "mesh": 0}])";
        inputs.Write("self.gltf", GltfJson(parts));
        // 100 arrays inside one another in a field meant for free data, past the 64 levels the
        // tool accepts.
        parts.extra = R"(, "extras": )" + Repeat("[", 100) + Repeat("]", 100);
        inputs.Write("nested.gltf", GltfJson(parts));
        // Taken out again, or the files that follow would be refused for the nesting and never
        // reach the checks on their node trees.
        parts.extra.clear();
        // Nodes 0 to 19 each list the next node twice and node 20 has the mesh. Small as the file
        // is, walking it as a tree would reach the mesh 2^20 = 1048576 times.
        parts.nodes = "[";
        for (int n = 0; n < 20; ++n)
            parts.nodes += R"({"children": [)" + std::to_string(n + 1) + ", " + std::to_string(n + 1) + "]}, ";
        parts.nodes += R"({"mesh": 0}])";
        inputs.Write("twice.gltf", GltfJson(parts));
        // A plain chain: nodes 0 to 299 lead to node 300 with the mesh, 301 levels where 256 are
        // accepted.
        parts.nodes = "[";
        for (int n = 0; n < 300; ++n)
            parts.nodes += R"({"children": [)" + std::to_string(n + 1) + "]}, ";
        parts.nodes += R"({"mesh": 0}])";
        inputs.Write("deep.gltf", GltfJson(parts));
        // Replaces the first match and works on a copy. `from` must occur in the text: otherwise
        // find gives npos and std::string::replace throws, so a change in the shared glTF text
        // stops the test instead of quietly leaving a file as it was.
        const auto replace = [](std::string text, const std::string& from, const std::string& to) {
            return text.replace(text.find(from), from.size(), to);
        };
        // glTF counts beyond the bytes behind them.
        parts = GltfParts();
        // Asks for a thousand million elements from a buffer view made for one triangle.
        parts.accessors = R"([{"bufferView": 0, "componentType": 5126, "count": 1000000000, "type": "VEC3"}])";
        inputs.Write("count.gltf", GltfJson(parts));
        // Without a buffer view a glTF accessor stands for zeros, so no view contradicts the
        // count. It has to be bounded by what the file itself holds, as the expected message puts
        // it.
        parts.accessors = R"([{"componentType": 5126, "count": 4000000000, "type": "VEC3"}])";
        inputs.Write("viewless.gltf", GltfJson(parts));
        // Starts again from the default parts, so the accessors changed above do not cause the
        // next refusals.
        parts = GltfParts();
        parts.extra = R"(, "extensionsUsed": ["KHR_draco_mesh_compression"])";
        inputs.Write("draco.gltf", GltfJson(parts));
        // Sets the default scene to index 1. The `"scene": 0` that GltfJson writes is removed from
        // the same text, since the field would otherwise appear twice and could be refused for
        // that.
        parts.extra = R"(, "scene": 1)";
        inputs.Write("scene.gltf", replace(GltfJson(parts), R"("scene": 0, )", ""));
        std::string glb = Glb(GltfJson(GltfParts(), true));
        // Bytes 8 to 11 of a GLB hold its total length, low byte first. Changing the first of them
        // makes the header disagree with the size of the file, while the rest of the content stays
        // as it was.
        glb[8] = '\xFF';
        inputs.Write("length.glb", glb);
        // 4000001 triangles of one-byte indices in a sparse buffer file.
        parts = GltfParts();
        // 12000003 indices make 4000001 triangles, one more than a model may hold. The indices
        // take one byte each, so the view and the buffer are 12000003 bytes as well, and none of
        // the three numbers can change alone.
        parts.accessors = R"([{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}, )"
                          R"({"bufferView": 1, "componentType": 5121, "count": 12000003, "type": "SCALAR"}])";
        parts.meshes = R"([{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}])";
        parts.buffers = R"([{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
                        std::string(TriangleBase64()) + R"("}, {"byteLength": 12000003, "uri": "indices.bin"}])";
        parts.bufferViews = R"([{"buffer": 0, "byteLength": 36}, {"buffer": 1, "byteLength": 12000003}])";
        inputs.Write("many.gltf", GltfJson(parts));
        inputs.Write("indices.bin", "");
        // The buffer file is zeros from end to end, so each index refers to vertex 0. The
        // triangles have no area, but they are expected to count towards the limit.
        ASSERT_EQ(::truncate(inputs.File("indices.bin").c_str(), 12000003), 0);
        // 2000001 triangles: two of them pass what a model may hold.
        parts.accessors = replace(parts.accessors, "12000003", "6000003");
        // The accessor, its view and its buffer shrink together to 6000003, or 2000001 triangles.
        // One such mesh stays under 4000000, and a model that places it twice asks for 4000002.
        // indices.bin keeps its 12000003 bytes, more than this file declares.
        parts.bufferViews = replace(parts.bufferViews, "12000003", "6000003");
        parts.buffers = replace(parts.buffers, "12000003", "6000003");
        inputs.Write("half.gltf", GltfJson(parts));
        // OBJ polygons and objects that the mesh library handles in quadratic time.
        inputs.Write("polygon.obj", Polygon(300));
        // 15749 polygons of 256 corners: 4000246 triangles in 8 MB.
        inputs.Write("polygons.obj", "v 0 0 0\n" + Repeat("f" + Repeat(" 1", 256) + "\n", 15749));
        // Negative OBJ indices count back from the latest vertex, so the same text can be repeated
        // and each object uses the three vertices just before its face. 10001 objects are one more
        // than accepted.
        inputs.Write("objects.obj", Repeat("o part\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 10001));
        // What lies outside the model's folder, and the ways to reach it.
        outside.Write("secret.stl", "solid secret\nendsolid secret\n");
        // The link's own path lies within the folder and its target does not, so a check of the
        // path's text alone would let it through.
        ASSERT_EQ(::symlink(outside.File("secret.stl").c_str(), inputs.File("link.stl").c_str()), 0);
        // Its material library is a file outside the folder, and its face refers to vertices that
        // are not there. The expected message speaks of the OBJ file alone and does not repeat the
        // library's path or content.
        inputs.Write("material.obj", "mtllib " + outside.File("secret.stl") + "\nf 1 2 3\n");
        // Sparse: too large without taking the room.
        for (const auto& [name, size] : {std::pair<const char*, off_t>{"huge.json", (off_t(256) << 20) + 1},
                                         std::pair<const char*, off_t>{"huge.stl", (off_t(128) << 20) + 1}}) {
            // The file must exist before truncate can extend it. Both sizes are one byte over a
            // limit: 256 MiB for a model, 128 MiB for a mesh.
            inputs.Write(name, "");
            ASSERT_EQ(::truncate(inputs.File(name).c_str(), size), 0);
        }
    }

    /// Runs `arguments` (a render gets "--glb OUT/s.glb --png OUT/s.png" first, a view "-o
    /// OUT/s.html", "OUT" a fresh folder, unless they name outputs of their own) and checks
    /// the outcome: `status`, the one line `line` on stderr, nothing else anywhere.
    void ExpectRefused(std::vector<std::string> arguments, int status, const std::string& line) {
        // Two folders, so that `output` receives nothing but what the tool writes to its output
        // paths and can be compared with an empty list, while `io` serves RunTool.
        const TemporaryFolder output, io;
        // Looks for whole words, so a case that names its own output, such as an empty --glb, is
        // run as given and gets no second option.
        const bool outputsGiven = std::any_of(arguments.begin(), arguments.end(), [](const std::string& word) {
            return word == "--glb" || word == "--png" || word == "-o";
        });
        // The check for an empty list comes before the look at the first word, because one case
        // runs the tool without arguments. The outputs go in straight after the command, so the
        // case's own arguments keep their order and stay last.
        if (!outputsGiven && !arguments.empty() && arguments[0] == "render") {
            arguments.insert(arguments.begin() + 1, {"--glb", output.File("s.glb"), "--png", output.File("s.png")});
        }
        if (!outputsGiven && !arguments.empty() && arguments[0] == "view")
            arguments.insert(arguments.begin() + 1, {"-o", output.File("s.html")});
        // Taken just before the run, so models that the test wrote beforehand are in both lists
        // and the comparison at the end finds files the tool left among the inputs.
        const std::vector<std::string> before = inputs.Names();
        const Outcome outcome = RunTool(arguments, io);
        EXPECT_EQ(outcome.status, status);
        // Input of several megabytes could come back in a message. The report then gives the size
        // and the first 200 bytes instead of printing the whole text.
        if (outcome.err.size() > 4096) {
            ADD_FAILURE() << "stderr holds " << outcome.err.size() << " bytes, starting " << outcome.err.substr(0, 200);
        } else {
            EXPECT_EQ(outcome.err, line + "\n");
        }
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(output.Names(), std::vector<std::string>{});
        EXPECT_EQ(inputs.Names(), before);
    }

    // `outside` is a folder apart from `inputs`, where the models are written, so a path into it
    // leaves the model's folder.
    TemporaryFolder inputs, outside;
};

} // namespace

// Each content is written to a model file in `inputs` and rendered, with status 2 and one exact
// line expected. Mesh paths in the models are mostly relative to that folder, which is where SetUp
// put the mesh files. The whole line is compared, so a changed wording in the tool shows up here.
TEST_F(BadInputCliTest, MalformedModelFiles) {
    struct Case {
        const char* what;
        std::string content;
        // Syntax errors go on with `:LINE:COLUMN:`, errors of meaning with a colon and a path into
        // the document such as /entities/0/size/1.
        std::string message; ///< what follows the model file's path on the line
    };
    // Ends in a comma and a space, so an entity must follow. The 60000 blocks have the indices 0
    // to 59999, and the faulty one after them is /entities/60000.
    const std::string bigEntities = Repeat(R"({"kind": "block", "size": [1, 1, 1]}, )", 60000);
    // Shared by the bad PLY face indices and the OFF files with too few elements: the tool gives
    // one message for both kinds.
    const std::string inconsistent =
        "the mesh library finds it inconsistent (an index beyond the vertices, or fewer elements than declared)";
    // Expected alike for a path that climbs with `..`, an absolute path and a link that leads out.
    const std::string outsideFolder = "lies outside the model file's folder (--any-mesh-path allows that)";
    // Expected for plain text, for an unsupported format and for the DirectX file, since the
    // tool's own list of formats decides and not what the mesh library could read.
    const std::string notAFormat =
        "not in a mesh format the tool reads (a name ending in .stl, .obj, .ply, .off, .gltf or .glb)";
    // Columns are counted from 1. After the 43 characters that Model puts first, `{"kind":
    // "sphere", "radius": ` fills columns 44 to 72 and the value starts at 73: NaN is refused
    // there, 1e400 at its last character in column 77, and the 10 MB integer at column 72 plus its
    // length. Input quoted in a message is expected with control bytes and reordering characters
    // escaped and long text cut short.
    const Case cases[] = {
        // Syntax.
        {"empty", "",
         ":1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"blank", "  \n\t\n",
         ":3:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"cut short", R"({"format": "quorviz-model/1", "entities": [)",
         ":1:44: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"trailing comma", Model(std::string(kBlock) + ","),
         ":1:96: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"a second document", Model(kBlock) + " {}",
         ":1:98: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"a NUL after the document", Model(kBlock) + "\n" + std::string(1, '\0') + "junk",
         ":2:1: unexpected NUL character"},
        {"a comment", "// model\n" + Model(kBlock),
         ":1:1: syntax error while parsing value - invalid literal; last read: '/'"},
        {"NaN", Model(R"({"kind": "sphere", "radius": NaN})"),
         ":1:73: syntax error while parsing value - invalid literal; last read: '\"radius\": N'"},
        {"Infinity", Model(R"({"kind": "sphere", "radius": -Infinity})"),
         ":1:74: syntax error while parsing value - invalid number; expected digit after '-'; last read: "
         "'-I'"},
        // Not UTF-8, and characters that must not reach the terminal as they are.
        {"a Latin-1 byte", Model("{\"kind\": \"caf\xE9\"}"),
         ":1:58: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
         "'\"caf\\xE9\"'"},
        {"UTF-16", std::string("\xFF\xFE{\0}\0", 6),
         ":1:1: syntax error while parsing value - invalid literal; last read: '\\xFF'"},
        {"escaped control characters", Model(R"({"kind": "a\u001b[2J\u0000\n"})"),
         ": /entities/0/kind: unknown kind \"a\\x1B[2J\\x00 \""},
        {"characters that reorder the line", Model(R"({"kind": "a\u202E\u2066b\u061C\u200F\u200E\u202A"})"),
         ": /entities/0/kind: unknown kind \"a\\u202E\\u2066b\\u061C\\u200F\\u200E\\u202A\""},
        {"an overlong UTF-8 form", Model("{\"kind\": \"\xC0\xAF\"}"),
         ":1:54: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\\xC0'"},
        // Wrong types.
        {"format a number", R"({"format": 1, "entities": []})", ": /format: expected a string"},
        {"entities an object", R"({"format": "quorviz-model/1", "entities": {}})", ": /entities: expected an array"},
        {"an entity a string", Model(R"("block")"), ": /entities/0: expected an object"},
        {"radius a string", Model(R"({"kind": "sphere", "radius": "5"})"), ": /entities/0/radius: expected a number"},
        {"radius true", Model(R"({"kind": "sphere", "radius": true})"), ": /entities/0/radius: expected a number"},
        {"size an object", Model(R"({"kind": "block", "size": {"x": 1}})"),
         ": /entities/0/size: expected an array of 3 numbers"},
        {"name a number", Model(R"({"name": 5, "kind": "sphere", "radius": 1})"),
         ": /entities/0/name: expected a string"},
        {"show a string", Model(R"({"kind": "sphere", "radius": 1, "show": "yes"})"),
         ": /entities/0/show: expected an integer"},
        {"a member a number", Model(R"({"kind": "collection", "members": [1]})"),
         ": /entities/0/members/0: expected a string"},
        {"edits an object", R"({"format": "quorviz-model/1", "entities": [], "edits": {}})",
         ": /edits: expected an array"},
        {"a step an object", Model(kBlock, R"({"op": "delete", "target": "blk"})"), ": /edits/0: expected an array"},
        {"an op a number", Model(kBlock, "[1]"), ": /edits/0/0: expected an object"},
        // Huge, tiny and non-finite numbers, and those that would overflow later.
        {"1e400", Model(R"({"kind": "sphere", "radius": 1e400})"), ":1:77: number overflow parsing '1e400'"},
        {"-1e400", Model(R"({"kind": "point", "position": [0, -1e400, 0]})"),
         ":1:83: number overflow parsing '-1e400'"},
        {"a 10 MB integer", Model(R"({"kind": "sphere", "radius": )" + Repeat("9", 10 << 20) + "}"),
         ":1:" + std::to_string(72 + (10 << 20)) + ": number overflow parsing '" + Repeat("9", 40) + "...'"},
        {"1e-400", Model(R"({"kind": "sphere", "radius": 1e-400})"),
         ": /entities/0/radius: must be between 1e-6 and 1e9"},
        {"size 1e300", Model(R"({"kind": "block", "size": [1, 1e300, 1]})"),
         ": /entities/0/size/1: must be between 1e-6 and 1e9"},
        {"coordinate 1e300", Model(R"({"kind": "edge", "from": [0, 0, 0], "to": [1e300, 0, 0]})"),
         ": /entities/0/to/0: must be between -1e9 and 1e9"},
        {"an id beyond 64 bits", Model(R"({"kind": "sphere", "radius": 1, "id": 99999999999999999999})"),
         ": /entities/0/id: must be an integer from 1 to 4294967295"},
        {"scale 0", Model(R"({"kind": "sphere", "radius": 1, "transform": {"scale": 0}})"),
         ": /entities/0/transform/scale: must be between 1e-6 and 1e6"},
        {"a zero rotation axis",
         Model(R"({"kind": "sphere", "radius": 1, "transform": {"rotate": {"axis": [0, 0, 0], "degrees": 1}}})"),
         ": /entities/0/transform/rotate/axis: must not be a zero vector"},
        {"a cone too pointed to facet", Model(R"({"kind": "cone", "radius": 1e9, "height": 1, "top_radius": 1e-3})"),
         ": /entities/0/top_radius: the kernel cannot facet a cone whose radii differ by a factor of 1e12 or more"},
        {"a tiny top radius", Model(R"({"kind": "cone", "radius": 1, "height": 1, "top_radius": 1e-300})"),
         ": /entities/0/top_radius: must be 0 (pointed) or at least 1e-6"},
        {"collinear face corners", Model(R"({"kind": "face", "corners": [[0, 0, 0], [1, 0, 0], [2, 0, 0]]})"),
         ": /entities/0: the kernel cannot make this face: its corners lie on one line"},
        {"a face whose last corner repeats its first",
         Model(R"({"kind": "face", "corners": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 0]]})"),
         ": /entities/0: the kernel cannot make this face: corner 0 repeats corner 3 (neighbouring corners, the "
         "last and the first too, must differ)"},
        {"a face whose sides cross",
         Model(R"({"kind": "face", "corners": [[0, 0, 0], [1, 1, 0], [1, 0, 0], [0, 1, 0]]})"),
         ": /entities/0: the kernel cannot make this face: its sides cross so that it encloses no area"},
        {"a name that is not ASCII", Model(R"({"name": "caf\u00e9", "kind": "block", "size": [1, 1, 1]})"),
         ": /entities/0/name: names must be ASCII: a name is 1 to 64 letters, digits, \"_\" or \"-\", starting "
         "with a letter or \"_\""},
        {"moves that scale up without end",
         Model(R"({"name": "b", "kind": "block", "size": [1e9, 1e9, 1e9], "transform": {"scale": 1e6}})",
               Steps(R"({"op": "move", "target": "b", "scale": 10})", 3)),
         ": /edits/0/0: the scale of \"b\" would reach 1e+07: a body's transform and moves together scale it by "
         "1e-6 to 1e6"},
        {"moves that scale down to nothing",
         Model(R"({"name": "b", "kind": "sphere", "radius": 1})",
               Steps(R"({"op": "move", "target": "b", "scale": 1e-6})", 2)),
         ": /edits/1/0: the scale of \"b\" would reach 1e-12: a body's transform and moves together scale it by "
         "1e-6 to 1e6"},
        {"moves that travel without end",
         Model(R"({"name": "b", "kind": "sphere", "radius": 1})",
               Steps(R"({"op": "move", "target": "b", "translate": [0, 1e9, 0]})", 1001)),
         ": /edits/1000/0: \"b\" would move beyond +-1e12: a body's transform and moves together keep it within "
         "+-1e12"},
        {"scaled moves that travel far",
         Model(R"({"name": "b", "kind": "sphere", "radius": 1})",
               R"([{"op": "move", "target": "b", "translate": [1e9, 0, 0]}], )"
               R"([{"op": "move", "target": "b", "scale": 1e6, "rotate": {"axis": [0, 0, 1], "degrees": 90}}])"),
         ": /edits/1/0: \"b\" would move beyond +-1e12: a body's transform and moves together keep it within "
         "+-1e12"},
        // Ids: two entities must never show by one tag.
        {"two equal ids",
         Model(R"({"name": "a", "kind": "sphere", "radius": 1, "id": 7}, {"kind": "sphere", "radius": 1, "id": 7})"),
         ": /entities/1/id: id 7 is also the id of /entities/0 (\"a\")"},
        {"an added entity's id equal to a live one",
         Model(R"({"kind": "sphere", "radius": 1, "id": 7})",
               R"([{"op": "add", "entity": {"name": "b", "kind": "sphere", "radius": 1, "id": 7}}])"),
         ": /edits/0/0/entity/id: id 7 is also the id of /entities/0"},
        {"an id equal to another entity's kernel tag",
         Model(R"({"name": "a", "kind": "sphere", "radius": 1}, {"kind": "sphere", "radius": 1, "id": 2})"),
         ": /entities/1/id: id 2 is also the tag of /entities/0 (\"a\"), which has no id (its kernel id + 1)"},
        {"an added entity's id equal to a kernel tag",
         Model(R"({"kind": "sphere", "radius": 1})",
               R"([{"op": "add", "entity": {"kind": "sphere", "radius": 1, "id": 2}}])"),
         ": /edits/0/0/entity/id: id 2 is also the tag of /entities/0, which has no id (its kernel id + 1)"},
        // Deep nesting.
        {"nested arrays as the document", Repeat("[", kDepth) + Repeat("]", kDepth), ": /: expected an object"},
        {"nested arrays as an entity", Model(Repeat("[", kDepth) + Repeat("]", kDepth)),
         ": /entities/0: expected an object"},
        {"nested objects as an entity", Model(Repeat(R"({"a": )", kDepth) + "1" + Repeat("}", kDepth)),
         ": /entities/0: missing field \"kind\""},
        {"a duplicate field deep down", Repeat(R"({"a": )", kDepth) + R"({"b": 1, "b": 2})" + Repeat("}", kDepth),
         ": " + Repeat("/a", 50) + "..." + Repeat("/a", 49) + "/b: duplicate field"},
        // Indices out of range.
        {"a triangle index past the vertices",
         Model(
             R"({"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 3]]}]})"),
         ": /entities/0/faces/0/triangles/0/2: index 3 is out of range: the face has 3 vertices"},
        {"a negative triangle index",
         Model(
             R"({"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, -1, 2]]}]})"),
         ": /entities/0/faces/0/triangles/0/1: must be an integer from 0 to 9223372036854775807"},
        {"a triangle index beyond 64 bits",
         Model(
             R"({"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 1e30]]}]})"),
         ": /entities/0/faces/0/triangles/0/2: must be an integer from 0 to 9223372036854775807"},
        {"a face index past the faces",
         Model(R"({"kind": "block", "size": [1, 1, 1], "faces": [{"index": 6, "color": [0, 0, 1]}]})"),
         ": /entities/0/faces/0/index: index 6 is out of range: the block has 6 faces"},
        {"a vertex index past an added edge",
         Model(
             "",
             R"([{"op": "add", "entity": {"kind": "edge", "from": [0, 0, 0], "to": [1, 0, 0], "vertices": [{"index": 2, "transparency": 1}]}}])"),
         ": /edits/0/0/entity/vertices/0/index: index 2 is out of range: the edge has 2 vertices"},
        // Mesh files: missing, unusable, or something else where the file should be.
        {"a missing mesh file", Model(R"({"kind": "mesh", "file": "gone.stl"})"),
         ": /entities/0/file: cannot read mesh file \"gone.stl\": no such file"},
        {"a folder as the mesh file", Model(R"({"kind": "mesh", "file": "folder"})"),
         ": /entities/0/file: cannot read mesh file \"folder\": is a directory"},
        {"a pipe as the mesh file", Model(R"({"kind": "mesh", "file": "pipe.stl"})"),
         ": /entities/0/file: cannot read mesh file \"pipe.stl\": not a regular file"},
        {"a path through a file", Model(R"({"kind": "mesh", "file": "notes.txt/part.stl"})"),
         ": /entities/0/file: cannot read mesh file \"notes.txt/part.stl\": no such file"},
        {"a NUL in the mesh path", Model(R"({"kind": "mesh", "file": "empty.stl\u0000.obj"})"),
         ": /entities/0/file: must not contain a NUL character"},
        {"an empty mesh file", Model(R"({"kind": "mesh", "file": "empty.stl"})"),
         ": /entities/0/file: cannot read mesh file \"empty.stl\": is empty"},
        {"text as a mesh", Model(R"({"kind": "mesh", "file": "notes.txt"})"),
         ": /entities/0/file: cannot read mesh file \"notes.txt\": " + notAFormat},
        {"a format the tool does not read", Model(R"({"kind": "mesh", "file": "scene.dae"})"),
         ": /entities/0/file: cannot read mesh file \"scene.dae\": " + notAFormat},
        {"a DirectX mesh declaring 200000000 vertices", Model(R"({"kind": "mesh", "file": "vast.x"})"),
         ": /entities/0/file: cannot read mesh file \"vast.x\": " + notAFormat},
        {"a PLY named .stl", Model(R"({"kind": "mesh", "file": "ply.stl"})"),
         ": /entities/0/file: cannot read mesh file \"ply.stl\": its name says STL but its content is not STL"},
        {"a mesh file larger than the limit", Model(R"({"kind": "mesh", "file": "huge.stl"})"),
         ": /entities/0/file: cannot read mesh file \"huge.stl\": is larger than 128 MiB"},
        // Mesh files that would make the mesh library crash, hang or allocate without bound.
        {"a PLY face index past the vertices", Model(R"({"kind": "mesh", "file": "index99999999.ply"})"),
         ": /entities/0/file: cannot read mesh file \"index99999999.ply\": " + inconsistent},
        {"a negative PLY face index", Model(R"({"kind": "mesh", "file": "index-5.ply"})"),
         ": /entities/0/file: cannot read mesh file \"index-5.ply\": " + inconsistent},
        {"a PLY face index of 2^32 - 1", Model(R"({"kind": "mesh", "file": "index4294967295.ply"})"),
         ": /entities/0/file: cannot read mesh file \"index4294967295.ply\": " + inconsistent},
        {"an OFF with fewer vertices than declared", Model(R"({"kind": "mesh", "file": "short.off"})"),
         ": /entities/0/file: cannot read mesh file \"short.off\": " + inconsistent},
        {"an OFF with fewer faces than declared", Model(R"({"kind": "mesh", "file": "faceless.off"})"),
         ": /entities/0/file: cannot read mesh file \"faceless.off\": " + inconsistent},
        {"a PLY without end_header", Model(R"({"kind": "mesh", "file": "headless.ply"})"),
         ": /entities/0/file: cannot read mesh file \"headless.ply\": the PLY header has no end_header line"},
        {"a PLY value that is not a number", Model(R"({"kind": "mesh", "file": "letter.ply"})"),
         ": /entities/0/file: cannot read mesh file \"letter.ply\": the PLY file holds a value that is not a number"},
        {"a PLY cut short", Model(R"({"kind": "mesh", "file": "cut.ply"})"),
         ": /entities/0/file: cannot read mesh file \"cut.ply\": the PLY file holds fewer values than its header "
         "declares"},
        {"an OFF declaring 400000000 vertices", Model(R"({"kind": "mesh", "file": "vast.off"})"),
         ": /entities/0/file: cannot read mesh file \"vast.off\": the OFF header declares 400000000 elements, more "
         "than the 29 bytes after it can hold"},
        {"a binary PLY declaring 2^32 - 1 vertices", Model(R"({"kind": "mesh", "file": "vast.ply"})"),
         ": /entities/0/file: cannot read mesh file \"vast.ply\": the PLY header declares 4294967295 elements, more "
         "than the 36 bytes after it can hold"},
        {"a binary STL declaring 2^32 - 1 triangles", Model(R"({"kind": "mesh", "file": "vast.stl"})"),
         ": /entities/0/file: cannot read mesh file \"vast.stl\": the binary STL header declares 4294967295 "
         "elements, more than the 50 bytes after it can hold"},
        {"a binary STL whose size matches its count in 32 bits", Model(R"({"kind": "mesh", "file": "wrap.stl"})"),
         ": /entities/0/file: cannot read mesh file \"wrap.stl\": the binary STL header declares 2147483649 "
         "elements, more than the 50 bytes after it can hold"},
        {"a glTF node that instances itself", Model(R"({"kind": "mesh", "file": "self.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"self.gltf\": the glTF file has node 0 among its own "
         "ancestors"},
        {"glTF JSON nested 100 deep", Model(R"({"kind": "mesh", "file": "nested.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"nested.gltf\": the glTF file nests its JSON deeper than 64 "
         "levels"},
        {"glTF nodes that list a child twice, 20 deep", Model(R"({"kind": "mesh", "file": "twice.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"twice.gltf\": the glTF file lists node 1 as the child of more "
         "than one node (a glTF node has one parent at most)"},
        {"a glTF node chain 300 deep", Model(R"({"kind": "mesh", "file": "deep.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"deep.gltf\": the glTF file nests its nodes deeper than 256 "
         "levels"},
        {"a glTF accessor beyond its view", Model(R"({"kind": "mesh", "file": "count.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"count.gltf\": the glTF file declares accessors[0].count "
         "beyond its buffer view"},
        {"a glTF accessor of zeros beyond the file", Model(R"({"kind": "mesh", "file": "viewless.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"viewless.gltf\": the glTF file declares accessors[0].count "
         "beyond what the file holds"},
        {"a compressed glTF mesh", Model(R"({"kind": "mesh", "file": "draco.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"draco.gltf\": the glTF file uses KHR_draco_mesh_compression, "
         "which the tool does not read"},
        {"a glTF default scene that does not exist", Model(R"({"kind": "mesh", "file": "scene.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"scene.gltf\": the glTF file has scene out of range"},
        {"a GLB whose header's length is not its size", Model(R"({"kind": "mesh", "file": "length.glb"})"),
         ": /entities/0/file: cannot read mesh file \"length.glb\": the glTF file has a GLB header whose length is "
         "not the file's"},
        {"a glTF of more triangles than a model may hold", Model(R"({"kind": "mesh", "file": "many.gltf"})"),
         ": /entities/0/file: cannot read mesh file \"many.gltf\": the glTF file places 4000001 triangles, more "
         "than 4000000"},
        {"two meshes of more triangles than a model may hold",
         Model(R"({"kind": "mesh", "file": "half.gltf"}, {"kind": "mesh", "file": "half.gltf"})"),
         ": /entities/1: the model's meshes would hold more than 4000000 triangles"},
        {"more points than a model may hold",
         Model(Repeat(R"({"kind": "point", "position": [0, 0, 0]}, )", 250000) +
               R"({"kind": "vertex", "position": [0, 0, 0]})"),
         ": /entities/250000: the model would hold more than 250000 points and vertices"},
        {"a PLY declaring more faces than a model may hold", Model(R"({"kind": "mesh", "file": "faces.ply"})"),
         ": /entities/0/file: cannot read mesh file \"faces.ply\": the PLY file holds more than 4000000 triangles"},
        {"an OBJ polygon of 300 corners", Model(R"({"kind": "mesh", "file": "polygon.obj"})"),
         ": /entities/0/file: cannot read mesh file \"polygon.obj\": holds a polygon of 300 corners, more than "
         "256"},
        {"an OBJ of more triangles than a model may hold", Model(R"({"kind": "mesh", "file": "polygons.obj"})"),
         ": /entities/0/file: cannot read mesh file \"polygons.obj\": the OBJ file holds more than 4000000 "
         "triangles"},
        {"an OBJ of 10001 objects", Model(R"({"kind": "mesh", "file": "objects.obj"})"),
         ": /entities/0/file: cannot read mesh file \"objects.obj\": the OBJ file names more than 10000 objects "
         "and groups"},
        // Mesh paths stay inside the model's folder, and messages never quote a file.
        {"a mesh path that climbs out", Model(R"({"kind": "mesh", "file": "../../../../../../../etc/passwd"})"),
         ": /entities/0/file: cannot read mesh file \"../../../../../../../etc/passwd\": " + outsideFolder},
        {"an absolute mesh path", Model(R"({"kind": "mesh", "file": ")" + outside.File("secret.stl") + "\"}"),
         ": /entities/0/file: cannot read mesh file \"" + outside.File("secret.stl") + "\": " + outsideFolder},
        {"a link that leads out", Model(R"({"kind": "mesh", "file": "link.stl"})"),
         ": /entities/0/file: cannot read mesh file \"link.stl\": " + outsideFolder},
        {"a material library outside the folder", Model(R"({"kind": "mesh", "file": "material.obj"})"),
         ": /entities/0/file: cannot read mesh file \"material.obj\": the mesh library cannot read it as .obj"},
        {"a mesh of lines only", Model(R"({"kind": "mesh", "file": "lines.obj"})"),
         ": /entities/0/file: cannot read mesh file \"lines.obj\": holds no triangles"},
        {"a mesh far out", Model(R"({"kind": "mesh", "file": "far.stl"})"),
         ": /entities/0/file: cannot read mesh file \"far.stl\": coordinates beyond +-1e9"},
        {"a mesh with NaN", Model(R"({"kind": "mesh", "file": "nan.obj"})"),
         ": /entities/0/file: cannot read mesh file \"nan.obj\": coordinates that are not finite numbers"},
        // A few megabytes.
        {"4 MB of kind", Model(R"({"kind": ")" + Repeat("k", 4 << 20) + R"("})"),
         ": /entities/0/kind: unknown kind \"" + Repeat("k", 64) + "...\""},
        {"megabytes in an unknown field",
         Model(R"({"kind": "sphere", "radius": 1, "junk": [)" + Repeat("[], ", 1 << 20) + R"({"radius": "x"}]})"),
         ": /entities/0/junk: unknown field for kind \"sphere\""},
        {"a repeated field inside an unknown one",
         Model(R"({"kind": "sphere", "radius": 1, "junk": [[], {"a": 1, "a": 2}]})"),
         ": /entities/0/junk/1/a: duplicate field"},
        {"60000 blocks and a bad one", Model(bigEntities + R"({"kind": "block", "size": [1, 1, 0]})"),
         ": /entities/60000/size/2: must be between 1e-6 and 1e9"},
        {"3 MB of line breaks and a stray letter", Repeat("\n", 3 << 20) + "x",
         ":3145729:1: syntax error while parsing value - invalid literal; last read: 'x'"},
    };
    // sizeof gives the number of cases, so a new one needs no count changed. The index also serves
    // for the file name.
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Written before ExpectRefused takes its list of the input folder, or the model itself
        // would count as a new file.
        const std::string model = inputs.Write("model" + std::to_string(i) + ".json", c.content);
        ExpectRefused({"render", model}, 2, "quorviz: " + model + c.message);
    }
}

// The three commands tried here must refuse an unreadable model with the same line, so each path
// goes through render, pick and view.
TEST_F(BadInputCliTest, ModelFilesThatCannotBeRead) {
    struct Case {
        const char* what;
        std::string path;
        std::string message;
    };
    const std::string notes = inputs.File("notes.txt");
    const std::string notRegular = ": not a regular file (give a file, or - for standard input)";
    // The words after `cannot read: ` are the system's own error texts. A folder, a file of
    // another kind and a file over the limit have texts of the tool's own.
    const Case cases[] = {
        {"missing", inputs.File("gone.json"), ": cannot read: No such file or directory"},
        {"a folder", inputs.File("folder"), ": is a directory"},
        {"a path through a file", notes + "/model.json", ": cannot read: Not a directory"},
        // Neither waits for a writer nor reads without end.
        {"a pipe", inputs.File("pipe.stl"), notRegular},
        {"an endless device", "/dev/zero", notRegular},
        {"larger than the limit", inputs.File("huge.json"), ": is larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused({"render", c.path}, 2, "quorviz: " + c.path + c.message);
        // pick is refused without --entity or --node, so it gets a valid node to leave the model
        // as the one thing wrong.
        ExpectRefused({"pick", c.path, "--node", "part"}, 2, "quorviz: " + c.path + c.message);
        ExpectRefused({"view", c.path}, 2, "quorviz: " + c.path + c.message);
    }
}

// An entity that an edit step adds without an id gets its kernel id, and so its tag, only at
// that step: a clash with a live id is found there. The passes before it have run, nothing is
// written, and the run fails with one line.
TEST_F(BadInputCliTest, AnAddedEntityWhoseTagIsTakenFailsItsStep) {
    // These cases cannot go through ExpectRefused, which demands an empty standard output: here
    // passes have been printed before the clash appears. `passes` holds the lines expected, cut
    // down by PassResults.
    struct Case {
        const char* what;
        std::string content;
        std::string passes;
        std::string message;
    };
    // The id is pasted in as JSON text, so each case chooses which tag the point occupies before
    // the edits begin.
    const auto point = [](const char* id) {
        return std::string(R"({"name": "p", "kind": "point", "position": [0, 0, 0], "id": )") + id + "}";
    };
    // The sphere has no id. In both cases it is expected to come to the tag 2, its kernel id 1
    // plus 1.
    const char* const added = R"([{"op": "add", "entity": {"name": "s", "kind": "sphere", "radius": 1}}])";
    // In the first case the point already has id 2, so adding the sphere fails in the first edit
    // step, after pass 1. In the second the point has 50, the sphere is added and pass 2 runs; the
    // next step then asks for id 2, which the sphere holds as its tag.
    const Case cases[] = {
        {"its tag is a live id", Model(point("2"), added), "pass 1: rendered",
         ": /edits/0/0/entity: its tag (its kernel id + 1, given only now) is 2, the id of /entities/0 (\"p\"): "
         "give it an id of its own"},
        {"a later id is its tag",
         Model(point("50"),
               std::string(added) + R"(, [{"op": "add", "entity": {"kind": "sphere", "radius": 1, "id": 2}}])"),
         "pass 1: rendered\npass 2: rendered",
         ": /edits/1/0/entity/id: id 2 is also the tag of /edits/0/0/entity (\"s\"), which has no id (its kernel "
         "id + 1)"},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string model = inputs.Write("added" + std::to_string(i) + ".json", c.content);
        const TemporaryFolder output, io;
        // An output path is given so that the last check means something: the passes that did run
        // must not leave a file behind.
        const Outcome outcome = RunTool({"render", "--glb", output.File("s.glb"), model}, io);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "quorviz: " + model + c.message + "\n");
        EXPECT_EQ(PassResults(outcome.out), c.passes);
        EXPECT_EQ(output.Names(), std::vector<std::string>{});
    }
}

// A model path of `-` reads standard input, and messages then say <stdin> where a path would
// stand. The good model shows that the route works at all, so the two refusals are due to their
// content.
TEST_F(BadInputCliTest, ModelsFromStandardInput) {
    struct Case {
        const char* what;
        std::string input;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"a good model", Model(kBlock), 0, ""},
        {"a bad model", Model(R"({"kind": "sphere", "radius": 0})"), 2,
         "quorviz: <stdin>: /entities/0/radius: must be between 1e-6 and 1e9\n"},
        {"nothing", "", 2,
         "quorviz: <stdin>:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
         "literal\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFolder io;
        const Outcome outcome = RunTool({"render", "-"}, io, ToolRun{c.input});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        // Compares two truths: the output starts with the first pass line exactly when the case
        // should succeed. rfind from position 0 looks at the start alone instead of searching the
        // whole text.
        EXPECT_EQ(outcome.out.rfind("pass 1: rendered", 0) == 0, c.status == 0);
    }
}

// Permissions do not stop a privileged user (CI runs as root), so the test first checks that
// a file without read permission really cannot be opened.
TEST_F(BadInputCliTest, FilesWithoutReadPermission) {
    // Holds no facets; the test depends on the file being refused for its permission, before its
    // content matters.
    const std::string locked = inputs.Write("locked.stl", "solid s\nendsolid s\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // Opening the file is the sure test: a privileged user gets a descriptor in spite of mode 0,
    // whatever the permission bits say. The descriptor is closed before the test is skipped.
    const int probe = ::open(locked.c_str(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this user can read files without read permission";
    }
    // The content is a good model, so the missing permission is the one reason to refuse it.
    const std::string lockedModel = inputs.Write("locked.json", Model(kBlock));
    ASSERT_EQ(::chmod(lockedModel.c_str(), 0), 0);
    ExpectRefused({"render", lockedModel}, 2, "quorviz: " + lockedModel + ": cannot read: Permission denied");
    // Here the model can be read and its mesh file cannot, so the message names the entity's field
    // and quotes the path as the model gives it.
    const std::string model = inputs.Write("model.json", Model(R"({"kind": "mesh", "file": "locked.stl"})"));
    ExpectRefused({"render", model}, 2,
                  "quorviz: " + model + ": /entities/0/file: cannot read mesh file \"locked.stl\": Permission denied");
}

TEST_F(BadInputCliTest, BadArguments) {
    struct Case {
        const char* what;
        /// "MODEL" stands for a good model file, as "{model}" in `line`; "EDITED" for one whose
        /// edit deletes "gone"
        std::vector<std::string> arguments;
        int status;
        std::string line;
    };
    // Expected for a size that is out of range, malformed, beyond 64 bits or empty. A missing
    // value and a second --size get other words.
    const std::string sizeLine = "quorviz: --size: expected WIDTHxHEIGHT, each 16 to 4096 (see --help)";
    // Lacks the program and option names, which the cases put in front, as --glb, --png and
    // --output differ. The option given as -o is reported under its long name.
    const std::string emptyPath = "an output path must not be empty (see --help)";
    const std::string nodeLine = "quorviz: --node: expected node ids separated by \"/\" (\"part\" for the part)";
    const std::string deflectionLine = "quorviz: --deflection: expected a number above 0, at most 1e9 (see --help)";
    const std::string angleLine = "quorviz: --angle: expected degrees from 1 to 90 (see --help)";
    // The negative size is written `--size=-100x100`, because a separate word starting with a dash
    // could be taken for an option. The models named here are good ones, so it is the argument
    // that gets refused.
    const Case cases[] = {
        // The command itself.
        {"no command", {}, 2, "quorviz: A subcommand is required (see --help)"},
        {"an unknown command", {"paint", "MODEL"}, 2, "quorviz: unknown command \"paint\" (see --help)"},
        {"an unknown option alone", {"--colour"}, 2, "quorviz: unknown option \"--colour\" (see --help)"},
        {"an unknown option before the command",
         {"--colour", "render", "MODEL"},
         2,
         "quorviz: The following argument was not expected: --colour (see --help)"},
        // render.
        {"no model", {"render"}, 2, "quorviz: MODEL is required (see --help)"},
        {"two models",
         {"render", "MODEL", "MODEL"},
         2,
         "quorviz: The following argument was not expected: {model} (see --help)"},
        {"an unknown option",
         {"render", "MODEL", "--colour"},
         2,
         "quorviz: The following argument was not expected: --colour (see --help)"},
        {"an option without its value",
         {"render", "MODEL", "--size"},
         2,
         "quorviz: --size: 1 required WIDTHxHEIGHT missing (see --help)"},
        {"a size too small", {"render", "MODEL", "--size", "15x100"}, 2, sizeLine},
        {"a size too large", {"render", "MODEL", "--size", "100x4097"}, 2, sizeLine},
        {"a size without a height", {"render", "MODEL", "--size", "100x"}, 2, sizeLine},
        {"a size of three numbers", {"render", "MODEL", "--size", "100x100x100"}, 2, sizeLine},
        {"a negative size", {"render", "MODEL", "--size=-100x100"}, 2, sizeLine},
        {"a size beyond 64 bits", {"render", "MODEL", "--size", "99999999999999999999x100"}, 2, sizeLine},
        {"a size in exponent form", {"render", "MODEL", "--size", "1e3x100"}, 2, sizeLine},
        {"an empty size", {"render", "MODEL", "--size", ""}, 2, sizeLine},
        {"a deflection of 0", {"render", "MODEL", "--deflection", "0"}, 2, deflectionLine},
        {"a deflection of words", {"view", "MODEL", "--deflection", "fine"}, 2, deflectionLine},
        {"a deflection not a number", {"pick", "MODEL", "--deflection", "nan", "--node", "part"}, 2, deflectionLine},
        {"an angle below 1", {"render", "MODEL", "--angle", "0.5"}, 2, angleLine},
        {"an angle beyond 90", {"render", "MODEL", "--angle", "91"}, 2, angleLine},
        {"two sizes",
         {"render", "MODEL", "--size", "16x16", "--size", "20x20"},
         2,
         "quorviz: --size: At Most 1 required but received 2 (see --help)"},
        // Output paths.
        {"an empty --glb", {"render", "MODEL", "--glb", ""}, 2, "quorviz: --glb: " + emptyPath},
        {"an empty --png", {"render", "MODEL", "--png", ""}, 2, "quorviz: --png: " + emptyPath},
        {"an empty page", {"view", "MODEL", "-o", ""}, 2, "quorviz: --output: " + emptyPath},
        {"an empty demo folder", {"demo", "-o", ""}, 2, "quorviz: --output: " + emptyPath},
        {"the demo on standard output",
         {"demo", "-o", "-"},
         2,
         "quorviz: --output: the files go to a folder, not to standard output (see --help)"},
        // pick.
        {"neither --entity nor --node", {"pick", "MODEL"}, 2, "quorviz: pick: give either --entity or --node"},
        {"both --entity and --node",
         {"pick", "MODEL", "--entity", "body:blk", "--node", "part"},
         2,
         "quorviz: --entity excludes --node (see --help)"},
        {"an entity without a target",
         {"pick", "MODEL", "--entity", "body"},
         2,
         "quorviz: --entity: expected KIND:TARGET[:OWNER]"},
        {"an empty entity",
         {"pick", "MODEL", "--entity", ""},
         2,
         "quorviz: --entity: unknown kind \"\" (vertex, edge, face, body, part or a number)"},
        {"an entity of four parts",
         {"pick", "MODEL", "--entity", "body:blk:blk:blk"},
         2,
         "quorviz: --entity: expected KIND:TARGET[:OWNER]"},
        {"an unknown kind",
         {"pick", "MODEL", "--entity", "cube:blk"},
         2,
         "quorviz: --entity: unknown kind \"cube\" (vertex, edge, face, body, part or a number)"},
        {"a kind number beyond int",
         {"pick", "MODEL", "--entity", "99999999999:blk"},
         2,
         "quorviz: --entity: unknown kind \"99999999999\" (vertex, edge, face, body, part or a number)"},
        {"an unknown name",
         {"pick", "MODEL", "--entity", "body:ghost"},
         2,
         "quorviz: --entity: no entity named \"ghost\""},
        {"a name an edit deleted",
         {"pick", "EDITED", "--entity", "face:gone.0"},
         2,
         "quorviz: --entity: no entity named \"gone\" (deleted by the edit at /edits/0/0)"},
        {"a face index past the faces",
         {"pick", "MODEL", "--entity", "face:blk.6"},
         2,
         "quorviz: --entity: index 6 is out of range: \"blk\" has 6 faces"},
        {"an index that is not a number",
         {"pick", "MODEL", "--entity", "edge:blk.-1"},
         2,
         "quorviz: --entity: \"-1\" is not an index"},
        {"an index on a body",
         {"pick", "MODEL", "--entity", "body:blk.0"},
         2,
         "quorviz: --entity: NAME.INDEX needs the kind vertex, edge or face"},
        {"an empty node", {"pick", "MODEL", "--node", ""}, 2, nodeLine},
        {"a node of words", {"pick", "MODEL", "--node", "part/blk"}, 2, nodeLine},
        {"a node with an empty step", {"pick", "MODEL", "--node", "part//1"}, 2, nodeLine},
        {"a node ending in a slash", {"pick", "MODEL", "--node", "part/"}, 2, nodeLine},
        {"a node id beyond 64 bits", {"pick", "MODEL", "--node", "99999999999999999999999"}, 2, nodeLine},
        {"an unknown pick option",
         {"pick", "MODEL", "--entity", "body:blk", "--colour"},
         2,
         "quorviz: The following argument was not expected: --colour (see --help)"},
    };
    // Written once ahead of the loop, so ExpectRefused finds both models in its lists before and
    // after a run.
    const std::string model = inputs.Write("good.json", Model(kBlock));
    // Has a second block, `gone`, that the edit deletes. Picking it must say which step deleted
    // it, where a name that never existed, such as `ghost`, is just unknown.
    const std::string edited = inputs.Write(
        "edited.json", Model(std::string(kBlock) + R"(, {"name": "gone", "kind": "block", "size": [1, 1, 1]})",
                             R"([{"op": "delete", "target": "gone"}])"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the cases are const and the placeholders are replaced in place.
        std::vector<std::string> arguments = c.arguments;
        // Replaces whole words, so a placeholder inside a longer argument would stay as it is.
        for (std::string& word : arguments) {
            if (word == "MODEL") word = model;
            if (word == "EDITED") word = edited;
        }
        std::string line = c.line;
        // The path is known once the file is written, so the expected line carries a mark of 7
        // characters in its place. One mark at most is replaced.
        const std::size_t at = line.find("{model}");
        if (at != std::string::npos) line.replace(at, 7, model);
        ExpectRefused(arguments, c.status, line);
    }
}

// CAD files given as the model, and placed by a model file: the mesh files' rules hold.
TEST_F(BadInputCliTest, BadCadFiles) {
    // Two kinds of case share this table. A CAD file given directly is the model itself, and the
    // message follows its own path; a file placed by a model is reported by the model's path and
    // the entity's field.
    struct Case {
        const char* what;
        std::vector<std::string> arguments; ///< after "render"; a name of `inputs`, or an argument
        std::string message;                ///< what follows the first argument's path on the line
    };
    // The extension marks a file as CAD, so each of these gets as far as its reader, or the checks
    // ahead of it, whatever it contains.
    inputs.Write("empty.step", "");
    inputs.Write("words.step", "not a STEP file\n");
    // Expected to fail as holding no shapes, not as unreadable: the outcome for IGES differs from
    // that for STEP and BREP.
    inputs.Write("words.iges", "not an IGES file\n");
    inputs.Write("words.brep", "not a BREP file\n");
    // A complete STEP file with an empty DATA section. It can be read but gives no shape, which
    // has its own message apart from unreadable text such as words.step.
    inputs.Write("nothing.step", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                                 "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\n"
                                 "ENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n");
    // One byte over 128 MiB, the limit for mesh files too; a JSON model may have 256 MiB. Given as
    // the model, a CAD file still falls under the smaller limit.
    inputs.Write("huge.step", "");
    ASSERT_EQ(::truncate(inputs.File("huge.step").c_str(), (off_t(128) << 20) + 1), 0);
    ASSERT_EQ(::mkfifo(inputs.File("pipe.step").c_str(), 0600), 0) << std::strerror(errno);
    // The folder's name ends like a CAD file, so it is what stands there and not the name that
    // must be refused.
    std::filesystem::create_directories(inputs.Path() / "folder.igs");
    // Would also fail as STEP, so the expected message shows that the folder rule comes before the
    // reader.
    outside.Write("secret.step", "not a STEP file\n");
    const std::string outsideFolder = "lies outside the model file's folder (--any-mesh-path allows that)";
    // Numbers the generated models, so that each placed case has a file of its own.
    int models = 0;
    // Called while the table is being filled, so these models exist before the first case runs.
    // Returns the full path, which the loop tells from a bare name by its slash.
    const auto placed = [&](const std::string& entity) {
        return inputs.Write("cad" + std::to_string(models++) + ".json", Model(entity));
    };
    // The text up to the quoted file name, shared by the placed cases in which the file or its
    // place is at fault.
    const std::string entry = ": /entities/0/file: cannot read CAD file ";
    // A wrong extension, a missing field and an id are faults of the entity, so their lines have
    // no `cannot read` part. The id case names empty.step, which is itself unusable, so its
    // expected line also shows that the id is refused first.
    const Case cases[] = {
        {"empty", {"empty.step"}, ": is empty"},
        {"not STEP", {"words.step"}, ": the STEP reader cannot read it"},
        {"not IGES", {"words.iges"}, ": holds no shapes the IGES reader can make"},
        {"not BREP", {"words.brep"}, ": the BREP reader cannot read it"},
        {"STEP without shapes", {"nothing.step"}, ": holds no shapes the STEP reader can make"},
        {"larger than the limit", {"huge.step"}, ": is larger than 128 MiB"},
        {"a pipe", {"pipe.step"}, ": not a regular file"},
        {"a folder", {"folder.igs"}, ": is a directory"},
        {"missing", {"gone.stp"}, ": no such file"},
        {"placed, not STEP",
         {placed(R"({"kind": "cad", "file": "words.step"})")},
         entry + "\"words.step\": the STEP reader cannot read it"},
        {"placed, empty", {placed(R"({"kind": "cad", "file": "empty.step"})")}, entry + "\"empty.step\": is empty"},
        {"placed, outside the folder",
         {placed(R"({"kind": "cad", "file": ")" + outside.File("secret.step") + R"("})")},
         entry + "\"" + outside.File("secret.step") + "\": " + outsideFolder},
        {"placed, not a CAD file",
         {placed(R"({"kind": "cad", "file": "notes.txt"})")},
         ": /entities/0/file: a CAD file ends in .step, .stp, .iges, .igs or .brep"},
        {"placed, without a file", {placed(R"({"kind": "cad"})")}, ": /entities/0: missing field \"file\""},
        {"placed, with an id",
         {placed(R"({"kind": "cad", "file": "empty.step", "id": 5})")},
         ": /entities/0/id: a CAD file makes a body per solid: it takes no id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = c.arguments;
        // A bare name belongs to `inputs`; a path from `placed` is full already and must not be
        // prefixed again.
        if (arguments[0].find('/') == std::string::npos) arguments[0] = inputs.File(arguments[0]);
        // Built before `render` goes in front, while arguments[0] is still the path.
        const std::string line = "quorviz: " + arguments[0] + c.message;
        arguments.insert(arguments.begin(), "render");
        ExpectRefused(arguments, 2, line);
    }
}

// The counterpart of the refusals: values right at a limit, or as awkward as the limits allow,
// must still give status 0, no message and both files.
TEST_F(BadInputCliTest, ModelsAtTheLimitsRender) {
    // Nodes 0 to 254 lead to node 255 with the mesh, which makes 256 levels, the deepest chain
    // accepted. The 301 levels of deep.gltf are refused.
    GltfParts chain;
    chain.nodes = "[";
    for (int n = 0; n < 255; ++n)
        chain.nodes += R"({"children": [)" + std::to_string(n + 1) + "]}, ";
    chain.nodes += R"({"mesh": 0}])";
    inputs.Write("chain256.gltf", GltfJson(chain));
    // 256 corners are the most a polygon may have; polygon.obj from SetUp, with 300, is refused.
    inputs.Write("polygon256.obj", Polygon(256));
    struct Case {
        const char* what;
        std::string content;
    };
    // Near 1e9 single-precision numbers lie 64 apart, so a block of 1e-5 has no extent left in
    // them. In the case of moves, the scale goes from 1e-6 to 1 and then to 1e6, its upper limit,
    // and 999 steps of -1e9 stop at -9.99e11, within the 1e12 allowed; 1001 steps of that length
    // are refused among the malformed models.
    const Case cases[] = {
        // Single precision is coarse there: the picture's coordinates land far outside it.
        {"a tiny block near the edge of model space",
         Model(R"({"kind": "block", "size": [1e-5, 1e-5, 1e-5], "transform": {"translate": [999999968, 0, 0]}})")},
        {"the largest block at the largest scale",
         Model(
             R"({"kind": "block", "size": [1e9, 1e9, 1e9], "transform": {"translate": [1e9, -1e9, 1e9], "scale": 1e6}})")},
        {"moves up to the limits",
         Model(R"({"name": "b", "kind": "sphere", "radius": 1e-6, "transform": {"scale": 1e-6}})",
               R"([{"op": "move", "target": "b", "scale": 1e6}], [{"op": "move", "target": "b", "scale": 1e6}], )" +
                   Steps(R"({"op": "move", "target": "b", "translate": [0, 0, -1e9]})", 999))},
        {"a mesh across model space",
         Model(
             R"({"kind": "mesh", "faces": [{"vertices": [[-1e9, -1e9, -1e9], [1e9, -1e9, 1e9], [0, 1e9, 0]], "triangles": [[0, 1, 2]]}]})")},
        {"a torus of extreme proportions", Model(R"({"kind": "torus", "major_radius": 1e9, "minor_radius": 1e-6})")},
        // A fan of slivers across the picture, drawn by the rows they reach (see the picture bench).
        {"a long thin face of 2000 corners", Model(R"({"kind": "face", "corners": [)" + ThinArc(2000) + "]}")},
        {"a glTF node chain as deep as allowed", Model(R"({"kind": "mesh", "file": "chain256.gltf"})")},
        {"an OBJ polygon of 256 corners", Model(R"({"kind": "mesh", "file": "polygon256.obj"})")},
        {"directions of subnormal length",
         Model(R"({"kind": "wcs", "origin": [0, 0, 0], "x_axis": [1e-300, 0, 0], "y_axis": [0, 5e-324, 0]}, )"
               R"({"kind": "wire", "circle": {"center": [0, 0, 0], "normal": [0, 0, 1e-310], "radius": 1}})")},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string model = inputs.Write("limits" + std::to_string(i) + ".json", c.content);
        // Fresh for each case, or the files of the case before would hide a run that wrote none.
        const TemporaryFolder output, io;
        const Outcome outcome =
            RunTool({"render", model, "--glb", output.File("s.glb"), "--png", output.File("s.png")}, io);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // Exactly these two names: a missing output fails, and so does a temporary file left
        // behind.
        EXPECT_EQ(output.Names(), (std::vector<std::string>{"s.glb", "s.png"}));
    }
}

TEST_F(BadInputCliTest, MeshFilesOutsideTheFolderNeedTheOption) {
    // A mesh with a real triangle, unlike secret.stl, so the second run can succeed.
    outside.Write("triangle.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                  "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n");
    // The same model serves for both runs, so the option alone accounts for the different outcome.
    const std::string model =
        inputs.Write("outside.json", Model(R"({"kind": "mesh", "file": ")" + outside.File("triangle.stl") + "\"}"));
    const TemporaryFolder io;
    // The model gives an absolute path into another folder, which must be refused while the option
    // is absent; without this run the test would pass even if the folder rule were gone.
    const Outcome refused = RunTool({"render", model}, io);
    EXPECT_EQ(refused.status, 2);
    const Outcome allowed = RunTool({"render", "--any-mesh-path", model}, io);
    EXPECT_EQ(allowed.status, 0);
    EXPECT_EQ(allowed.err, "");
}
