#pragma once
#include <RenderSession.h>
#include <cstddef>
#include <cstdint>

namespace QuorVizFuzz {

/// Exports the session's scene to GLB and draws its picture in memory, failing the run when the
/// GLB is not the scene's (CheckGlb) or the picture does not start as its format says. The picture's size comes from
/// the input: mostly small, so that a run stays fast, and now and then the tool's default 960x720 or 320x240, so that
/// realistic frames are drawn too.
void CheckOutputs(QuorVizTool::RenderSession& session, const std::uint8_t* data, std::size_t size);

} // namespace QuorVizFuzz
