/*
 * Supplies default rendering options even when there is no builder, and one place where geometry
 * items are coloured and handed to the scene.
 */
#include "SceneItems.h"
#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/RenderingOptions.h>
#include <QELVizCore/SceneBuilder.h>

namespace QuorViz {

const QELVizCore::RenderingOptions& renderingOptionsOf(QELVizCore::SceneBuilder* builder) {
    // Static, so the returned reference stays valid after the call.
    static const QELVizCore::RenderingOptions fallback;
    const QELVizCore::RenderingOptions* options = builder != nullptr ? builder->GetRenderingOptions() : nullptr;
    return options != nullptr ? *options : fallback;
}

bool addColoredItem(QELVizCore::SceneBuilder* builder, QELVizCore::AGeometryItem* item,
                    const QELVizCore::RGBAColor& color) {
    if (item == nullptr) return false;
    item->SetColor(color);
    if (builder == nullptr) {
        delete item;
        return false;
    }
    return builder->AddGeometryItem(item);
}

} // namespace QuorViz
