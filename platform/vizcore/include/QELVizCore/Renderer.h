#pragma once
#include "Ids.h"
#include "UString.h"
#include <cstdint>

namespace QELVizCore {

class SceneBuilder;
class AGeometryItemFactory;
class AView3DAdapter;

/// Counters of one render pass (kept while the renderer's report mode is on).
struct RendererReport {
    std::uint32_t pointCount = 0;
    void Clear() { pointCount = 0; }
};

/// Gives access to a renderer's report.
class IRendererReportProvider {
public:
    virtual ~IRendererReportProvider() = default;
    virtual void SetReportMode(const bool& on) = 0;
    virtual bool GetReportMode() = 0;
    virtual void ClearReport() = 0;
    virtual RendererReport& GetReport() = 0;
};

/// Base of every renderer the visualization core drives. Holds the scene builder (not owned;
/// null allowed) and `baseRenderId`, a copy of the parent render id given at construction
/// (empty for null). Copyable: a copy shares the scene builder and copies the id and the
/// report. The base's own members are not synchronised; a derived renderer says which of its
/// calls may run on other threads.
class ARenderer : public IRendererReportProvider {
public:
    ARenderer(SceneBuilder* sceneBuilder, RenderId* parent);
    ARenderer(const ARenderer&) = default;
    ARenderer& operator=(const ARenderer&) = default;
    ~ARenderer() override = default;

    void SetReportMode(const bool& on) override { reportMode_ = on; }
    bool GetReportMode() override { return reportMode_; }
    void ClearReport() override { report_.Clear(); }
    RendererReport& GetReport() override { return report_; }

    /// Builds (or brings up to date) the renderer's content in the scene; true when it ran.
    virtual bool Render() = 0;
    /// Removes the renderer's content from the scene.
    virtual void ClearAll() = 0;
    /// The render path of an entity's node; false (`node` untouched) when there is none.
    virtual bool Convert(const EntityId& entity, RenderId& node) = 0;
    /// The entity a render path names; false when it names none the renderer knows.
    virtual bool Convert(const RenderId& node, EntityId& entity) = 0;
    /// The nodes to highlight for `node`: `nodes` is set to an array of `count` render ids
    /// made with new[], which the caller owns and frees with delete[]. False when there are none.
    virtual bool ConvertToHighlight(const RenderId& node, RenderId*& nodes, int& count) = 0;
    /// Makes the node current for the host; the base accepts any node and returns true.
    virtual bool Activate(RenderId& node);
    /// The centre of the rendered geometry: writes 3 floats (x, y, z) to `out`.
    virtual void GetGeometryCenter(float* out) const = 0;
    /// The radius of the rendered geometry around its centre.
    virtual float GetGeometryRadius() const = 0;
    /// The box of the rendered geometry: writes 6 floats to `out`, low x, y, z then high x, y, z.
    virtual void GetGeometryBox(float* out) const = 0;
    /// The tooltip text of a node; empty when the renderer has none for it.
    virtual UString GetToolTip(const RenderId& node) = 0;

    SceneBuilder* getSceneBuilder() const { return sceneBuilder; } ///< null when none
    /// The scene builder's factory, or without a scene builder one plain factory shared by the
    /// whole process (its test knobs too). Never null; not owned.
    AGeometryItemFactory* getGeometryItemFactory() const;
    /// The scene builder's view adapter, or null.
    AView3DAdapter* getView3DAdapter() const;
    /// `value` with its top bit cleared, so that it reads as a positive signed 64-bit id.
    static std::uint64_t getSignedId(std::uint64_t value) { return value & 0x7fffffffffffffffULL; }

protected:
    SceneBuilder* sceneBuilder;
    RenderId baseRenderId;

private:
    bool reportMode_ = false;
    RendererReport report_;
};

} // namespace QELVizCore
