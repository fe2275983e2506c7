/*
 * Exports the session's scene as a GLB and a picture, both held in memory, and checks each, with a
 * hash of the input choosing the picture's size.
 */
#include "FuzzOutputs.h"
#include "FuzzCheck.h"
#include "GlbChecks.h"
#include <GlbExporter.h>
#include <PngEncoder.h>
#include <SoftwareRenderer.h>
#include <string>

namespace QuorVizFuzz {

namespace {

void CheckPng(const std::string& png) {
    Require(png.size() > 8 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0,
            "the PNG does not start with a PNG signature");
}

} // namespace

void CheckOutputs(QuorVizTool::RenderSession& session, const std::uint8_t* data, std::size_t size) {
    // The repeats are weights: five of the eight entries are 48x32.
    static const struct {
        int width, height;
    } kSizes[] = {{48, 32}, {48, 32}, {48, 32}, {48, 32}, {48, 32}, {320, 240}, {320, 240}, {960, 720}};
    // FNV-1a, wrapping at 32 bits; empty input keeps this start value, whose remainder by 8 is 5,
    // giving 320x240.
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    const auto& picture = kSizes[hash % (sizeof kSizes / sizeof kSizes[0])];
    CheckGlb(QuorVizTool::ExportGlb(session.Scene(), session.Renderer(), session.Names(), session.Placements()),
             session.Scene());
    CheckPng(QuorVizTool::EncodePng(
        QuorVizTool::RenderPicture(session.Scene(), session.Renderer(), picture.width, picture.height)));
}

} // namespace QuorVizFuzz
