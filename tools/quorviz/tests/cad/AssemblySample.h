#pragma once
#include <string>

/// The samples of Debian's occt-misc, and an assembly made of them.

/// The folder of the samples; empty when occt-misc is not installed.
std::string CadSampleFolder();

/// Writes, with Open CASCADE's STEP writer, an assembly "mechanism" of two sample parts: "rod"
/// (linkrods.step, blue as a product) placed twice, the second turned a quarter about z, and
/// "screw" (screw.step, its first face red) placed three times along x, the middle instance
/// green, the last one half transparent yellow. False when the samples are missing or the writer fails.
bool WriteAssemblySample(const std::string& path);

/// Writes an assembly `depth` levels deep ("level-1" holds "level-2" ... holds the screw of
/// screw.step), with Open CASCADE's STEP writer. False as above.
bool WriteNestedAssembly(const std::string& path, int depth);
