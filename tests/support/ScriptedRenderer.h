#pragma once
#include <QELVizCore/Renderer.h>
#include <vector>

/// A second renderer for picking tests: each question is answered from the script below and
/// counted. A false answer writes nothing. Draws nothing and reports an empty extent.
class ScriptedRenderer : public QELVizCore::ARenderer {
public:
    ScriptedRenderer() : ARenderer(nullptr, nullptr) {}

    // The script.
    bool entityAnswer = false;                   ///< Convert(EntityId, RenderId&) result
    QELVizCore::RenderId entityPath;             ///< ... and the path it writes
    bool nodeAnswer = false;                     ///< Convert(RenderId, EntityId&) result
    QELVizCore::EntityId nodeEntity;             ///< ... and the entity it writes
    bool highlightAnswer = false;                ///< ConvertToHighlight result
    std::vector<QELVizCore::RenderId> highlight; ///< ... written as a fresh new[] array
    QELVizCore::UString toolTip;

    // Questions asked.
    int entityQuestions = 0;
    int nodeQuestions = 0;
    int highlightQuestions = 0;
    int toolTipQuestions = 0;

    bool Render() override { return true; }
    void ClearAll() override {}
    bool Convert(const QELVizCore::EntityId&, QELVizCore::RenderId& node) override {
        ++entityQuestions;
        if (entityAnswer) node = entityPath;
        return entityAnswer;
    }
    bool Convert(const QELVizCore::RenderId&, QELVizCore::EntityId& entity) override {
        ++nodeQuestions;
        if (nodeAnswer) entity = nodeEntity;
        return nodeAnswer;
    }
    bool ConvertToHighlight(const QELVizCore::RenderId&, QELVizCore::RenderId*& nodes, int& count) override {
        ++highlightQuestions;
        if (!highlightAnswer) return false;
        count = static_cast<int>(highlight.size());
        nodes = new QELVizCore::RenderId[highlight.size()];
        for (std::size_t i = 0; i < highlight.size(); ++i)
            nodes[i] = highlight[i];
        return true;
    }
    void GetGeometryCenter(float* out) const override { out[0] = out[1] = out[2] = 0.0f; }
    float GetGeometryRadius() const override { return 0.0f; }
    void GetGeometryBox(float* out) const override {
        for (int i = 0; i < 6; ++i)
            out[i] = 0.0f;
    }
    QELVizCore::UString GetToolTip(const QELVizCore::RenderId&) override {
        ++toolTipQuestions;
        return toolTip;
    }
};
