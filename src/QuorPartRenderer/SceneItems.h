#pragma once
#include <QELVizCore/Color.h>

namespace QELVizCore {
class AGeometryItem;
class RenderingOptions;
class SceneBuilder;
} // namespace QELVizCore

namespace QuorViz {

/// The default colours of `builder`'s scene; those of a fresh RenderingOptions when there is
/// no builder or it offers no options.
const QELVizCore::RenderingOptions& renderingOptionsOf(QELVizCore::SceneBuilder* builder);

/// Gives `item` the colour and hands it to the current node of `builder`, which owns it from
/// then on. False for a null item, and when the builder refuses it or is missing (the item is
/// then freed).
bool addColoredItem(QELVizCore::SceneBuilder* builder, QELVizCore::AGeometryItem* item,
                    const QELVizCore::RGBAColor& color);

} // namespace QuorViz
