#pragma once
#include "Ids.h"
#include "UString.h"
#include <cstdint>

namespace QELVizCore {

class SceneBuilder;
class AGeometryItemFactory;
class AView3DAdapter;

/// Counters of one render pass.
struct RendererReport {
    std::uint32_t pointCount = 0;
    void Clear() { pointCount = 0; }
};

class IRendererReportProvider {
public:
    virtual ~IRendererReportProvider() = default;
    virtual void SetReportMode(const bool& on) = 0;
    virtual bool GetReportMode() = 0;
    virtual void ClearReport() = 0;
    virtual RendererReport& GetReport() = 0;
};

/// Base of every renderer the visualization core drives. Holds the scene builder (not owned)
/// and `baseRenderId`, a copy of the parent render id given at construction (empty for null).
/// Copyable: a copy shares the scene builder and copies the id and the report.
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

    virtual bool Render() = 0;
    virtual void ClearAll() = 0;
    virtual bool Convert(const EntityId& entity, RenderId& node) = 0;
    virtual bool Convert(const RenderId& node, EntityId& entity) = 0;
    virtual bool ConvertToHighlight(const RenderId& node, RenderId*& nodes, int& count) = 0;
    /// Makes the node current for the host; the base accepts any node and returns true.
    virtual bool Activate(RenderId& node);
    virtual void GetGeometryCenter(float* out) const = 0;
    virtual float GetGeometryRadius() const = 0;
    virtual void GetGeometryBox(float* out) const = 0;
    virtual UString GetToolTip(const RenderId& node) = 0;

    SceneBuilder* getSceneBuilder() const { return sceneBuilder; }
    /// The scene builder's factory, or a process-wide plain factory without a scene builder.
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
