#pragma once
#include "RecordedBodies.h"
#include "TopLevelRecords.h"
#include <QuorViz/AQuorRenderer.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace QuorViz {

/// What a renderer keeps out of its exported class: the two short locks of the lock order
/// (records, then extent), the node it draws under, and the group fillers of BodyRendering.cpp.
struct AQuorRenderer::Private {
    explicit Private(bool atRoot = false, bool incrementalOn = false)
        : rendersAtRoot(atRoot), incremental(incrementalOn) {}

    /// Guards the records the conversions read (partId, partRenderId, bodyRenderIds) against
    /// the pass and ClearAll, which change them under it. Held only to copy records in or out,
    /// never while other code runs: nothing else is locked while it is held.
    std::mutex recordsLock;
    /// The kernel ids of the bodies drawn since the last full walk, by tag (EntityTags.cpp),
    /// under `recordsLock` like the records they stand beside.
    RecordedBodies recordedBodies;
    /// Guards geometryBox; held only to copy it in or out.
    std::mutex extentLock;
    /// True once the pass has opened "ROOT": the renderer's node stays "ROOT" whatever the length
    /// of its path (under a host node it is 2 or more, which would otherwise send the next pass to
    /// a "QUORPart" sibling of the same id, whose content ClearAll could no longer find).
    bool rendersAtRoot;
    /// Whether passes may redraw only what changed (SetIncrementalPasses).
    bool incremental;
    /// The top-level entities the last pass that ran drew (GetRedrawnCount).
    std::atomic<int> redrawn{0};
    /// While incremental passes are on: the last pass's entities to render, and what the change
    /// test planned for the walk. Both under `renderLock`; ClearAll forgets them.
    TopLevelRecords topLevel;
    IncrementalPlan plan;
    /// While incremental passes are on: the parts of the extent that the extent step found for
    /// entities without a record yet (every entity in a full pass, the added ones in an
    /// incremental one), taken into their records by the walk (ModelExtent.cpp); and the number
    /// of entities to render of an incremental walk, for postRender (-1: count them).
    std::unordered_map<const ENTITY*, ExtentPart> extentParts;
    std::thread::id extentPartsOwner; ///< the thread whose extent step found them
    int walkedCount = -1;
    /// How many times ClearAll ran, under `renderLock`: a redraw that sees it change was
    /// cleared by host code it called and must not read or keep its records.
    std::uint64_t clears = 0;
    /// The path buffer of a walk that keeps no records (drawTopLevel), under `renderLock`.
    QELVizCore::RenderId walkPath;

    /// Opens the body-level node of `entity` in the current node and, when it is shown, records
    /// its path and draws it with the step of its kind. `record` gets what was drawn; with `keep`
    /// (incremental passes) also a hidden entity's path and the entity's part of the extent.
    /// False when the node did not open.
    static bool drawTopLevel(AQuorRenderer& renderer, ENTITY* entity, bool keep, TopLevelRecord& record);
    /// Draws a shown entity into its body-level node, the current node, by the step of its kind.
    static void drawContent(AQuorRenderer& renderer, ENTITY* entity, BodyKind kind);
    /// (EntityTags.cpp) Records the path of the shown entity `entity` that the walk draws
    /// (`record` holds its tag and kind) as recordBodyRenderId does, and notes a body's kernel
    /// id by its tag, so that the conversions find it: both under one hold of `recordsLock`.
    static void recordDrawn(AQuorRenderer& renderer, ENTITY* entity, const TopLevelRecord& record,
                            const QELVizCore::RenderId& path);
    /// (EntityTags.cpp) A full walk begins: the notes of earlier walks answer no more.
    static void beginFullWalk(AQuorRenderer& renderer);
    /// (EntityTags.cpp) The body of tag `tag` that the last pass drew and recorded, found
    /// without a walk over the model, or null when there is none to be sure of.
    static ENTITY* drawnBody(const AQuorRenderer& renderer, std::uint64_t tag);
    /// Tells the host's view that a pass is filling the scene.
    static void flagView(QELVizCore::SceneBuilder* scene);

    /// (ChangeTracking.cpp) True when the kernel's active state is the one the last pass
    /// recorded, with the stamp it had then: no bulletin came since. Under `renderLock`.
    static bool stateAsRecorded(const AQuorRenderer& renderer);
    /// (ChangeTracking.cpp) The kernel's signals since the recorded state: the recorded state's
    /// stamp moved, or the bulletins between it and `current` (the active state, set here; null
    /// when nothing is recorded) name faces or edges. Under `renderLock`.
    static bool kernelChanged(AQuorRenderer& renderer, DELTA_STATE*& current);
    /// What the change test's half decided.
    enum class Planned {
        Yes,       ///< an incremental walk is planned
        No,        ///< only a full pass can be sure to match the model
        NeedsList, ///< the bulletins do not tell which entities are to be rendered: list them
    };
    /// (IncrementalPasses.cpp) The change test's half, under `renderLock`: with the change
    /// test's entities to render, the model's history stream (as its hook gave it, before the
    /// lock) and the active state, plans an incremental walk. Without `entities` (a model that
    /// posts its membership, not listed), the list is the recorded one less the entities whose
    /// deletion is posted, unless a creation may have added one (NeedsList). Calls no host code.
    static Planned planChanges(AQuorRenderer& renderer, const ENTITY_LIST* entities, HISTORY_STREAM* modelStream,
                               DELTA_STATE* current);
    /// (ModelExtent.cpp) The extent of a pass with this thread's partial plan: the kept parts
    /// of unchanged entities and fresh ones of the others, merged in list order into `box`.
    /// False, `box` untouched, when there is no such plan. Under `renderLock`.
    static bool extentFromParts(AQuorRenderer& renderer, QELbox& box);
    /// (ModelExtent.cpp) The part of the extent this pass's extent step found for `entity`,
    /// taken out of extentParts; unknown when there is none.
    static ExtentPart takeExtentPart(AQuorRenderer& renderer, const ENTITY* entity);
    /// Marks the walk of this pass as a full one (after the change test's ClearAll).
    static void planFull(AQuorRenderer& renderer);
    /// Removes, redraws in place and adds the body-level nodes of a partial plan; the records
    /// of added entities go to `added`, and `drawn` counts the entities drawn. False, with the
    /// scene part-way changed, when a node cannot be removed, cleared or reopened.
    static bool applyPlan(AQuorRenderer& renderer, const IncrementalPlan& plan,
                          std::unordered_map<const ENTITY*, TopLevelRecord>& added, int& drawn);
    /// What the walk's half of an incremental pass did.
    enum class Redraw {
        Full,  ///< the pass is to walk the whole model
        Done,  ///< the plan was carried out; the records are whole again
        Ended, ///< a ClearAll from host code ended the redraw: nothing is recorded
    };
    /// The walk's half, under `renderLock`: carries out this thread's plan (Done), stops where a
    /// ClearAll from host code inside it emptied the records (Ended, so the next pass is full),
    /// or asks for a full walk (Full), having cleared the renderer first unless the plan was
    /// this thread's full one.
    static Redraw redrawChanges(AQuorRenderer& renderer);

    /// The group fillers on any entity whose faces, edges or vertices the kernel lists: the
    /// renderBody... members forward here, free faces, edges and vertices come here directly.
    static bool fillFaceNodes(AQuorRenderer& renderer, ENTITY* entity);
    static bool fillEdgeNodes(AQuorRenderer& renderer, ENTITY* entity);
    static bool fillVertexNodes(AQuorRenderer& renderer, ENTITY* entity);
};

} // namespace QuorViz
