#pragma once
#include <QELVizCore/RenderingOptions.h>
#include <QELVizCore/SceneBuilder.h>

/// A host's scene builder that offers no rendering options.
class SceneWithoutOptions : public QELVizCore::SceneBuilder {
public:
    QELVizCore::RenderingOptions* GetRenderingOptions() override { return nullptr; }
};
