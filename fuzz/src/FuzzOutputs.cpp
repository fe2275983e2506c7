#include "FuzzOutputs.h"
#include "FuzzCheck.h"
#include <GlbExporter.h>
#include <PngEncoder.h>
#include <SoftwareRenderer.h>
#include <string>

namespace QuorVizFuzz {

namespace {

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void CheckGlb(const std::string& glb) {
    Require(glb.size() >= 12 && glb.compare(0, 4, "glTF") == 0, "the GLB does not start with a GLB header");
    Require(LittleEndian32(glb, 4) == 2, "the GLB is not glTF 2.0");
    Require(LittleEndian32(glb, 8) == glb.size(), "the GLB header's length is not the file's");
}

void CheckPng(const std::string& png) {
    Require(png.size() > 8 && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0,
            "the PNG does not start with a PNG signature");
}

} // namespace

void CheckOutputs(QuorVizTool::RenderSession& session, const std::uint8_t* data, std::size_t size) {
    static const struct {
        int width, height;
    } kSizes[] = {{48, 32}, {48, 32}, {48, 32}, {48, 32}, {48, 32}, {320, 240}, {320, 240}, {960, 720}};
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    const auto& picture = kSizes[hash % (sizeof kSizes / sizeof kSizes[0])];
    CheckGlb(QuorVizTool::ExportGlb(session.Scene(), session.Renderer(), session.Names()));
    CheckPng(QuorVizTool::EncodePng(
        QuorVizTool::RenderPicture(session.Scene(), session.Renderer(), picture.width, picture.height)));
}

} // namespace QuorVizFuzz
