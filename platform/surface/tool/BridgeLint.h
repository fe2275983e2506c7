#pragma once
#include <string>
#include <vector>

namespace surface {

/// Lines of `text` (the source file `path`) that use what no platform SDK offers portably: a
/// compiler builtin or intrinsic (`__builtin_...`, `__sync_...`, `__atomic_...`, `_mm_...`,
/// attributes and `asm`, intrinsic headers) or the layout of a platform class (sizeof,
/// alignof or offsetof naming one of `platformClasses`). The export marker's two spellings
/// (`__declspec(dllexport|dllimport)`, `__attribute__((visibility("default")))`) are allowed:
/// they are how the bridge exports its own classes. Comments and literals are not searched.
/// Each finding is "path:line: what".
std::vector<std::string> lintBridgeSource(const std::string& path, const std::string& text,
                                          const std::vector<std::string>& platformClasses);

} // namespace surface
