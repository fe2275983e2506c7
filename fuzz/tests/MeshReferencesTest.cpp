#include "MeshReferences.h"
#include <gtest/gtest.h>

namespace {

// The loader target's guard: a fuzzed model file may only name the fuzz meshes.
TEST(MeshReferencesTest, LetsThroughOnlyBareMeshNames) {
    struct Case {
        const char* text;
        bool allowed;
    };
    const Case cases[] = {
        {R"({"entities": [{"kind": "mesh", "file": "triangle.stl"}]})", true},
        {R"({"entities": [{"kind": "mesh", "file": "missing.obj"}]})", true},
        {R"({"file": 3, "name": "/etc/passwd"})", true}, // only string values of "file" are paths
        {R"({"entities": [{"kind": "mesh", "file": "/etc/passwd"}]})", false},
        {R"({"entities": [{"kind": "mesh", "file": "../../secret.stl"}]})", false},
        {R"({"entities": [{"kind": "mesh", "file": ".."}]})", false},
        {R"({"entities": [{"kind": "mesh", "file": "sub\\part.stl"}]})", false},
        {R"({"edits": [[{"op": "add", "entity": {"file": "a\u002fb"}}]]})", false}, // escaped slash
        {R"({"entities": [{"kind": "mesh", "fi\u006ce": "/dev/zero"}]})", false},   // escaped key
        {R"({"a": {"b": [{"file": "x/y"}]}, "c": )", false},                        // before a syntax error
        {R"({"entities": [{"kind": "mesh", "file": "triangle.stl")", true},         // unfinished: left to the loader
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuorVizFuzz::NamesOnlyFuzzMeshes(c.text), c.allowed);
    }
}

} // namespace
