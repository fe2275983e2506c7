#include "RendererPrivate.h"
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

/// The first of `body`'s faces, edges or vertices (by `listSubEntities`) whose tag is `tag`, or
/// null.
ENTITY* subEntityOf(ENTITY* body, ListSubEntities listSubEntities, std::uint64_t tag) {
    ENTITY_LIST candidates;
    listSubEntities(body, candidates, 0, nullptr);
    for (int j = 0; j < candidates.count(); ++j) {
        ENTITY* candidate = candidates[j];
        if (candidate != nullptr && entityTag(candidate) == tag) return candidate;
    }
    return nullptr;
}

} // namespace

void AQuorRenderer::Private::recordDrawn(AQuorRenderer& renderer, ENTITY* entity, const TopLevelRecord& record,
                                         const QELVizCore::RenderId& path) {
    const bool body = record.kind == BodyKind::Body;
    int kernelId = -1;
    if (body && !api_get_entity_id(entity, kernelId).ok()) kernelId = -1;
    const std::lock_guard<std::mutex> records(renderer.internals->recordsLock);
    renderer.bodyRenderIds.insert_or_assign(QELVizCore::EntityId(record.tag, QELVizCore::ET_BODY, record.tag), path);
    if (body) renderer.internals->recordedBodies.note(record.tag, kernelId);
}

void AQuorRenderer::Private::beginFullWalk(AQuorRenderer& renderer) {
    const std::lock_guard<std::mutex> records(renderer.internals->recordsLock);
    renderer.internals->recordedBodies.beginWalk();
}

ENTITY* AQuorRenderer::Private::drawnBody(const AQuorRenderer& renderer, std::uint64_t tag) {
    int kernelId = -1;
    {
        // Only a body whose record stands: an incremental pass that took a body's node away
        // erased its record, not its note.
        const std::lock_guard<std::mutex> records(renderer.internals->recordsLock);
        if (renderer.bodyRenderIds.count(QELVizCore::EntityId(tag, QELVizCore::ET_BODY, tag)) == 0 ||
            !renderer.internals->recordedBodies.kernelIdOf(tag, kernelId))
            return nullptr;
    }
    // A deleted body is no longer found by its id; one whose tag changed since is not taken.
    ENTITY* body = nullptr;
    if (!api_get_entity_from_id(kernelId, body, nullptr).ok()) return nullptr;
    return is_BODY(body) && renderer.tagEntity(body) == tag ? body : nullptr;
}

// A body the last pass drew under a tag no other drawn body carried is found by its kernel id;
// every other lookup, and one whose body holds no match, walks the model's bodies in list order.
bool AQuorRenderer::getEntityById(const QELVizCore::EntityId& id, ENTITY*& owner, ENTITY*& target) const {
    const std::uint64_t bodyTag = id.IsBody() ? id.GetFirstId() : id.GetSecondId();
    const ListSubEntities listSubEntities = listingFor(id);
    // The answer from `body`, whose tag is bodyTag: the body itself, or its entity of the id.
    const auto answerFrom = [&](ENTITY* body) {
        ENTITY* found = id.IsBody() ? nullptr : subEntityOf(body, listSubEntities, id.GetFirstId());
        if (!id.IsBody() && found == nullptr) return false;
        owner = body;
        target = found;
        return true;
    };
    ENTITY* drawn = Private::drawnBody(*this, bodyTag);
    if (drawn != nullptr && answerFrom(drawn)) return true;
    ENTITY_LIST model;
    GetEntities(model);
    for (int i = 0; i < model.count(); ++i) {
        ENTITY* body = model[i];
        if (is_BODY(body) && tagEntity(body) == bodyTag && answerFrom(body)) return true;
    }
    return false;
}

} // namespace QuorViz
