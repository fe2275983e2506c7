#pragma once
#include "BodyRenderIds.h"
#include "Export.h"
#include <QELVizCore/Color.h>
#include <QELVizCore/Ids.h>
#include <QELVizCore/Renderer.h>
#include <QuorKernel/Values.h>
#include <QuorWin32/CriticalSection.h>
#include <cstdint>
#include <mutex>
#include <string>

class ENTITY;
class ENTITY_LIST;
class BODY;
class FACE;
class EDGE;
class VERTEX;
class APOINT;
class WCS;
class FACET_BODY;
class HISTORY_STREAM;
class DELTA_STATE;

namespace QELVizCore {
class SceneBuilder;
}

namespace QuorViz {

/// Renders one kernel model into the scene of one SceneBuilder and answers the visualization
/// core's picking and extent questions about it. Concrete renderers (QuorRenderer over an
/// ENTITY_LIST, QUORPARTRenderer over a PART) are made with their MakeRenderer factories and
/// deleted through this virtual destructor. The host owns the model, the scene builder and the
/// parent render id; the renderer owns only its second (annotation) renderer.
///
/// Threads: Render, ClearAll, the conversions, GetToolTip and the extent queries may be called
/// from any thread; the setters (SetPMIRenderer, SetFaceOverrideColor) while no other thread
/// uses the renderer. The kernel keeps its default history stream and mesh manager for each
/// thread, so the scope guards of a pass (and a host's) change only the calling thread's and
/// take no lock: passes of different renderers on different threads run side by side, and a
/// guard a host holds delays no pass.
///
/// Locks, in the order they are taken (a lock is only ever taken while holding those above it):
///  1. `renderLock` (a recursive critical section, one per renderer): held by `Render` from
///     after the extent step to the end of the pass, and by `ClearAll` for its whole run. A
///     second renderer that is itself an AQuorRenderer takes its own `renderLock` below its
///     owner's, never above.
///  2. the records lock (one per renderer): held only to copy partId, partRenderId and
///     bodyRenderIds in or out, with no call into other code while it is held.
///  3. the extent lock (one per renderer): held only to copy geometryBox in or out.
/// The conversions, GetToolTip and the extent queries take only 2 or 3, so they never wait for a
/// pass. Host code that runs under `renderLock`: in a pass, the model-source hooks
/// (getEntitiesImpl, getHistoryStreamImpl, getPartIDImpl), the scene builder's calls and the
/// second renderer's Render; in ClearAll (also the one a pass makes in its change test), the
/// scene builder's RemoveNode and ClearNode and the second renderer's ClearAll. Before the lock,
/// and so under no lock of the renderer, run the view check (IsReady), the change test's hooks
/// (isModifiedImpl, getEntitiesImpl, getHistoryStreamImpl) and the extent step. Host code may
/// call any operation of any renderer, and make guards, from there; what it must not do under
/// `renderLock` is wait for another thread that is calling Render or ClearAll of the same
/// renderer.
class QUORVIZ_API AQuorRenderer : public QELVizCore::ARenderer {
public:
    /// Copies every record; the copy gets a lock of its own and no second renderer.
    AQuorRenderer(const AQuorRenderer& other);
    /// Copies every record; keeps this renderer's own lock and second renderer.
    AQuorRenderer& operator=(const AQuorRenderer& other);
    /// Deletes the second renderer. Leaves the scene as it is.
    ~AQuorRenderer() override;

    /// Takes ownership of `renderer` (null: none), deleting the one held before unless it is
    /// the same object.
    void SetPMIRenderer(QELVizCore::ARenderer* renderer);
    /// Stores a face override colour; no render step applies it.
    void SetFaceOverrideColor(const QELVizCore::RGBAColor& color);
    /// Fills `list` with the model's entities, unfiltered: a list source makes it a copy of the
    /// host's list (its order and repeated entries kept), a part adds its entities to it.
    void GetEntities(ENTITY_LIST& list) const;
    /// The extent of the last pass (empty before the first).
    QELbox GetGeometryBox() const;
    QELbox GetPartBox() const;

    /// Removes the renderer's nodes from the scene and forgets every record of the last pass;
    /// keeps the part id and the extent. Holds `renderLock` throughout (so it waits for a pass
    /// on another thread to end); the records are emptied at one moment under the records lock.
    void ClearAll() override;
    /// One render pass. False when it did not run (view missing or not ready, nothing changed,
    /// a scene node that did not open or whose path the scene builder could not give); true
    /// when it ran, also when it ended in an exception, which is reported as one line on
    /// QELVizCore::dbg. Takes `renderLock` after the extent step, so a ClearAll or a pass on
    /// another thread may run between the change test and the walk.
    ///
    /// The node it draws under: "QUORPart" below the host's node when the parent path has two
    /// or more elements, otherwise "ROOT" inside a construction context. Once a pass has opened
    /// "ROOT", the renderer stays at "ROOT" for every later pass, whatever the length of the
    /// path it then records: "ROOT" and "QUORPart" share the id RootNodeId, so going by the
    /// length alone would open a "QUORPart" beside "ROOT" on the second pass and pile up "PART"
    /// nodes that ClearAll could no longer find.
    bool Render() override;

    /// Entity id -> render path of its node: annotations from the second renderer, bodies and
    /// the part from the records of the last pass, anything else looked up in the model and
    /// resolved by the scene builder. Types 10004 and 10007 give an empty path. False (node
    /// untouched) for type -1, for entities not found, and when there is no scene builder to
    /// resolve the path. Safe beside a pass or ClearAll on another thread: the records are read
    /// at one moment under the records lock, then the model lookup (under a HistoryStreamGuard
    /// of this thread) and the scene builder run under no lock. During a pass, a body not yet
    /// recorded is answered as after ClearAll.
    bool Convert(const QELVizCore::EntityId& entity, QELVizCore::RenderId& node) override;
    /// Render path -> entity id: the second renderer, the part's node, the body records (in
    /// O(log n)), then the scene builder. Always true; `entity` keeps its value when nothing
    /// resolves. Safe beside a pass or ClearAll on another thread, as the other direction; the
    /// second renderer and the scene builder are asked under no lock.
    bool Convert(const QELVizCore::RenderId& node, QELVizCore::EntityId& entity) override;
    /// The nodes to highlight for `node`: the second renderer's answer when it gives one,
    /// otherwise a fresh one-element array holding `node`. The caller owns the array and frees
    /// it with delete[]; the previous value of `nodes` is overwritten, not freed. Always true.
    /// Reads no record and takes no lock.
    bool ConvertToHighlight(const QELVizCore::RenderId& node, QELVizCore::RenderId*& nodes, int& count) override;
    /// Extent of the last pass as floats: centre (3), radius (longest side), box (low, high: 6).
    void GetGeometryCenter(float* out) const override;
    float GetGeometryRadius() const override;
    void GetGeometryBox(float* out) const override;
    /// "Label\ntarget id: N\nowner id: M" and the other forms; empty when the node does not
    /// convert. Safe from any thread, as the conversion it makes.
    std::basic_string<unsigned short> GetToolTip(const QELVizCore::RenderId& node) override;

protected:
    AQuorRenderer(QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);

    // Change tracking.
    virtual bool preRender();
    virtual void postRender();
    void findModifiedFacesAndEdges(DELTA_STATE* current, DELTA_STATE* previous, ENTITY_LIST& removedFaces,
                                   ENTITY_LIST& addedFaces, ENTITY_LIST& removedEdges, ENTITY_LIST& addedEdges);
    std::string getCurrentStateId();

    // Selection and extent.
    void getEntitiesToRender(ENTITY_LIST& result);
    bool computeTessParams();

    // Scene construction.
    /// Walks the model into a "PART" container in the current node. False when the container
    /// does not open (nothing walked): the pass then counts as not run, like an unopened scene node.
    bool renderQUORPart();
    bool renderPMI();
    bool renderBody(BODY* body);
    bool renderFreeEntity(ENTITY* entity);
    bool renderBodyFaces(BODY* body);
    bool renderBodyEdges(BODY* body);
    bool renderBodyVertices(BODY* body);

    // Geometry emission.
    bool renderFace(FACE* face, const QELVizCore::RGBAColor& color);
    bool renderEdge(EDGE* edge, const QELVizCore::RGBAColor& color);
    bool renderVertex(VERTEX* vertex, const QELVizCore::RGBAColor& color);
    bool renderPoint(APOINT* point);
    bool renderFacetBody(FACET_BODY& body);
    bool renderWCS(WCS* wcs);

    // Identity.
    std::uint64_t tagEntity(ENTITY* entity) const;
    bool getEntityById(const QELVizCore::EntityId& id, ENTITY*& owner, ENTITY*& target) const;
    bool getObjectRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color, bool& isDefault) const;

    // The model source.
    virtual void getEntitiesImpl(ENTITY_LIST& out) const = 0;
    virtual void getHistoryStreamImpl(HISTORY_STREAM*& out) const = 0;
    virtual bool isModifiedImpl() const = 0;
    virtual std::uint64_t getPartIDImpl() const = 0;

    // The records: partId, partRenderId and bodyRenderIds are read by the conversions, from
    // any thread, under the records lock. A derived class that changes them while conversions
    // may run on another thread does it through these two; directly, only where none can.
    /// Records the path of a shown body-level node in bodyRenderIds, under the records lock.
    void recordBodyRenderId(const QELVizCore::EntityId& key, const QELVizCore::RenderId& path);
    /// Sets partId and partRenderId, under the records lock.
    void recordPart(std::uint64_t id, const QELVizCore::RenderId& path);
    /// Replaces the extent box under its own lock.
    void publishGeometryBox(const QELbox& box);

    std::uint64_t partId;
    QELVizCore::RenderId partRenderId;
    QELbox geometryBox;
    QELVizCore::RGBAColor defaultFaceColor;
    QELVizCore::RGBAColor defaultEdgeColor;
    QELVizCore::RGBAColor defaultVertexColor;
    QELVizCore::RGBAColor faceOverrideColor;
    bool hasFaceOverrideColor;
    DELTA_STATE* lastState;
    int lastStateStamp;
    int lastEntityCount;
    QELVizCore::ARenderer* pmiRenderer;
    BodyRenderIds bodyRenderIds;
    CRITICAL_SECTION renderLock;

private:
    /// The group fillers on any entity whose faces, edges or vertices the kernel lists: the
    /// renderBody... members forward here, free faces, edges and vertices come here directly.
    bool fillFaceNodes(ENTITY* entity);
    bool fillEdgeNodes(ENTITY* entity);
    bool fillVertexNodes(ENTITY* entity);

    /// Guards the records the conversions read (partId, partRenderId, bodyRenderIds) against
    /// the pass and ClearAll, which change them under it. Held only to copy records in or out,
    /// never while other code runs, and taken last: nothing is locked while it is held.
    mutable std::mutex recordsLock;
    mutable std::mutex geometryBoxLock;
    /// True once the pass has opened "ROOT": the renderer's node stays "ROOT" whatever the length
    /// of its path (under a host node it is 2 or more, which would otherwise send the next pass to
    /// a "QUORPart" sibling of the same id, whose content ClearAll could no longer find).
    bool rendersAtRoot = false;
};

} // namespace QuorViz
