#pragma once
#include <QELVizCore/Renderer.h>
#include <cstdint>

namespace QuorViz {

/// The id of a model source in the scene, made from the address of the host's model object (a
/// list or a part; null allowed): renderers over the same object get the same id, renderers
/// over different live objects different ones.
inline std::uint64_t partIdOfModel(const void* model) {
    return QELVizCore::ARenderer::getSignedId(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(model)));
}

} // namespace QuorViz
