#include "ShapeKey.h"
#include "KernelModel.h"
#include "ModelLoader.h"
#include <gtest/gtest.h>

using namespace QuorVizTool;

namespace {

const char* const kModel = R"({"format": "quorviz-model/1", "entities": [
    {"name": "a", "kind": "block", "size": [1, 2, 3]},
    {"name": "b", "kind": "block", "size": [1, 2, 3], "color": [1, 0, 0], "id": 900,
     "transform": {"translate": [5, 0, 0], "rotate": {"axis": [0, 0, 1], "degrees": 40}, "scale": 2}},
    {"name": "c", "kind": "block", "size": [1, 2, 4]},
    {"name": "d", "kind": "cylinder", "radius": 1, "height": 3},
    {"name": "e", "kind": "cone", "radius": 1, "height": 3},
    {"name": "p", "kind": "point", "position": [0, 0, 0]}],
    "edits": [[{"op": "add", "entity": {"name": "f", "kind": "block", "size": [1, 2, 3]}}],
              [{"op": "delete", "target": "a"}]]})";

} // namespace

// Bodies built from the same geometry are copies of one shape, whatever their transforms,
// colours and ids; other geometry, or another kind, is another shape; what is no body has none.
TEST(ShapeKeyTest, BodiesOfTheSameGeometryShareTheirShape) {
    const ModelData data = LoadModelText(kModel, "m.json", "");
    KernelModel model(data);
    const auto shape = [&model](const char* name) {
        const auto found = model.Shapes().find(model.Find(name));
        return found == model.Shapes().end() ? 0 : found->second;
    };
    EXPECT_NE(shape("a"), 0u);
    EXPECT_EQ(shape("b"), shape("a"));
    for (const char* other : {"c", "d", "e"}) {
        SCOPED_TRACE(other);
        EXPECT_NE(shape(other), 0u);
        EXPECT_NE(shape(other), shape("a"));
    }
    EXPECT_NE(shape("d"), shape("e"));
    EXPECT_EQ(model.Shapes().count(model.Find("p")), 0u);
    EXPECT_EQ(ShapeKey(data.entities[5]), "");

    // Added bodies join their shape; deleted ones leave it.
    model.ApplyStep(data.edits[0], 1);
    EXPECT_EQ(shape("f"), shape("b"));
    ENTITY* deleted = model.Find("a");
    model.ApplyStep(data.edits[1], 2);
    EXPECT_EQ(model.Shapes().count(deleted), 0u);
    EXPECT_EQ(model.Shapes().size(), 5u);
}
