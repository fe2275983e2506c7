#include "RendererPrivate.h"
#include "SceneItems.h"
#include <QELVizCore/RenderingOptions.h>
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <optional>

namespace QuorViz {

using QELVizCore::EntityId;
using QELVizCore::RenderId;
using QELVizCore::RGBAColor;

bool AQuorRenderer::Convert(const EntityId& entity, RenderId& node) {
    const QELVizCore::EntityType type = entity.GetType();
    if (type == QELVizCore::ET_UNKNOWN) return false;
    if (type == QELVizCore::ET_CLOUD || type == QELVizCore::ET_GROUP) {
        node.Clear();
        return true;
    }
    if (pmiRenderer && entity.IsAnnotation()) return pmiRenderer->Convert(entity, node);
    if (type == QELVizCore::ET_BODY || type == QELVizCore::ET_PART) {
        // The record is copied out under the lock; the answer is written once it is free.
        RenderId recorded;
        bool isRecorded = type == QELVizCore::ET_PART;
        {
            const std::lock_guard<std::mutex> records(internals->recordsLock);
            if (isRecorded) {
                recorded = partRenderId;
            } else {
                const auto body = bodyRenderIds.find(entity);
                isRecorded = body != bodyRenderIds.end();
                if (isRecorded) recorded = body->second;
            }
        }
        if (isRecorded) {
            node = recorded;
            return true;
        }
    }
    // Everything below is resolved by the scene builder; without one no path can be found.
    if (!sceneBuilder) return false;

    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard modelHistory(stream);
    ENTITY* owner = nullptr;
    ENTITY* target = nullptr;
    if (!getEntityById(entity, owner, target)) return false;

    bool unused = false;
    RGBAColor ownerColor = renderingOptionsOf(sceneBuilder).GetDefaultFaceColor();
    getObjectRGBAColor(owner, ownerColor, unused);
    if (entity.IsBody()) {
        sceneBuilder->ResolveRenderId(node, entity, ownerColor, ownerColor);
        return true;
    }
    if (target) {
        const HistoryStreamGuard targetHistory(stream);
        RGBAColor entityColor = ownerColor;
        if (entity.IsEdge()) {
            entityColor = defaultEdgeColor;
        } else if (entity.IsVertex()) {
            entityColor = defaultVertexColor;
        }
        getObjectRGBAColor(target, entityColor, unused);
        sceneBuilder->ResolveRenderId(node, entity, ownerColor, entityColor);
    }
    return true;
}

bool AQuorRenderer::Convert(const RenderId& node, EntityId& entity) {
    bool found = pmiRenderer && pmiRenderer->Convert(node, entity);
    // An empty path names no node: no record answers it (the part's path is empty before the
    // first pass and after ClearAll).
    if (!found && node.Length() > 0) {
        // Both records are read at one moment; the answer is written once the lock is free.
        std::optional<EntityId> part;
        EntityId body;
        {
            const std::lock_guard<std::mutex> records(internals->recordsLock);
            if (node == partRenderId) part = EntityId(partId, QELVizCore::ET_PART, partId);
            found = bodyRenderIds.KeyOf(node, body);
        }
        // The part's own node is answered but not marked found: a body record or the scene
        // builder may still name it more precisely.
        if (part) entity = *part;
        if (found) entity = body;
    }
    if (!found && sceneBuilder) sceneBuilder->ResolveEntityId(node, entity);
    return true;
}

bool AQuorRenderer::ConvertToHighlight(const RenderId& node, RenderId*& nodes, int& count) {
    if (pmiRenderer && pmiRenderer->ConvertToHighlight(node, nodes, count)) return true;
    count = 1;
    nodes = new RenderId[1];
    nodes[0] = node;
    return true;
}

} // namespace QuorViz
