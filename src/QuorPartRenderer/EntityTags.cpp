/*
 * Links kernel entities and scene ids in both directions. An id is resolved by computing tags
 * again over the model's bodies and their parts until one matches, so tagEntity must number
 * entities the same way when drawing and when searching.
 */
#include <QuorKernel/Api.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityTag.h>

namespace QuorViz {

namespace {

using ListSubEntities = outcome (*)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*);

/// The kernel listing that an entity id of this type is searched in: faces, edges, or (for
/// every other type) vertices.
ListSubEntities listingFor(const QELVizCore::EntityId& id) {
    if (id.IsFace()) return &api_get_faces;
    if (id.IsEdge()) return &api_get_edges;
    return &api_get_vertices;
}

} // namespace

std::uint64_t AQuorRenderer::tagEntity(ENTITY* entity) const { return entityTag(entity); }

bool AQuorRenderer::getEntityById(const QELVizCore::EntityId& id, ENTITY*& owner, ENTITY*& target) const {
    ENTITY_LIST model;
    GetEntities(model);
    // A body id holds its own tag first; other ids hold their own tag first and the body's second.
    // Face 7 of body 3 is thus searched as 7 among the faces of 3.
    const std::uint64_t bodyTag = id.IsBody() ? id.GetFirstId() : id.GetSecondId();
    const ListSubEntities listSubEntities = listingFor(id);
    for (int i = 0; i < model.count(); ++i) {
        ENTITY* body = model[i];
        if (!is_BODY(body) || tagEntity(body) != bodyTag) continue;
        if (id.IsBody()) {
            owner = body;
            // A body is reported as owner alone, so callers must accept true with a null `target`.
            target = nullptr;
            return true;
        }
        ENTITY_LIST candidates;
        listSubEntities(body, candidates, 0, nullptr);
        for (int j = 0; j < candidates.count(); ++j) {
            ENTITY* candidate = candidates[j];
            if (candidate != nullptr && tagEntity(candidate) == id.GetFirstId()) {
                owner = body;
                target = candidate;
                return true;
            }
        }
    }
    // `owner` and `target` are left untouched here.
    return false;
}

} // namespace QuorViz
