#pragma once
#include <QELVizCore/Ids.h>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorVizTool {

/// Render ids as the tool prints and reads them: the node ids from the top-level node down,
/// separated by "/" ("0/part/12/10002/17"). The part container's id is the address of the
/// host's model, different at every run, so it is written "part". A leading value other than
/// 0 comes first, followed by ":" ("3:0/part").
std::string FormatRenderId(const QELVizCore::RenderId& id, std::uint64_t partId);
/// The reverse; "part" stands for `partId`, a leading "/" is allowed. Empty when `text` is
/// not a render id.
std::optional<QELVizCore::RenderId> ParseRenderId(const std::string& text, std::uint64_t partId);

/// "first=17 type=10002 second=12"; an id equal to `partId` (the part's, an address) is written
/// "part", as in render ids.
std::string FormatEntityId(const QELVizCore::EntityId& id, std::uint64_t partId);

/// A whole decimal number of 64 bits, or empty.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text);

} // namespace QuorVizTool
