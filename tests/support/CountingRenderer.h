#pragma once
#include <QELVizCore/Renderer.h>

/// What a CountingRenderer saw; lives outside the renderer so it can be read after deletion.
struct RendererCounts {
    int rendered = 0;
    int cleared = 0;
    int destroyed = 0;
};

/// A second renderer for tests: counts Render, ClearAll and its destruction, draws nothing and
/// converts nothing.
class CountingRenderer : public QELVizCore::ARenderer {
public:
    explicit CountingRenderer(RendererCounts& counts, bool renderResult = true)
        : ARenderer(nullptr, nullptr), counts_(counts), renderResult_(renderResult) {}
    ~CountingRenderer() override { ++counts_.destroyed; }

    bool Render() override {
        ++counts_.rendered;
        return renderResult_;
    }
    void ClearAll() override { ++counts_.cleared; }
    bool Convert(const QELVizCore::EntityId&, QELVizCore::RenderId&) override { return false; }
    bool Convert(const QELVizCore::RenderId&, QELVizCore::EntityId&) override { return false; }
    bool ConvertToHighlight(const QELVizCore::RenderId&, QELVizCore::RenderId*&, int&) override { return false; }
    void GetGeometryCenter(float*) const override {}
    float GetGeometryRadius() const override { return 0.0f; }
    void GetGeometryBox(float*) const override {}
    QELVizCore::UString GetToolTip(const QELVizCore::RenderId&) override { return QELVizCore::UString(); }

private:
    RendererCounts& counts_;
    bool renderResult_;
};
