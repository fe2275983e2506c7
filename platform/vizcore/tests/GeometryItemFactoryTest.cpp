/*
 * Checks the items AGeometryItemFactory makes: that they keep their own copies of the input
 * arrays, that bad counts, indices and null pointers give null, and that an injected fault hits
 * one kind alone. The factory returns raw pointers which the caller must free, so the tests pass
 * results through Own. The longer tests run a table of cases, with a trace naming the case that
 * failed.
 */
#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/TestKnobs.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

std::unique_ptr<AGeometryItem> Own(AGeometryItem* item) { return std::unique_ptr<AGeometryItem>(item); }

// The cast is unchecked, so the item must be non-null and come from CreateMesh.
const MeshItem& AsMesh(const std::unique_ptr<AGeometryItem>& item) { return static_cast<const MeshItem&>(*item); }

} // namespace

TEST(GeometryItemFactory, ItemsCopyTheirArrays) {
    AGeometryItemFactory factory;
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    std::vector<int> indices = {0, 1, 2};
    // The numbers after the arrays are the position floats, normal floats, indices and flags: 9
    // floats make three vertices, and 3 indices make one triangle.
    auto mesh = Own(factory.CreateMesh(9, positions.data(), normals.data(), indices.data(), 9, 9, 3, 1));
    float line[6] = {1, 2, 3, 4, 5, 6};
    auto polyline = Own(factory.CreatePolyline(10, line, 6));
    float xyz[3] = {7, 8, 9};
    auto point = Own(factory.CreatePoint(11, xyz));
    ASSERT_TRUE(mesh && polyline && point);

    // The expected values are saved before the sources are overwritten. An item that had kept only
    // a pointer would then show -1 or, for its indices, 0.
    const std::vector<float> positionsCopy = positions, normalsCopy = normals;
    const std::vector<int> indicesCopy = indices;
    positions.assign(positions.size(), -1.0f);
    normals.assign(normals.size(), -1.0f);
    indices.assign(indices.size(), 0);
    line[0] = xyz[0] = -1.0f;

    EXPECT_EQ(mesh->Id(), 9u);
    EXPECT_EQ(AsMesh(mesh).Positions(), positionsCopy);
    EXPECT_EQ(AsMesh(mesh).Normals(), normalsCopy);
    EXPECT_EQ(AsMesh(mesh).Indices(), indicesCopy);
    EXPECT_EQ(static_cast<const PolylineItem&>(*polyline).Points(), std::vector<float>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(static_cast<const PointItem&>(*point).Position()[0], 7.0f);
    EXPECT_EQ(point->Id(), 11u);
}

TEST(GeometryItemFactory, CreateMeshChecksCountsArraysAndIndices) {
    struct Case {
        const char* label;
        // These count floats and indices, not vertices and triangles. With 12 position floats
        // there are four vertices, so index 3 is accepted and index 4 refused; with 9 floats index
        // 3 is already out of range.
        int positionCount, normalCount, indexCount;
        std::vector<int> indices;
        bool nullPositions, nullNormals;
        // Whether CreateMesh is expected to return an item rather than null.
        bool made;
    };
    // Four vertices; the arrays hold exactly the counts given, so any read past them is caught.
    const Case cases[] = {
        {"two triangles with normals", 12, 12, 6, {0, 1, 2, 0, 2, 3}, false, false, true},
        {"no normals", 12, 0, 3, {0, 1, 3}, false, true, true},
        {"no triangles", 12, 0, 0, {}, false, true, true},
        {"negative positions", -3, 0, 0, {}, false, true, false},
        {"negative normals", 12, -12, 0, {}, false, false, false},
        {"negative indices", 12, 0, -3, {}, false, true, false},
        {"positions not triples", 11, 0, 0, {}, false, true, false},
        {"indices not triples", 12, 0, 2, {0, 1}, false, true, false},
        {"normals fewer than positions", 12, 9, 0, {}, false, false, false},
        {"index past the positions", 12, 0, 3, {0, 1, 4}, false, true, false},
        {"index of the position not given", 9, 0, 3, {0, 1, 3}, false, true, false},
        {"negative index", 12, 0, 3, {0, -1, 2}, false, true, false},
        {"null positions", 12, 0, 0, {}, true, true, false},
        {"null normals with a count", 12, 12, 0, {}, false, true, false},
        {"null indices with a count", 12, 0, 3, {}, false, true, false},
    };
    AGeometryItemFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A negative count cannot size a vector, so the array is left empty while the negative
        // number itself still goes to CreateMesh.
        std::vector<float> positions(c.positionCount > 0 ? c.positionCount : 0, 0.5f);
        std::vector<float> normals(c.normalCount > 0 ? c.normalCount : 0, 1.0f);
        // An empty list is passed as null. That is accepted when the index count is 0, as in "no
        // triangles", and refused when it is 3, as in "null indices with a count".
        const int* indices = c.indices.empty() ? nullptr : c.indices.data();
        auto item = Own(factory.CreateMesh(1, c.nullPositions ? nullptr : positions.data(),
                                           c.nullNormals ? nullptr : normals.data(), indices, c.positionCount,
                                           c.normalCount, c.indexCount, 1));
        EXPECT_EQ(item != nullptr, c.made);
        // EXPECT_EQ does not end the test, so a null item has to be skipped before it is
        // dereferenced below.
        if (!item) continue;
        EXPECT_EQ(AsMesh(item).VertexCount(), static_cast<std::size_t>(c.positionCount / 3));
        EXPECT_EQ(AsMesh(item).Indices(), c.indices);
        // For a mesh made without normals the count is 0, so this also checks that none were
        // invented.
        EXPECT_EQ(AsMesh(item).Normals().size(), static_cast<std::size_t>(c.normalCount));
    }
}

// A polyline's count is in floats and must be a positive multiple of three: 3 makes a single point
// and is accepted, while 0, -3 and 4 give null.
TEST(GeometryItemFactory, PolylineAndPointRefuseWhatTheyCannotRead) {
    AGeometryItemFactory factory;
    const float points[6] = {0, 0, 0, 1, 1, 1};
    // Own frees the item if one is returned against expectation, so a failing check does not leak.
    EXPECT_EQ(Own(factory.CreatePolyline(1, points, 0)), nullptr);
    EXPECT_EQ(Own(factory.CreatePolyline(1, points, -3)), nullptr);
    EXPECT_EQ(Own(factory.CreatePolyline(1, points, 4)), nullptr);
    EXPECT_EQ(Own(factory.CreatePolyline(1, nullptr, 6)), nullptr);
    EXPECT_NE(Own(factory.CreatePolyline(1, points, 3)), nullptr);
    EXPECT_EQ(Own(factory.CreatePoint(1, nullptr)), nullptr);
}

TEST(GeometryItemFactory, FaultsApplyToTheirKindOnly) {
    using Fault = AGeometryItemFactory::Fault;
    struct Case {
        GeometryKind kind;
        Fault fault;
        // What the ThrowStd exception must say; for the other faults it is empty and appears only
        // in the trace.
        const char* message;
    };
    const Case cases[] = {
        {GeometryKind::Mesh, Fault::ReturnNull, ""},
        {GeometryKind::Polyline, Fault::ReturnNull, ""},
        {GeometryKind::Point, Fault::ReturnNull, ""},
        {GeometryKind::Mesh, Fault::ThrowStd, "CreateMesh failed"},
        {GeometryKind::Polyline, Fault::ThrowStd, "CreatePolyline failed"},
        {GeometryKind::Point, Fault::ThrowStd, "CreatePoint failed"},
        {GeometryKind::Mesh, Fault::ThrowOther, ""},
        {GeometryKind::Polyline, Fault::ThrowOther, ""},
        {GeometryKind::Point, Fault::ThrowOther, ""},
    };
    const float xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int triangle[3] = {0, 1, 2};
    // Makes an item of the given kind from valid input, so that a null or an exception points to
    // the fault and not to the arguments.
    auto create = [&](AGeometryItemFactory& factory, GeometryKind kind) {
        switch (kind) {
        case GeometryKind::Mesh:
            return Own(factory.CreateMesh(1, xyz, nullptr, triangle, 9, 0, 3, 1));
        case GeometryKind::Polyline:
            return Own(factory.CreatePolyline(1, xyz, 9));
        case GeometryKind::Point:
            // Point leaves the switch and is made after it, which gives the lambda a return on
            // every path.
            break;
        }
        return Own(factory.CreatePoint(1, xyz));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " kind " + std::to_string(int(c.kind)) + " fault " +
                     std::to_string(int(c.fault)));
        // A new factory for each case keeps one case's fault from leaking into the next.
        AGeometryItemFactory factory;
        factory.SetFault(c.kind, c.fault);
        switch (c.fault) {
        case Fault::ReturnNull:
            EXPECT_EQ(create(factory, c.kind), nullptr);
            break;
        case Fault::ThrowStd:
            try {
                create(factory, c.kind);
                // Reached only if create returned normally, which would mean the fault did not
                // fire.
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
            break;
        case Fault::ThrowOther:
            // The thrown value is an int, so a handler for std::exception alone would not catch
            // it.
            EXPECT_THROW(create(factory, c.kind), int);
            break;
        // No case uses None; it is listed so that the switch names every fault.
        case Fault::None:
            break;
        }
        // The fault is still set here, and the two other kinds must be made as usual.
        for (GeometryKind other : {GeometryKind::Mesh, GeometryKind::Polyline, GeometryKind::Point})
            if (other != c.kind) {
                EXPECT_NE(create(factory, other), nullptr);
            }
        // The same factory must work for the faulted kind again once its faults are cleared.
        factory.ClearFaults();
        EXPECT_NE(create(factory, c.kind), nullptr);
    }
}
