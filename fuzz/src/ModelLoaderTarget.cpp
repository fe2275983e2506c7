#include "DebugLines.h"
#include "FuzzCheck.h"
#include "FuzzTargets.h"
#include "KernelBaseline.h"
#include "MeshReferences.h"
#include "SceneChecks.h"
#include <GlbExporter.h>
#include <InputError.h>
#include <ModelLoader.h>
#include <PngEncoder.h>
#include <RenderSession.h>
#include <SoftwareRenderer.h>
#include <cstring>
#include <string>

namespace QuorVizFuzz {

namespace {

/// Small, so that a run stays fast; the picture is still rendered at twice the size.
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 32;

/// Without id attributes every tag comes from a kernel id, and no two entities share one.
template <class Model> bool TagsUnique(const Model& model) {
    for (const auto& entity : model.entities) {
        if (entity.id) return false;
    }
    for (const auto& step : model.edits) {
        for (const auto& op : step) {
            if (op.entity && op.entity->id) return false;
        }
    }
    return true;
}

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

int FuzzModelLoader(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!NamesOnlyFuzzMeshes(text)) return 0;
    const KernelBaseline baseline;
    const DebugLines debug;
    try {
        const auto model = QuorVizTool::LoadModelText(text, "fuzz.json", FuzzMeshDirectory());
        // Report mode is the input's to choose: on when the text ends in a line break.
        const bool reportMode = !text.empty() && text.back() == '\n';
        QuorVizTool::RenderSession session(model, reportMode);
        const bool tagsUnique = TagsUnique(model);
        session.RunAll([&](const QuorVizTool::PassResult& pass) {
            if (reportMode && pass.rendered) {
                Require(pass.reportedPoints == static_cast<std::uint32_t>(pass.counts.points),
                        "the report's point count is not the number of points the pass drew");
            }
            baseline.RequireDefaults(session.Model().Stream());
            CheckScene(session.Scene(), session.Renderer(), tagsUnique);
        });
        CheckGlb(QuorVizTool::ExportGlb(session.Scene(), session.Renderer(), session.Names()));
        CheckPng(QuorVizTool::EncodePng(
            QuorVizTool::RenderPicture(session.Scene(), session.Renderer(), kPictureWidth, kPictureHeight)));
    } catch (const QuorVizTool::InputError&) {
        // Refused with the tool's one-line message: what bad input must get. Anything else
        // thrown is a finding.
    }
    debug.RequireNoBridgeFailure();
    baseline.RequireRestored();
    return 0;
}

} // namespace QuorVizFuzz
