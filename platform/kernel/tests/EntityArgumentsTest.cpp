/*
 * Runs a table of entity calls against a null entity and a deleted one, and checks that each gives
 * the expected error and has no side effects. Every table entry wraps one call in a closure that
 * takes just the entity and supplies the other arguments, so that a single loop can drive calls of
 * different signatures. The expected code for null is the same throughout, while the code for a
 * deleted entity is stored with each entry. A new entity call is covered by adding an entry to the
 * table.
 */
#include "ScopedHistory.h"

#include <functional>

namespace {

// Every call that takes an entity, with its other arguments fixed.
struct Call {
    const char* name;
    // Output arguments are locals inside each closure, so no result carries over from one call to
    // the next.
    std::function<outcome(ENTITY*)> call;
    err_mess_type on_deleted; ///< what a deleted entity gives
};

std::vector<Call> entity_calls() {
    // Gives api_facet_edge an edge, as it does not take a body. A null entity leaves the list
    // empty and yields a null edge; a deleted body still lists its edges, so the call gets a
    // deleted edge and must refuse that. The closure that uses this helper copies it, because it
    // runs after this function has returned.
    const auto edge_of = [](ENTITY* e) {
        ENTITY_LIST edges;
        if (e != nullptr) api_get_edges(e, edges);
        return static_cast<EDGE*>(edges.first());
    };
    // The three topology queries succeed on a deleted body, which stays readable. The remaining
    // calls in the table refuse it with QUOR_DELETED_ENTITY.
    return {
        {"api_get_faces",
         [](ENTITY* e) {
             ENTITY_LIST l;
             return api_get_faces(e, l);
         },
         QUOR_NO_ERROR},
        {"api_get_edges",
         [](ENTITY* e) {
             ENTITY_LIST l;
             return api_get_edges(e, l);
         },
         QUOR_NO_ERROR},
        {"api_get_vertices",
         [](ENTITY* e) {
             ENTITY_LIST l;
             return api_get_vertices(e, l);
         },
         QUOR_NO_ERROR},
        {"api_get_entity_box",
         [](ENTITY* e) {
             QELposition low, high;
             return api_get_entity_box(e, low, high);
         },
         QUOR_DELETED_ENTITY},
        {"api_get_entity_id",
         [](ENTITY* e) {
             int id = 0;
             return api_get_entity_id(e, id);
         },
         QUOR_DELETED_ENTITY},
        {"api_find_named_attribute",
         [](ENTITY* e) {
             ATTRIB_GEN_NAME* a = nullptr;
             return api_find_named_attribute(e, "n", a);
         },
         QUOR_DELETED_ENTITY},
        {"api_add_generic_named_attribute", [](ENTITY* e) { return api_add_generic_named_attribute(e, "n"); },
         QUOR_DELETED_ENTITY},
        {"api_add_generic_named_attribute (int)", [](ENTITY* e) { return api_add_generic_named_attribute(e, "n", 1); },
         QUOR_DELETED_ENTITY},
        {"api_add_generic_named_attribute (real)",
         [](ENTITY* e) { return api_add_generic_named_attribute(e, "n", 1.5); }, QUOR_DELETED_ENTITY},
        {"api_remove_generic_named_attribute", [](ENTITY* e) { return api_remove_generic_named_attribute(e, "n"); },
         QUOR_DELETED_ENTITY},
        {"api_set_id_attribute", [](ENTITY* e) { return api_set_id_attribute(e, 7); }, QUOR_DELETED_ENTITY},
        {"api_rh_get_entity_rgb",
         [](ENTITY* e) {
             rgb_color c;
             int found = 0;
             return api_rh_get_entity_rgb(e, c, 1, found);
         },
         QUOR_DELETED_ENTITY},
        {"api_rh_set_entity_rgb", [](ENTITY* e) { return api_rh_set_entity_rgb(e, rgb_color(1, 0, 0)); },
         QUOR_DELETED_ENTITY},
        {"api_rh_set_material_transparency", [](ENTITY* e) { return api_rh_set_material_transparency(e, 0.5); },
         QUOR_DELETED_ENTITY},
        {"api_facet_entity", [](ENTITY* e) { return api_facet_entity(e); }, QUOR_DELETED_ENTITY},
        {"api_delete_entity_facets", [](ENTITY* e) { return api_delete_entity_facets(e); }, QUOR_DELETED_ENTITY},
        {"api_facet_edge",
         [edge_of](ENTITY* e) {
             int n = 0;
             AF_POINT* head = nullptr;
             return api_facet_edge(edge_of(e), 0.01, 0, 0, n, head);
         },
         QUOR_DELETED_ENTITY},
        {"api_transform_entity", [](ENTITY* e) { return api_transform_entity(e, QELtransf::scaling(2)); },
         QUOR_DELETED_ENTITY},
        {"api_del_entity", [](ENTITY* e) { return api_del_entity(e); }, QUOR_DELETED_ENTITY},
    };
}

TEST_F(ScopedHistoryTest, NullAndDeletedEntitiesAreRefusedAndChangeNothing) {
    for (const Call& c : entity_calls()) {
        SCOPED_TRACE(c.name);
        // Each call gets a body of its own, so an attribute or id found on it afterwards can only
        // come from that call.
        BODY* deleted = nullptr;
        ASSERT_TRUE(api_make_cylinder(1, 2, deleted).ok());
        ASSERT_TRUE(api_del_entity(deleted).ok());
        // Taken after the deletion, which may itself move the stamp, so that only the two calls
        // under test are measured.
        const int stamp = active()->stamp;
        EXPECT_EQ(c.call(nullptr).error_number(), QUOR_NULL_ENTITY);
        EXPECT_EQ(c.call(deleted).error_number(), c.on_deleted);
        EXPECT_EQ(active()->stamp, stamp);
        // Catches a call that returns the right error but has already attached its attribute.
        EXPECT_TRUE(deleted->attributes().empty());
        // An entity that was not asked for its id has -1. A refused api_get_entity_id must not
        // give it one on the way out.
        EXPECT_EQ(deleted->kernel_id(), -1);
    }
}

} // namespace
