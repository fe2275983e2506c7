#include "CriticalSectionScope.h"
#include "RendererPrivate.h"
#include "ShapingKinds.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/History.h>
#include <QuorViz/AQuorRenderer.h>
#include <utility>

namespace QuorViz {

namespace {

/// Sorts entities that came or went into the face list or the edge list; others are skipped.
void sortFacesAndEdges(const ENTITY_LIST& entities, ENTITY_LIST& faces, ENTITY_LIST& edges) {
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (is_FACE(entity))
            faces.add(entity, 1);
        else if (is_EDGE(entity))
            edges.add(entity, 1);
    }
}

/// Puts each entity of `touched` that neither list holds into both: it counts as removed and
/// added again.
void addAsReplaced(const ENTITY_LIST& touched, ENTITY_LIST& removed, ENTITY_LIST& added) {
    touched.init();
    while (ENTITY* entity = touched.next()) {
        // An entity already sorted as created or deleted keeps that single role. A face in `added`
        // alone, reached again through its changed owner, is not put into `removed` too.
        if (added.lookup(entity) >= 0 || removed.lookup(entity) >= 0) continue;
        removed.add(entity, 1);
        added.add(entity, 1);
    }
}

} // namespace

bool AQuorRenderer::preRender() {
    if (pmiRenderer != nullptr) pmiRenderer->ClearAll();
    // The model source's hooks are host code and run first, under no lock of the renderer: a
    // hook may wait for a ClearAll of this renderer on another thread.
    const bool modified = isModifiedImpl();
    // With incremental passes on, a model that says it did not change, under the very state the
    // last pass recorded, is not listed: its entities (and so their count) are those of the
    // last pass, and the pass costs the same at any size of model.
    if (internals->incremental && !modified) {
        const CriticalSectionScope lock(renderLock);
        if (Private::stateAsRecorded(*this)) return false;
    }
    HISTORY_STREAM* modelStream = nullptr;
    bool postsMembership = false;
    if (internals->incremental) {
        getHistoryStreamImpl(modelStream);
        postsMembership = postsMembershipImpl();
    }
    // A model whose kernel posts its membership is not listed while the bulletins tell which
    // entities joined and left it: an edit then costs what it touches.
    if (postsMembership) {
        const CriticalSectionScope lock(renderLock);
        DELTA_STATE* current = nullptr;
        const bool changed = Private::kernelChanged(*this, current) || modified;
        const Private::Planned planned = lastEntityCount > 0
                                             ? Private::planChanges(*this, nullptr, modelStream, current)
                                             : Private::Planned::NeedsList;
        if (planned == Private::Planned::Yes) {
            if (changed) return true;
            internals->plan = IncrementalPlan(); // the list holds entities still: nothing to do
            return false;
        }
        if (planned == Private::Planned::No && changed) {
            ClearAll();
            Private::planFull(*this);
            return true;
        }
    }
    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    const int count = entities.count();

    // The records compared here are ClearAll's too: holding the lock (re-entered by the ClearAll
    // below) puts a ClearAll from another thread wholly before or after the comparison.
    const CriticalSectionScope lock(renderLock);
    if ((count > 0 && lastEntityCount == 0) || (count == 0 && lastEntityCount > 0)) {
        ClearAll();
        Private::planFull(*this);
        return true;
    }

    DELTA_STATE* current = nullptr;
    if (!Private::kernelChanged(*this, current) && !modified) return false;
    if (internals->incremental && Private::planChanges(*this, &entities, modelStream, current) == Private::Planned::Yes)
        return true;
    ClearAll();
    Private::planFull(*this);
    return true;
}

bool AQuorRenderer::Private::kernelChanged(AQuorRenderer& renderer, DELTA_STATE*& current) {
    current = nullptr;
    if (renderer.lastState == nullptr) return false;
    api_get_active_state(current, nullptr);
    const bool stampChanged =
        current != nullptr && current == renderer.lastState && renderer.lastStateStamp != current->stamp;
    ENTITY_LIST removedFaces, addedFaces, removedEdges, addedEdges;
    renderer.findModifiedFacesAndEdges(current, renderer.lastState, removedFaces, addedFaces, removedEdges, addedEdges);
    return stampChanged || removedFaces.count() > 0 || addedFaces.count() > 0 || removedEdges.count() > 0 ||
           addedEdges.count() > 0;
}

bool AQuorRenderer::Private::stateAsRecorded(const AQuorRenderer& renderer) {
    if (renderer.lastState == nullptr) return false;
    DELTA_STATE* current = nullptr;
    api_get_active_state(current, nullptr);
    return current == renderer.lastState && current->stamp == renderer.lastStateStamp;
}

void AQuorRenderer::postRender() {
    DELTA_STATE* state = nullptr;
    api_get_active_state(state, nullptr);
    lastState = state;
    // With no active state the stamp is -1 and lastState is null, so the next preRender skips the
    // history comparison.
    lastStateStamp = state != nullptr ? state->stamp : -1;
    if (internals->incremental) {
        const BULLETIN_BOARD* board = state != nullptr ? state->bb() : nullptr;
        // A missing state or a missing board counts as empty too.
        internals->topLevel.boardEmptyAtRecord = board == nullptr || board->start_bulletin() == nullptr;
        internals->topLevel.extent = GetGeometryBox();
    }
    // An incremental walk drew the list its change test counted.
    if (internals->walkedCount >= 0) {
        // The count is used once: a walkedCount of 12 becomes lastEntityCount and is reset to -1,
        // so a later pass that sets none counts the entities anew below.
        lastEntityCount = std::exchange(internals->walkedCount, -1);
        return;
    }
    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    lastEntityCount = entities.count();
}

void AQuorRenderer::findModifiedFacesAndEdges(DELTA_STATE* current, DELTA_STATE* previous, ENTITY_LIST& removedFaces,
                                              ENTITY_LIST& addedFaces, ENTITY_LIST& removedEdges,
                                              ENTITY_LIST& addedEdges) {
    if (current == nullptr || previous == nullptr || current == previous) return;

    ENTITY_LIST gone, created, changed;
    const BULLETIN_BOARD* board = previous->bb();
    // Bulletins are read only when `previous` is the partner of `current`; otherwise the local
    // lists stay empty and the output lists are left as they came in.
    if (current->partner() == previous && board != nullptr) {
        for (const BULLETIN* bulletin = board->start_bulletin(); bulletin != nullptr; bulletin = bulletin->next()) {
            switch (bulletin->type()) {
            case CREATE_BULLETIN:
                created.add(bulletin->new_entity_ptr(), 1);
                break;
            case CHANGE_BULLETIN:
                changed.add(bulletin->new_entity_ptr(), 1);
                break;
            case DELETE_BULLETIN:
                gone.add(bulletin->old_entity_ptr(), 1);
                break;
            default:
                break;
            }
        }
    }
    // Deleted and created entities are sorted before the changed ones, because addAsReplaced looks
    // them up in these lists to avoid entering them twice.
    sortFacesAndEdges(gone, removedFaces, removedEdges);
    sortFacesAndEdges(created, addedFaces, addedEdges);

    changed.init();
    while (ENTITY* entity = changed.next()) {
        if (!isFaceLike(entity)) continue;
        if (isEdgeLike(entity)) {
            ENTITY_LIST edges;
            api_get_edges(entity, edges, 0, nullptr);
            addAsReplaced(edges, removedEdges, addedEdges);
        }
        ENTITY_LIST faces;
        // A change is widened to all faces the kernel lists for the entity, so one changed owner
        // with six faces reports six replaced faces.
        api_get_faces(entity, faces, 0, nullptr);
        addAsReplaced(faces, removedFaces, addedFaces);
    }
}

bool AQuorRenderer::postsMembershipImpl() const { return false; }

std::string AQuorRenderer::getCurrentStateId() {
    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    // No stream, no states or an unnamed last state all give an empty string.
    if (stream == nullptr) return std::string();
    DELTA_STATE_LIST states;
    stream->list_delta_states(states);
    if (states.count() < 1) return std::string();
    const DELTA_STATE* newest = states[states.count() - 1];
    if (newest == nullptr || newest->get_name() == nullptr) return std::string();
    return std::string(newest->get_name());
}

} // namespace QuorViz
