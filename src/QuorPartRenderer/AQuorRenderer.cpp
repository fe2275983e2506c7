/*
 * Creates, copies, assigns and resets the renderer, and keeps the records that one pass leaves for
 * the next. preRender calls ClearAll before a full redraw, recordPart and recordBodyRenderId store
 * scene paths, and postRender stores the state that GetRecordedState returns. renderLock covers
 * the recorded state, recordsLock the part and body paths, and extentLock the geometry box;
 * ClearAll takes renderLock before recordsLock.
 */
#include "CriticalSectionScope.h"
#include "RendererPrivate.h"
#include "SceneItems.h"
#include <QELVizCore/RenderingOptions.h>
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

namespace {

const DWORD renderLockSpinCount = 1024;

} // namespace

AQuorRenderer::AQuorRenderer(QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId)
    : ARenderer(sceneBuilder, renderId), partId(0), partRenderId(), geometryBox(), defaultFaceColor(),
      defaultEdgeColor(), defaultVertexColor(), faceOverrideColor(), hasFaceOverrideColor(false), lastState(nullptr),
      lastStateStamp(-1), lastEntityCount(0), pmiRenderer(nullptr), bodyRenderIds(), renderLock(),
      internals(std::make_unique<Private>()) {
    if (sceneBuilder != nullptr) {
        // A builder that offers no options gives the defaults of fresh options, as in the pass.
        const QELVizCore::RenderingOptions& options = renderingOptionsOf(sceneBuilder);
        defaultFaceColor = options.GetDefaultFaceColor();
        defaultEdgeColor = options.GetDefaultEdgeColor();
        defaultVertexColor = options.GetDefaultVertexColor();
    } else {
        defaultFaceColor = QELVizCore::RGBAColor(0, 1, 0, 255);
    }
    InitializeCriticalSectionAndSpinCount(&renderLock, renderLockSpinCount);
}

// The copy gets no PMI renderer, since the destructor deletes it and two owners would delete it
// twice. The part and body records are filled in the constructor body, where the source's
// recordsLock can be held over the reads.
AQuorRenderer::AQuorRenderer(const AQuorRenderer& other)
    : ARenderer(other), partId(), partRenderId(), geometryBox(other.GetGeometryBox()),
      defaultFaceColor(other.defaultFaceColor), defaultEdgeColor(other.defaultEdgeColor),
      defaultVertexColor(other.defaultVertexColor), faceOverrideColor(other.faceOverrideColor),
      hasFaceOverrideColor(other.hasFaceOverrideColor), lastState(other.lastState),
      lastStateStamp(other.lastStateStamp), lastEntityCount(other.lastEntityCount), pmiRenderer(nullptr),
      bodyRenderIds(), renderLock(),
      internals(std::make_unique<Private>(other.internals->rendersAtRoot, other.internals->incremental)) {
    {
        const std::lock_guard<std::mutex> records(other.internals->recordsLock);
        partId = other.partId;
        partRenderId = other.partRenderId;
        bodyRenderIds = other.bodyRenderIds;
    }
    InitializeCriticalSectionAndSpinCount(&renderLock, renderLockSpinCount);
}

AQuorRenderer& AQuorRenderer::operator=(const AQuorRenderer& other) {
    // Without this return, assigning a renderer to itself would drop its own per-entity records
    // further down.
    if (this == &other) return *this;
    ARenderer::operator=(other);
    // The source's records are copied out under its lock and in under this one's, never both
    // held: two renderers assigned to each other on two threads cannot wait for each other.
    std::uint64_t id = 0;
    QELVizCore::RenderId part;
    BodyRenderIds bodies;
    {
        const std::lock_guard<std::mutex> records(other.internals->recordsLock);
        id = other.partId;
        part = other.partRenderId;
        bodies = other.bodyRenderIds;
    }
    {
        const std::lock_guard<std::mutex> records(internals->recordsLock);
        partId = id;
        partRenderId = part;
        bodyRenderIds = bodies;
    }
    // GetGeometryBox returns a copy and has released the source's extentLock by the time
    // publishing starts.
    publishGeometryBox(other.GetGeometryBox());
    defaultFaceColor = other.defaultFaceColor;
    defaultEdgeColor = other.defaultEdgeColor;
    defaultVertexColor = other.defaultVertexColor;
    faceOverrideColor = other.faceOverrideColor;
    hasFaceOverrideColor = other.hasFaceOverrideColor;
    lastState = other.lastState;
    lastStateStamp = other.lastStateStamp;
    lastEntityCount = other.lastEntityCount;
    internals->rendersAtRoot = other.internals->rendersAtRoot;
    internals->incremental = other.internals->incremental;
    // This renderer's per-entity records describe its own last pass, not the source's state
    // taken above: dropped, so that the next pass that finds a change is full.
    internals->topLevel.clear();
    internals->plan = IncrementalPlan();
    internals->extentParts.clear();
    // -1 makes postRender list and count the entities itself instead of taking over the count of
    // an earlier walk.
    internals->walkedCount = -1;
    return *this;
}

AQuorRenderer::~AQuorRenderer() {
    delete pmiRenderer;
    pmiRenderer = nullptr;
    lastState = nullptr;
    DeleteCriticalSection(&renderLock);
}

// Takes ownership: the renderer held before is deleted, and passing null leaves none. Setting the
// same pointer again returns early, as it would otherwise be deleted and then kept.
void AQuorRenderer::SetPMIRenderer(QELVizCore::ARenderer* renderer) {
    if (renderer == pmiRenderer) return;
    delete pmiRenderer;
    pmiRenderer = renderer;
}

void AQuorRenderer::SetFaceOverrideColor(const QELVizCore::RGBAColor& color) {
    faceOverrideColor = color;
    hasFaceOverrideColor = true;
}

void AQuorRenderer::SetIncrementalPasses(bool on) {
    internals->incremental = on;
    if (on) return;
    // postRender updates topLevel only while incremental passes are on, so records kept across an
    // off period would describe an outdated pass.
    internals->topLevel.clear();
    internals->extentParts.clear();
}

bool AQuorRenderer::GetIncrementalPasses() const { return internals->incremental; }

int AQuorRenderer::GetRedrawnCount() const { return internals->redrawn.load(); }

// The result is null after ClearAll until a pass records a state again.
DELTA_STATE* AQuorRenderer::GetRecordedState() const {
    // Written by the pass and ClearAll under the lock; mutable in effect only for the lock.
    const CriticalSectionScope lock(const_cast<CRITICAL_SECTION&>(renderLock));
    return lastState;
}

void AQuorRenderer::GetEntities(ENTITY_LIST& list) const { getEntitiesImpl(list); }

QELbox AQuorRenderer::GetGeometryBox() const {
    const std::lock_guard<std::mutex> lock(internals->extentLock);
    return geometryBox;
}

QELbox AQuorRenderer::GetPartBox() const { return GetGeometryBox(); }

void AQuorRenderer::ClearAll() {
    const CriticalSectionScope lock(renderLock);
    if (QELVizCore::SceneBuilder* scene = getSceneBuilder()) {
        // The old paths are used here before they are reset at the end. With no part recorded the
        // path is empty, and RemoveNode then changes nothing.
        scene->RemoveNode(partRenderId);
        scene->ClearNode(baseRenderId);
    }
    lastState = nullptr;
    lastStateStamp = -1;
    // A count of 0 makes the next preRender that lists entities, say 12 of them, take the full
    // redraw branch without comparing states.
    lastEntityCount = 0;
    if (pmiRenderer != nullptr) pmiRenderer->ClearAll();
    internals->topLevel.clear();
    internals->plan = IncrementalPlan();
    internals->walkedCount = -1;
    ++internals->clears;
    const std::lock_guard<std::mutex> records(internals->recordsLock);
    bodyRenderIds.clear();
    partRenderId = QELVizCore::RenderId();
}

void AQuorRenderer::recordBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path) {
    const std::lock_guard<std::mutex> records(internals->recordsLock);
    // A known key gets the new path in place of its old one, and BodyRenderIds re-indexes the
    // record so that KeyOf can find it by the new path.
    bodyRenderIds.insert_or_assign(key, path);
}

void AQuorRenderer::recordPart(std::uint64_t id, const QELVizCore::RenderId& path) {
    // Both values change under one lock, so a reader holding recordsLock cannot pair a new id with
    // an old path.
    const std::lock_guard<std::mutex> records(internals->recordsLock);
    partId = id;
    partRenderId = path;
}

} // namespace QuorViz
