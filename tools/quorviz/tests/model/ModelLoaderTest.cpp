/*
 * Checks the way from a model text or file, through the loader's `ModelData`, to a model built in
 * the kernel. `Model` wraps the JSON of a single case into a whole document, and `Problem` loads
 * and builds it and turns an `InputError` into its message, so that faults can be listed as pairs
 * of text and expected line. The fixture gives the tests a folder that holds a small STL file and
 * a subdirectory, against which relative mesh paths are resolved. Other tests read the example
 * models from the examples folder.
 */
#include "ModelLoader.h"
#include "GltfTexts.h"
#include "InputError.h"
#include "KernelModel.h"
#include "TemporaryFolder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace QuorVizTool;

namespace {

/// A model file around the given "entities" (and "edits") JSON.
std::string Model(const std::string& entities, const std::string& edits = "") {
    // The brackets of both arrays are added here, so callers pass only the elements. For `edits`
    // each element is itself an array, one step of the script: `[{...}], [{...}]` gives two steps.
    // With no edits the field is left out altogether.
    return R"({"format": "quorviz-model/1", "entities": [)" + entities + "]" +
           (edits.empty() ? "" : R"(, "edits": [)" + edits + "]") + "}";
}

/// The line the tool reports for a model text (read and built in the kernel), "" when fine.
std::string Problem(const std::string& text, const std::string& baseDirectory) {
    try {
        const ModelData data = LoadModelText(text, "m.json", baseDirectory);
        // Building is part of the check because some faults show only in the kernel, such as face
        // corners that do not lie in one plane. Exceptions other than `InputError` are not caught
        // and fail the calling test.
        const KernelModel model(data);
        return "";
    } catch (const InputError& error) {
        return error.what();
    }
}

// GoogleTest makes a new fixture object for each test, so files that one test writes are not seen
// by another.
class ModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Despite its name the file holds a single triangle, which is enough for tests that care
        // about paths and sharing, not about the shape.
        folder.Write("pyramid.stl", "solid p\n"
                                    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                                    "endloop\nendfacet\nendsolid p\n");
        // The subdirectory serves both as a step in a roundabout path (`./sub/../pyramid.stl`) and
        // as a directory given where a file is expected.
        std::filesystem::create_directories(folder.Path() / "sub");
    }
    TemporaryFolder folder;
};

} // namespace

// Each example is loaded in a process of its own, as the tool loads it: kernel ids, and with
// them the tags of entities without an id, count from the process's start.
TEST_F(ModelLoaderTest, EveryExampleLoadsAndBuilds) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUORVIZ_EXAMPLES_DIR)) {
        // The folder also holds files that are not models, such as the tour's `part.stl`.
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        ++examples;
        // The statement runs in a child process that has to end with `exit(0)`. A fault is written
        // to stderr before `exit(1)`, so GoogleTest can show the loader's message when the exit
        // code is wrong. The exits also keep the child from running on into the rest of the test.
        EXPECT_EXIT(
            {
                try {
                    const ModelData data = LoadModelFile(entry.path().string());
                    const KernelModel model(data);
                } catch (const InputError& error) {
                    std::fprintf(stderr, "%s\n", error.what());
                    std::exit(1);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
    // The loop alone would pass on a folder without any model, so a least number of examples is
    // required.
    EXPECT_GE(examples, 3);
}

TEST_F(ModelLoaderTest, ReadsTheTourWithItsMeshFileAndEdits) {
    const ModelData data = LoadModelFile(std::string(QUORVIZ_EXAMPLES_DIR) + "/tour.json");
    // Entities are picked by their position in the file from here on, so a change to the order or
    // number of entities in `tour.json` has to be followed here. The assertion stops the test
    // before an index could run past the end.
    ASSERT_EQ(data.entities.size(), 16u);
    EXPECT_EQ(data.source, ModelSource::Part);

    const EntityData& base = data.entities[0];
    EXPECT_EQ(base.name, "base");
    // These members are optional; the test stops here if one is absent, before the lines below
    // dereference them.
    ASSERT_TRUE(base.transform && base.id && base.show && base.transparency);
    EXPECT_EQ(base.transform->degrees, 30.0);
    EXPECT_EQ(*base.id, 42u);
    ASSERT_EQ(base.edges.size(), 1u);
    EXPECT_EQ(base.edges[0].index, 3);

    // part.stl: one mesh of 6 triangles whose corners share 5 positions.
    const EntityData& mesh = data.entities[8];
    ASSERT_EQ(mesh.meshFaces->size(), 1u);
    // Indices and coordinates are stored flat: 6 triangles x 3 corners make 18 indices, and 5
    // positions x 3 coordinates make 15 numbers. STL repeats each corner's position, so without
    // merging equal ones there would be 18 positions and 54 numbers.
    EXPECT_EQ((*mesh.meshFaces)[0].triangles.size(), 18u);
    EXPECT_EQ((*mesh.meshFaces)[0].coordinates.size(), 15u);

    // The outer index of `edits` is the step, the inner one the operation within that step.
    ASSERT_EQ(data.edits.size(), 3u);
    EXPECT_EQ(data.edits[1][0].kind, EditKind::Move);
    EXPECT_EQ(data.edits[1][0].move.translate.x, 5.0);
    EXPECT_EQ(data.edits[2][0].kind, EditKind::Delete);
}

/// A glTF file that places its one mesh twice, under a parent and at the top.
std::string TwoPlacements() {
    GltfParts parts;
    // Node 0 carries no mesh and only parents node 1, which places mesh 0 at z = 2; node 2 places
    // the same mesh without a translation. The scene lists nodes 0 and 2 as its roots, so node 1
    // is reached only through its parent. A reader that ignored children would find one placement
    // instead of two.
    parts.nodes = R"([{"children": [1]}, {"mesh": 0, "translation": [0, 0, 2]}, {"mesh": 0}])";
    parts.scenes = R"([{"nodes": [0, 2]}])";
    return GltfJson(parts);
}

TEST_F(ModelLoaderTest, MeshFilesGiveOneFaceMeshPerMesh) {
    struct Case {
        const char* file;
        std::string text;
        std::size_t faces;
        std::size_t triangles; ///< of the first face mesh
    };
    // The quadrilaterals in `two.obj` and `square.off` have to come out as 2 triangles each. The
    // two objects of `two.obj` become two face meshes, though its vertex numbers run on through
    // the file: the second face uses 5, 6 and 7. `one.STL` has its extension in capitals. The
    // binary STL is put together by hand: an 80-byte header, the triangle count 1 as four bytes
    // with the lowest first, a 12-byte normal, the corners and two closing bytes.
    const Case cases[] = {
        {"two.obj", "o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 4 3\no b\nv 0 0 5\nv 1 0 5\nv 0 1 5\nf 5 6 7\n", 2,
         2},
        {"one.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         1, 1},
        {"square.off", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n", 1, 2},
        {"one.STL",
         "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "endsolid t\n",
         1, 1},
        {"binary.stl",
         std::string(80, ' ') + std::string("\1\0\0\0", 4) + std::string(12, '\0') + TriangleBytes() +
             std::string(2, '\0'),
         1, 1},
        {"two.gltf", TwoPlacements(), 2, 1},
        {"one.glb", Glb(GltfJson(GltfParts(), true)), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The file is written under its own name because the model refers to it by that name,
        // relative to the base directory passed to the loader.
        folder.Write(c.file, c.text);
        const ModelData data = LoadModelText(Model(R"({"kind": "mesh", "file": ")" + std::string(c.file) + "\"}"),
                                             "m.json", folder.Path().string());
        ASSERT_EQ(data.entities[0].meshFaces->size(), c.faces);
        // Three corner indices are stored per triangle, so the 2 triangles of a split
        // quadrilateral give 6.
        EXPECT_EQ((*data.entities[0].meshFaces)[0].triangles.size(), 3 * c.triangles);
    }
}

// A file named by several entities, by different paths or through a link, is read and kept once.
TEST_F(ModelLoaderTest, MeshFilesAreReadOnceHoweverNamed) {
    // The link's target is relative and is resolved in the folder the link lies in, so it points
    // to the `pyramid.stl` beside it.
    ASSERT_EQ(::symlink("pyramid.stl", folder.File("again.stl").c_str()), 0);
    const ModelData data = LoadModelText(Model(R"({"kind": "mesh", "file": "pyramid.stl"}, )"
                                               R"({"kind": "mesh", "file": "./sub/../pyramid.stl"}, )"
                                               R"({"kind": "mesh", "file": "again.stl"})",
                                               R"([{"op": "add", "entity": {"kind": "mesh", "file": "pyramid.stl"}}])"),
                                         "m.json", folder.Path().string());
    ASSERT_EQ(data.entities.size(), 3u);
    // Comparing the pointers proves that the mesh is shared; equal contents would also be found in
    // separate copies.
    for (const EntityData& entity : data.entities)
        EXPECT_EQ(entity.meshFaces.get(), data.entities[0].meshFaces.get());
    // An entity that an edit adds later takes part in the sharing too.
    EXPECT_EQ(data.edits[0][0].entity->meshFaces.get(), data.entities[0].meshFaces.get());
}

// Messages are compared as a whole, so a change of wording in the loader has to be repeated here.
// Faults of syntax are placed by line and column, the others by a path into the document that
// counts array elements from 0: `/entities/0/size/1` is the second number of the first entity's
// size.
TEST_F(ModelLoaderTest, BadInputGivesOneLineNamingThePlace) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Columns count from 1. In the first case the second line has two spaces, the 10 characters of
    // `"entities"`, a colon, a space and `[`, which puts the comma in column 16. For a number that
    // overflows, the column is that of its last character: `1e999` takes up columns 81 to 85 once
    // `Model` has put its 43 characters in front. Several cases sit right on a limit: index 6 of a
    // block's 6 faces, whose last is 5, or a `minor_radius` equal to `major_radius`.
    const Case cases[] = {
        // JSON syntax: line and column of the offending character.
        {"{\"format\": \"quorviz-model/1\",\n  \"entities\": [,]}",
         "m.json:2:16: syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"},
        {"", "m.json:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {R"({"format": "quorviz-model/1", "format": "quorviz-model/1", "entities": []})",
         "m.json: /format: duplicate field"},
        // The document.
        {"[]", "m.json: /: expected an object"},
        {R"({"format": "quorviz-model/2", "entities": []})", "m.json: /format: expected \"quorviz-model/1\""},
        {R"({"format": "quorviz-model/1"})", "m.json: /: missing field \"entities\""},
        {R"({"format": "quorviz-model/1", "entities": [], "edit": []})", "m.json: /edit: unknown field"},
        {R"({"format": "quorviz-model/1", "source": "tree", "entities": []})",
         "m.json: /source: expected \"part\" or \"list\""},
        // Kinds, fields and types.
        {Model(R"({"kind": "cube"})"), "m.json: /entities/0/kind: unknown kind \"cube\""},
        {Model(R"({"kind": "sphere", "radius": 1, "size": [1, 1, 1]})"),
         "m.json: /entities/0/size: unknown field for kind \"sphere\""},
        {Model(R"({"kind": "point", "position": [0, 0, 0], "transform": {}})"),
         "m.json: /entities/0/transform: unknown field for kind \"point\""},
        {Model(R"({"kind": "sphere", "radius": "5"})"), "m.json: /entities/0/radius: expected a number"},
        {Model(R"({"kind": "sphere"})"), "m.json: /entities/0: missing field \"radius\""},
        {Model(R"({"kind": "block", "size": [1, 2]})"), "m.json: /entities/0/size: expected an array of 3 numbers"},
        {Model(R"({"kind": "block", "size": [1, 1, 1], "show": 1.5})"),
         "m.json: /entities/0/show: expected an integer"},
        {Model(R"({"kind": "wire", "points": [[0, 0, 0], [1, 0, 0]], "closed": 1})"),
         "m.json: /entities/0/closed: expected true or false"},
        // Numbers.
        {Model(R"({"kind": "block", "size": [1, -2, 3]})"), "m.json: /entities/0/size/1: must be between 1e-6 and 1e9"},
        {Model(R"({"kind": "sphere", "radius": 1, "color": [1.5, 0, 0]})"),
         "m.json: /entities/0/color/0: must be between 0 and 1"},
        {Model(R"({"kind": "point", "position": [0, 1e12, 0]})"),
         "m.json: /entities/0/position/1: must be between -1e9 and 1e9"},
        {Model(R"({"kind": "point", "position": [0, 0, 1e999]})"), "m.json:1:85: number overflow parsing '1e999'"},
        {Model(R"({"kind": "sphere", "radius": 1, "id": 0})"),
         "m.json: /entities/0/id: must be an integer from 1 to 4294967295"},
        {Model(R"({"kind": "torus", "major_radius": 2, "minor_radius": 2})"),
         "m.json: /entities/0/minor_radius: must be less than major_radius"},
        {Model(R"({"kind": "wire", "circle": {"center": [0, 0, 0], "normal": [0, 0, 0], "radius": 1}})"),
         "m.json: /entities/0/circle/normal: must not be a zero vector"},
        {Model(R"({"kind": "wire", "points": [[0, 0, 0], [0, 0, 0]]})"),
         "m.json: /entities/0/points/1: repeats the point before it"},
        // Indices.
        {Model(R"({"kind": "block", "size": [1, 1, 1], "faces": [{"index": 6, "color": [0, 0, 1]}]})"),
         "m.json: /entities/0/faces/0/index: index 6 is out of range: the block has 6 faces"},
        {Model(R"({"kind": "sheet", "size": [1, 1], "faces": [{"index": 1, "color": [0, 0, 1]}]})"),
         "m.json: /entities/0/faces/0/index: index 1 is out of range: the sheet has 1 face"},
        {Model(
             R"({"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 3]]}]})"),
         "m.json: /entities/0/faces/0/triangles/0/2: index 3 is out of range: the face has 3 vertices"},
        // Names.
        {Model(R"({"name": "a", "kind": "sphere", "radius": 1}, {"name": "a", "kind": "sphere", "radius": 2})"),
         "m.json: /entities/1/name: duplicate name \"a\""},
        {Model(R"({"name": "a b", "kind": "sphere", "radius": 1})"),
         "m.json: /entities/0/name: a name is 1 to 64 letters, digits, \"_\" or \"-\", starting with a letter or "
         "\"_\""},
        {Model(R"({"kind": "collection", "members": ["nobody"]})"),
         "m.json: /entities/0/members/0: unknown name \"nobody\""},
        // Edit scripts.
        {Model(R"({"name": "a", "kind": "sphere", "radius": 1})",
               R"([{"op": "delete", "target": "a"}], [{"op": "color", "target": "a", "color": [0, 0, 1]}])"),
         "m.json: /edits/1/0/target: unknown name \"a\" (deleted by an earlier edit)"},
        {Model(R"({"name": "p", "kind": "point", "position": [0, 0, 0]})",
               R"([{"op": "move", "target": "p", "translate": [1, 0, 0]}])"),
         "m.json: /edits/0/0/target: \"p\" is a point: only bodies move"},
        {Model(R"({"name": "a", "kind": "sphere", "radius": 1})", R"([{"op": "paint", "target": "a"}])"),
         "m.json: /edits/0/0/op: unknown op \"paint\""},
        {Model(R"({"name": "a", "kind": "sphere", "radius": 1})",
               R"([{"op": "color", "target": "a", "color": [0, 0, 1], "alpha": 1}])"),
         "m.json: /edits/0/0/alpha: unknown field for op \"color\""},
        {Model(
             "",
             R"([{"op": "add", "entity": {"kind": "sheet", "size": [1, 1], "edges": [{"index": 4, "color": [0, 0, 1]}]}}])"),
         "m.json: /edits/0/0/entity/edges/0/index: index 4 is out of range: the sheet has 4 edges"},
        // Mesh files, relative to the model file.
        {Model(R"({"kind": "mesh", "file": "missing.stl"})"),
         "m.json: /entities/0/file: cannot read mesh file \"missing.stl\": no such file"},
        {Model(R"({"kind": "mesh", "file": "sub"})"),
         "m.json: /entities/0/file: cannot read mesh file \"sub\": is a directory"},
        {Model(R"({"kind": "mesh", "file": "pyramid.stl\u0000.png"})"),
         "m.json: /entities/0/file: must not contain a NUL character"},
        // What only the kernel can tell.
        {Model(R"({"kind": "face", "corners": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 1]]})"),
         "m.json: /entities/0: the kernel cannot make this face: its corners do not lie in one plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder is passed for each case, though only those with mesh files need it, so that
        // `missing.stl` and `sub` are looked up beside the fixture's files.
        EXPECT_EQ(Problem(c.text, folder.Path().string()), c.message);
    }
}

// These faults concern the file as a whole, so the message starts with the path as it was given
// and has no place within the document.
TEST_F(ModelLoaderTest, UnreadableModelFiles) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {folder.File("missing.json"), folder.File("missing.json") + ": cannot read: No such file or directory"},
        {folder.File("sub"), folder.File("sub") + ": is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            LoadModelFile(c.path);
            // Reached only if the load succeeds; without it a file that loads by mistake would
            // pass the test, as nothing would be compared.
            ADD_FAILURE() << "loaded";
        } catch (const InputError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}
