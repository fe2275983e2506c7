/*
 * Exercises api_facet_entity and api_delete_entity_facets through their results: which faces get
 * meshes and which edges get chains, which arguments are refused, what a failed call leaves
 * behind, and how a mesh manager hears of faces. The small helpers count meshes and chains under
 * an entity, or copy meshes out so that two runs can be compared after the facets are gone. The
 * default tolerances and the installed mesh manager are shared by the whole process, so a test
 * that sets them puts the former values back. Memory is judged by the difference between two
 * live_blocks readings, never by an absolute figure.
 */
#include "FacetFixtures.h"

#include <utility>

namespace {

// A face without facets shows as a null mesh, so this count drops to 0 once the meshes under e are
// freed.
int meshed_faces(ENTITY* e) {
    int n = 0;
    for (FACE* f : faces_of(e))
        n += GetSequentialMesh(f) != nullptr ? 1 : 0;
    return n;
}

// An edge counts when read_chain gives at least one point; it gives none when the edge has no
// facet points.
int chained_edges(ENTITY* e) {
    int n = 0;
    for (EDGE* edge : edges_of(e))
        n += read_chain(edge).empty() ? 0 : 1;
    return n;
}

// EXPECT is used because a gtest ASSERT returns without a value and would not compile in a
// function that returns a pointer.
BODY* make_cylinder() {
    BODY* b = nullptr;
    EXPECT_TRUE(api_make_cylinder(1, 2, b).ok());
    return b;
}

// Faceting covers everything under the entity it is given and nothing beside it; deleting
// facets takes all of it off again.
TEST_F(ScopedHistoryTest, FacetEntityCoversWhatIsUnderTheEntity) {
    struct Case {
        const char* name;
        // Builds the model and returns the entity to facet, which may lie below the body. The
        // lambdas drop the outcome of the make call; the loop's null check stands in for it.
        std::function<ENTITY*()> target;
        int meshes, chains; ///< under the target, after faceting
    };
    // The counts follow from the topology. A cylinder has 3 faces and 2 edges, so its lump and its
    // shell give 3 and 2, while its front face alone gives 1 mesh but 2 chains, being bounded by
    // both edges.
    const Case cases[] = {
        {"solid body",
         [] {
             BODY* b = nullptr;
             api_make_cuboid(1, 2, 3, b);
             return b;
         },
         6, 12},
        {"wire body",
         [] {
             BODY* b = nullptr;
             // Three points not joined back to the first make two edges, hence two chains and no
             // mesh.
             api_make_wire({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0)}, false, b);
             return b;
         },
         0, 2},
        {"circular wire",
         [] {
             BODY* b = nullptr;
             api_make_circular_wire(QELposition(), QELvector(0, 0, 1), 1, b);
             return b;
         },
         0, 1},
        {"free face",
         [] {
             FACE* f = nullptr;
             api_make_free_planar_face({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(0, 1, 0)}, f);
             return f;
         },
         1, 3},
        {"free edge",
         [] {
             EDGE* e = nullptr;
             api_make_free_arc_edge(QELposition(), QELvector(0, 0, 1), 1, 0, 1, e);
             return e;
         },
         0, 1},
        {"lump", [] { return make_cylinder()->lumps().front(); }, 3, 2},
        {"shell", [] { return make_cylinder()->lumps().front()->shells().front(); }, 3, 2},
        {"face of a body", [] { return faces_of(make_cylinder()).front(); }, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTITY* target = c.target();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(api_facet_entity(target).ok());
        EXPECT_EQ(meshed_faces(target), c.meshes);
        EXPECT_EQ(chained_edges(target), c.chains);
        // Nothing beside the target: the rest of its body stays bare.
        ENTITY* top = get_owner(target);
        // Counting from the top owner exposes stray facets: with one cylinder face as target, the
        // whole body must still show 1 mesh, not 3.
        EXPECT_EQ(meshed_faces(top), c.meshes);
        EXPECT_EQ(chained_edges(top), c.chains);

        // Flag 0 frees the faces' meshes only; a flag other than 0 or 1 frees nothing.
        ASSERT_TRUE(api_delete_entity_facets(target, 0).ok());
        EXPECT_EQ(meshed_faces(top), 0);
        EXPECT_EQ(chained_edges(top), c.chains);
        // The meshes are put back first, so that the refused call with flag 2 has something it
        // could take away; the counts after it show that nothing went.
        ASSERT_TRUE(api_facet_entity(target).ok());
        EXPECT_EQ(api_delete_entity_facets(target, 2).error_number(), QUOR_BAD_ARGUMENT);
        EXPECT_EQ(meshed_faces(top), c.meshes);
        EXPECT_EQ(chained_edges(top), c.chains);
        // Without a flag both kinds go, the meshes and the chains, in one call.
        ASSERT_TRUE(api_delete_entity_facets(target).ok());
        EXPECT_EQ(meshed_faces(top), 0);
        EXPECT_EQ(chained_edges(top), 0);
    }
}

// Faceting and deleting facets must refuse the same entities with the same code, so each row is
// run through both calls.
TEST_F(ScopedHistoryTest, FacetingRefusesWhatItDoesNotCover) {
    BODY* deleted = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, deleted).ok());
    // The fixture's history stream keeps a deleted entity readable, which is why this pointer can
    // still be passed in and be recognised as deleted.
    ASSERT_TRUE(api_del_entity(deleted).ok());
    VERTEX* vertex = nullptr;
    APOINT* point = nullptr;
    WCS* wcs = nullptr;
    QELCOLLECTION* collection = nullptr;
    QELGROUP* group = nullptr;
    FACET_BODY* facets = nullptr;
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_free_vertex(QELposition(), vertex).ok());
    ASSERT_TRUE(api_make_point(QELposition(), point).ok());
    ASSERT_TRUE(api_make_wcs(QELposition(), QELvector(1, 0, 0), QELvector(0, 1, 0), wcs).ok());
    ASSERT_TRUE(api_make_collection(collection).ok());
    ASSERT_TRUE(api_make_group(group).ok());
    // One triangle: nine coordinates for three corners, then the three corner indices.
    ASSERT_TRUE(api_make_facet_body({facet_face_data{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}}}, facets).ok());
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    // Needed by the table below, where attributes().front() must have an element to return.
    ASSERT_TRUE(api_add_generic_named_attribute(body, "mark").ok());
    struct Case {
        const char* name;
        ENTITY* e;
        err_mess_type err;
    };
    const Case cases[] = {
        {"null", nullptr, QUOR_NULL_ENTITY},
        {"deleted body", deleted, QUOR_DELETED_ENTITY},
        {"vertex", vertex, QUOR_WRONG_TYPE},
        {"point", point, QUOR_WRONG_TYPE},
        {"wcs", wcs, QUOR_WRONG_TYPE},
        {"collection", collection, QUOR_WRONG_TYPE},
        {"group", group, QUOR_WRONG_TYPE},
        {"facet body", facets, QUOR_WRONG_TYPE},
        {"attribute", body->attributes().front(), QUOR_WRONG_TYPE},
        {"loop", faces_of(body).front()->loops().front(), QUOR_WRONG_TYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api_facet_entity(c.e).error_number(), c.err);
        EXPECT_EQ(api_delete_entity_facets(c.e).error_number(), c.err);
    }
    // The loop and the attribute belong to this live body. Had a call climbed to the owner instead
    // of refusing, meshes would show up here.
    EXPECT_EQ(meshed_faces(body), 0);
}

TEST_F(ScopedHistoryTest, RefacetingReplacesFacetsAndDeletingThemGivesEverythingBack) {
    BODY* body = make_cylinder();
    // Read after the cylinder is built, so that the later differences come from facets alone.
    const long long bare = quor_get_memory_stats().live_blocks;
    ASSERT_TRUE(api_facet_entity(body).ok());
    const long long faceted = quor_get_memory_stats().live_blocks;
    EXPECT_GT(faceted, bare);
    ASSERT_TRUE(api_facet_entity(body).ok());
    // Equal counts mean the second call released the first call's facets; if it had merely added
    // its own, the figure would have grown.
    EXPECT_EQ(quor_get_memory_stats().live_blocks, faceted);
    ASSERT_TRUE(api_delete_entity_facets(body).ok());
    EXPECT_EQ(quor_get_memory_stats().live_blocks, bare);
}

// A call that fails attaches nothing: the facets of an earlier call stay as they were.
TEST_F(ScopedHistoryTest, FailedFacetingLeavesTheModelAsItWas) {
    BODY* sphere = nullptr;
    ASSERT_TRUE(api_make_sphere(1, sphere).ok());
    ASSERT_TRUE(api_facet_entity(sphere).ok());
    FACE* face = faces_of(sphere).front();
    // The pointer itself is the evidence: while GetSequentialMesh still returns it, no later call
    // has replaced the mesh.
    SEQUENTIAL_MESH* mesh = GetSequentialMesh(face);

    // NaN compares false with every number, so a plain test for "not above zero" written as value
    // <= 0 would let it through.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double relative, absolute, normal_degrees;
        err_mess_type err;
    };
    // Each row has one value that makes the call fail. The last row differs in kind: its
    // tolerances are legal arguments, so the failure is reported as QUOR_FACET_FAILED and not as
    // QUOR_BAD_ARGUMENT.
    const Case cases[] = {
        {"zero normal tolerance", 0.01, 0, 0, QUOR_BAD_ARGUMENT},
        {"NaN normal tolerance", 0.01, 0, nan, QUOR_BAD_ARGUMENT},
        {"negative relative tolerance", -0.01, 0, 15, QUOR_BAD_ARGUMENT},
        {"negative surface tolerance", 0.01, -1, 15, QUOR_BAD_ARGUMENT},
        {"infinite surface tolerance", 0.01, INFINITY, 15, QUOR_BAD_ARGUMENT},
        {"too fine to mesh", 0.01, 1e-13, 15, QUOR_FACET_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        facet_options_visualization fo;
        fo.set_relative_tolerance(c.relative);
        fo.set_surface_tolerance(c.absolute);
        fo.set_normal_tolerance(c.normal_degrees);
        EXPECT_EQ(api_facet_entity(sphere, &fo).error_number(), c.err);
        EXPECT_EQ(GetSequentialMesh(face), mesh);
    }

    quor_fault_arm("api_facet_entity", 1, QUOR_INJECTED_FAULT);
    EXPECT_EQ(api_facet_entity(sphere).error_number(), QUOR_INJECTED_FAULT);
    EXPECT_EQ(GetSequentialMesh(face), mesh);
    // The same fault raised as an exception: the call is left by unwinding instead of by a
    // returned outcome, and the old mesh must survive that way out too.
    quor_fault_arm_throw("api_facet_entity", 1, QUOR_INJECTED_FAULT);
    EXPECT_THROW(api_facet_entity(sphere), quor_exception);
    EXPECT_EQ(GetSequentialMesh(face), mesh);
}

TEST_F(ScopedHistoryTest, DefaultOptionsFollowTheProcessDefaults) {
    const double relative = facet_options_visualization::default_relative_tolerance();
    const double normal = facet_options_visualization::default_normal_tolerance();
    EXPECT_DOUBLE_EQ(relative, 1.0 / 500);
    EXPECT_DOUBLE_EQ(normal, 15.0);

    BODY* sphere = nullptr;
    ASSERT_TRUE(api_make_sphere(1, sphere).ok());
    ASSERT_TRUE(api_facet_entity(sphere).ok());
    const int coarse = GetSequentialMesh(faces_of(sphere).front())->node_count();
    // Restoring in a destructor also covers an ASSERT that leaves the test early; otherwise later
    // tests in the process would facet with the tightened tolerance.
    struct Restore {
        double relative, normal;
        ~Restore() { facet_options_visualization::set_defaults(relative, normal); }
    } restore{relative, normal};
    facet_options_visualization::set_defaults(relative / 10, normal);
    EXPECT_DOUBLE_EQ(facet_options_visualization().relative_tolerance(), relative / 10);
    ASSERT_TRUE(api_facet_entity(sphere).ok());
    // The call without options picks up the new default of 1/5000 in place of 1/500, and a tighter
    // tolerance on the same sphere needs more nodes.
    EXPECT_GT(GetSequentialMesh(faces_of(sphere).front())->node_count(), coarse);

    // An absolute tolerance wins over the relative one.
    facet_options_visualization a, b;
    // Here a carries the relative tolerance 1/5000 from the changed defaults and b gets 0.5. With
    // the same absolute 0.01 their node counts match only if the relative value plays no part.
    a.set_surface_tolerance(0.01);
    b.set_surface_tolerance(0.01);
    b.set_relative_tolerance(0.5);
    ASSERT_TRUE(api_facet_entity(sphere, &a).ok());
    const int with_a = GetSequentialMesh(faces_of(sphere).front())->node_count();
    ASSERT_TRUE(api_facet_entity(sphere, &b).ok());
    EXPECT_EQ(GetSequentialMesh(faces_of(sphere).front())->node_count(), with_a);
}

TEST_F(ScopedHistoryTest, InstalledMeshManagerHearsOfEveryFaceMeshed) {
    const int live = INDEXED_MESH_MANAGER::live_count();
    MESH_MANAGER* previous = nullptr;
    ASSERT_TRUE(api_get_mesh_manager(previous).ok());
    auto* manager = new INDEXED_MESH_MANAGER;
    EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), live + 1);
    // Installing does not hand over ownership: the test goes on using the manager after taking it
    // out, and deletes it itself.
    ASSERT_TRUE(api_set_mesh_manager(manager).ok());
    MESH_MANAGER* installed = nullptr;
    ASSERT_TRUE(api_get_mesh_manager(installed).ok());
    EXPECT_EQ(installed, manager);

    BODY* block = nullptr;
    BODY* wire = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, block).ok());
    ASSERT_TRUE(api_make_circular_wire(QELposition(), QELvector(0, 0, 1), 1, wire).ok());
    ASSERT_TRUE(api_facet_entity(block).ok());
    ASSERT_TRUE(api_facet_entity(wire).ok());
    // The wire has an edge but no face, so the count stays at the block's 6 faces.
    EXPECT_EQ(manager->face_count(), 6);

    // Without a manager faceting still works.
    ASSERT_TRUE(api_set_mesh_manager(nullptr).ok());
    ASSERT_TRUE(api_get_mesh_manager(installed).ok());
    EXPECT_EQ(installed, nullptr);
    ASSERT_TRUE(api_facet_entity(block).ok());
    // Still 6, since the block was meshed again while this manager was not installed.
    EXPECT_EQ(manager->face_count(), 6);

    // A manager deleted while installed is no longer reached.
    ASSERT_TRUE(api_set_mesh_manager(manager).ok());
    delete manager;
    EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), live);
    ASSERT_TRUE(api_get_mesh_manager(installed).ok());
    EXPECT_EQ(installed, nullptr);
    EXPECT_TRUE(api_facet_entity(block).ok());
    // Puts back the manager found at the start, so that later tests see the process as it was.
    ASSERT_TRUE(api_set_mesh_manager(previous).ok());
}

/// A manager that, hearing of its first face, facets another entity from inside the call.
class NestingManager : public MESH_MANAGER {
public:
    // Keeps a plain pointer, so the inner entity must stay alive until the first face has been
    // announced.
    explicit NestingManager(ENTITY* inner) : inner_(inner) {}
    void announce_face(FACE*) override {
        ++faces;
        // inner_ is cleared before the nested call, because that call announces its faces to this
        // same manager; left set, it would recurse without end. With a cuboid outside and a
        // cylinder inside, the first announcement makes faces 1, the nested call brings it to 4,
        // and the other five outer faces end at 9.
        if (ENTITY* inner = std::exchange(inner_, nullptr)) inner_ok = api_facet_entity(inner).ok();
    }
    int faces = 0;
    // Stays false unless the nested call both ran and succeeded.
    bool inner_ok = false;

private:
    ENTITY* inner_;
};

// Copies the meshes in the order of faces_of, so the result remains valid after the facets are
// deleted.
std::vector<MeshData> meshes_of(ENTITY* e) {
    std::vector<MeshData> out;
    for (FACE* face : faces_of(e))
        out.push_back(read_mesh(face));
    return out;
}

// Compares coordinates exactly, without a tolerance, and triangles by node index. The sizes are
// asserted before indexing; a failed ASSERT leaves only this helper, and the calling test carries
// on.
void expect_same_meshes(const std::vector<MeshData>& got, const std::vector<MeshData>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t f = 0; f < got.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        ASSERT_EQ(got[f].nodes.size(), expected[f].nodes.size());
        for (std::size_t n = 0; n < got[f].nodes.size(); ++n)
            EXPECT_TRUE(same_position(got[f].nodes[n], expected[f].nodes[n]));
        EXPECT_EQ(got[f].triangles, expected[f].triangles);
    }
}

// A manager may facet from inside an announcement: the inner call works apart from the outer
// one, and both end as they would alone, giving their memory back when their facets go.
TEST_F(ScopedHistoryTest, FacetingFromInsideAnAnnouncementLeavesBothCallsWhole) {
    BODY* outer = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 2, 3, outer).ok());
    BODY* inner = make_cylinder();
    const long long bare = quor_get_memory_stats().live_blocks;
    ASSERT_TRUE(api_facet_entity(outer).ok());
    ASSERT_TRUE(api_facet_entity(inner).ok());
    const std::vector<MeshData> outer_alone = meshes_of(outer), inner_alone = meshes_of(inner);
    // Both bodies go back to bare, so that the nested run starts from the same state as the
    // separate runs it is compared with.
    ASSERT_TRUE(api_delete_entity_facets(outer).ok());
    ASSERT_TRUE(api_delete_entity_facets(inner).ok());

    MESH_MANAGER* previous = nullptr;
    ASSERT_TRUE(api_get_mesh_manager(previous).ok());
    NestingManager manager(inner);
    ASSERT_TRUE(api_set_mesh_manager(&manager).ok());
    // EXPECT and not ASSERT: a failure must still reach the next line, which takes the
    // stack-allocated manager out again.
    EXPECT_TRUE(api_facet_entity(outer).ok());
    ASSERT_TRUE(api_set_mesh_manager(previous).ok());

    EXPECT_TRUE(manager.inner_ok);
    EXPECT_EQ(manager.faces, 6 + 3);
    expect_same_meshes(meshes_of(outer), outer_alone);
    expect_same_meshes(meshes_of(inner), inner_alone);
    EXPECT_EQ(chained_edges(outer), 12);
    EXPECT_EQ(chained_edges(inner), 2);
    ASSERT_TRUE(api_delete_entity_facets(outer).ok());
    ASSERT_TRUE(api_delete_entity_facets(inner).ok());
    EXPECT_EQ(quor_get_memory_stats().live_blocks, bare);
}

} // namespace
