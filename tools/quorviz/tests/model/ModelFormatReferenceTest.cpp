// The model format's reference, quorviz-model(5), against the table the loader takes its fields
// through: every object and field of one is in the other, and a file that gives every field of
// the table loads.
#include "ModelFields.h"
#include "ModelLoader.h"
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

using namespace QuorVizTool;

namespace {

using Objects = std::map<std::string, std::set<std::string>>;

// A page that cannot be opened gives an empty text here rather than an error. The tests notice it
// through their own checks: no subsections are found in the one, no EXAMPLE heading in the other.
std::string ReadReference() {
    std::ifstream in(QUORVIZ_DOCS_DIR "/quorviz-model.5");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The man page's text with its escapes for hyphen and double quote undone.
std::string Plain(std::string text) {
    // Each replacement is one character long, so searching on from `at + 1` starts right after it
    // and never looks at the replaced character again: `quorviz\-model` becomes `quorviz-model`.
    for (const auto& [escape, plain] : {std::pair<std::string, std::string>{"\\-", "-"}, {"\\(dq", "\""}}) {
        for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + 1))
            text.replace(at, escape.size(), plain);
    }
    return text;
}

/// The reference's objects and fields: each ".SS" subsection names an object, and each tagged
/// paragraph in it (".TP", then ".B FIELD") a field of that object.
Objects DocumentedObjects(const std::string& page) {
    Objects objects;
    std::istringstream lines(page);
    std::string line, object;
    bool tag = false;
    while (std::getline(lines, line)) {
        // A new section ends the current object, so tagged bold words in the sections after it are
        // not taken for fields of the last object.
        if (line.rfind(".SH", 0) == 0) object.clear();
        if (line.rfind(".SS ", 0) == 0) {
            object = line.substr(4);
            // A heading with spaces may stand in quotes. The last character is dropped along with
            // the first, without a check that it is a quote too.
            if (object.size() >= 2 && object.front() == '"') object = object.substr(1, object.size() - 2);
            // The bare lookup enters the object even if no field follows, so one documented
            // without fields still takes part in the comparison.
            objects[object];
        } else if (tag && !object.empty() && line.rfind(".B ", 0) == 0) {
            objects[object].insert(Plain(line.substr(3)));
        }
        // Set at the end of each turn, this tells the next turn about the line before it. A `.B`
        // line counts as a field only directly after a line that is exactly `.TP`; bold text
        // elsewhere in a paragraph does not.
        tag = line == ".TP";
    }
    return objects;
}

Objects TableObjects() {
    Objects objects;
    // Entries that name the same object are merged into one set of fields.
    for (const ObjectFields& entry : ModelFormatObjects())
        objects[entry.object].insert(entry.fields.begin(), entry.fields.end());
    return objects;
}

/// The (object, field) pairs of `a` that `b` lacks, one a line.
std::string Missing(const Objects& a, const Objects& b) {
    // The comparison goes one way only: what `b` has beyond `a` is not reported, so a test of
    // equality calls this twice with the arguments swapped.
    std::string missing;
    for (const auto& [object, fields] : a) {
        const auto other = b.find(object);
        if (other == b.end()) {
            // An object that is absent as a whole gives one line; its fields are not listed as
            // well.
            missing += "object \"" + object + "\"\n";
            continue;
        }
        for (const std::string& field : fields) {
            if (!other->second.count(field)) missing += "\"" + object + "\": field \"" + field + "\"\n";
        }
    }
    return missing;
}

/// A CAD sample of Debian's occt-misc, which the setup installs.
const char* const kCadSample = "/usr/share/opencascade/data/step/screw.step";

/// A model that gives every field of the table at least once (with the CAD sample placed).
const char* const kEveryField = R"({"format": "quorviz-model/1", "source": "part", "entities": [
    {"name": "screw", "kind": "cad", "file": "/usr/share/opencascade/data/step/screw.step"},
    {"name": "b", "kind": "block", "size": [1, 1, 1], "color": [1, 0, 0], "transparency": 0.5, "show": 1, "id": 7,
     "transform": {"translate": [0, 0, 0], "rotate": {"axis": [0, 0, 1], "degrees": 10}, "scale": 1},
     "faces": [{"index": 0, "color": [0, 0, 1], "transparency": 0.2}], "edges": [{"index": 0, "color": [0, 0, 1]}],
     "vertices": [{"index": 0, "color": [0, 0, 1]}]},
    {"kind": "cylinder", "radius": 1, "height": 2},
    {"kind": "cone", "radius": 1, "top_radius": 0.5, "height": 2},
    {"kind": "sphere", "radius": 1},
    {"kind": "torus", "major_radius": 2, "minor_radius": 1},
    {"kind": "sheet", "size": [1, 1], "unbounded_plane": false},
    {"kind": "wire", "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "closed": true},
    {"kind": "wire", "circle": {"center": [0, 0, 0], "normal": [0, 0, 1], "radius": 1}},
    {"kind": "mesh", "file": "part.stl"},
    {"kind": "mesh", "faces": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]]}]},
    {"kind": "wcs", "origin": [0, 0, 0], "x_axis": [1, 0, 0], "y_axis": [0, 1, 0]},
    {"kind": "point", "position": [0, 0, 0]},
    {"kind": "vertex", "position": [0, 0, 0]},
    {"kind": "edge", "from": [0, 0, 0], "to": [1, 0, 0]},
    {"kind": "face", "corners": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "unbounded_plane": false},
    {"kind": "collection", "members": ["b"], "group_type": 3}],
  "edits": [[
    {"op": "color", "target": "b", "color": [0, 1, 0]},
    {"op": "transparency", "target": "b", "transparency": 0},
    {"op": "show", "target": "b", "show": 0},
    {"op": "move", "target": "b", "translate": [1, 0, 0], "rotate": {"axis": [0, 0, 1], "degrees": 5}, "scale": 2},
    {"op": "add", "entity": {"name": "n", "kind": "sphere", "radius": 1}},
    {"op": "delete", "target": "n"}]]})";

} // namespace

TEST(ModelFormatReferenceTest, DocumentsEveryObjectAndFieldOfTheTableAndNoOther) {
    const Objects documented = DocumentedObjects(ReadReference());
    // Without this stop, an empty page would pass the second comparison below, as nothing
    // documented means nothing missing from the table.
    ASSERT_FALSE(documented.empty()) << "no subsections in quorviz-model.5";
    EXPECT_EQ(Missing(TableObjects(), documented), "") << "the loader takes these, the reference lacks them";
    EXPECT_EQ(Missing(documented, TableObjects()), "") << "the reference documents these, the loader lacks them";
}

TEST(ModelFormatReferenceTest, AModelOfEveryFieldLoadsAndGivesEachOfThem) {
    // The model names the CAD sample by its absolute path, so without that file the load would
    // fail for a reason that has nothing to do with the fields.
    if (!std::ifstream(kCadSample)) GTEST_SKIP() << kCadSample << " (Debian's occt-misc) is not installed";
    FieldsUsed used;
    LoadOptions options;
    // The loader records the fields it reads through this pointer, so `used` has to outlive the
    // load.
    options.fieldsUsed = &used;
    options.meshFilesAnywhere = true; // the CAD sample lies outside the examples
    // The examples folder is the base directory because one mesh entity names `part.stl` by a
    // relative path.
    ASSERT_NO_THROW(LoadModelText(kEveryField, "every-field.json", QUORVIZ_EXAMPLES_DIR, options));
    // The recorded (object, field) pairs are grouped by object to get the same form as the table.
    Objects given;
    for (const auto& [object, field] : used)
        given[object].insert(field);
    EXPECT_EQ(Missing(TableObjects(), given), "") << "the table lists these, the loader did not read them";
}

TEST(ModelFormatReferenceTest, TheReferencesExampleLoads) {
    // The escapes have to be undone first, since the example is JSON and its double quotes may be
    // written as `\(dq` in the page.
    const std::string page = Plain(ReadReference());
    // The line breaks on both sides make this match a whole heading line, not the same words
    // inside a paragraph.
    const std::size_t section = page.find("\n.SH EXAMPLE\n");
    ASSERT_NE(section, std::string::npos);
    // The example is what stands between the first `.nf` after the heading and the `.fi` that
    // follows; 4 is the length of `.nf` with its line break.
    const std::size_t start = page.find(".nf\n", section) + 4;
    const std::string example = page.substr(start, page.find(".fi\n", start) - start);
    EXPECT_NO_THROW(LoadModelText(example, "example.json", ""));
}

TEST(ModelFormatReferenceTest, EveryKindHasItsObjectInTheTable) {
    const Objects table = TableObjects();
    for (const std::string& kind : KindNames())
        EXPECT_EQ(table.count(kind), 1u) << kind;
}

TEST(ModelFormatReferenceTest, AFieldOutsideTheTableIsAFaultOfTheLoader) {
    // Asking for an unlisted object is reported as a `std::logic_error`, a mistake in the calling
    // code, and not as a fault of the user's input.
    EXPECT_THROW(FieldsOf("no such object"), std::logic_error);
    for (const char* name : {"size", "unbounded_plane", "op", "triangles"})
        EXPECT_TRUE(IsModelField(name)) << name;
    EXPECT_FALSE(IsModelField("colour"));
}
