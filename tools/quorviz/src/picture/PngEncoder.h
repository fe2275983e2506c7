#pragma once
#include "Image.h"
#include <string>

namespace QuorVizTool {

/// The picture as PNG bytes (8-bit RGB); the same picture always gives the same bytes.
std::string EncodePng(const Image& image);

} // namespace QuorVizTool
