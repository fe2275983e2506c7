#include "DebugLines.h"
#include "FuzzOutputs.h"
#include "FuzzTargets.h"
#include "KernelBaseline.h"
#include "SceneChecks.h"
#include <InputError.h>
#include <MeshFile.h>
#include <RenderSession.h>
#include <memory>
#include <string>

namespace QuorVizFuzz {

namespace {

/// The formats a mesh file's name can ask for; the input's first byte picks one.
const char* const kExtensions[] = {".ply", ".off", ".obj", ".stl", ".gltf", ".glb", ".dae", ".3ds", ".x", ".fbx"};

} // namespace

int FuzzMeshFile(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string name =
        std::string("/fuzz/mesh") + kExtensions[data[0] % (sizeof kExtensions / sizeof kExtensions[0])];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const KernelBaseline baseline;
    const DebugLines debug;
    try {
        QuorVizTool::EntityData mesh;
        mesh.kind = QuorVizTool::EntityKind::Mesh;
        mesh.path = "/entities/0";
        mesh.meshFaces = std::make_shared<const std::vector<facet_face_data>>(
            QuorVizTool::ReadMeshBytes(bytes, name, QuorVizTool::RelatedFiles()));
        QuorVizTool::ModelData model;
        model.file = "fuzz.json";
        model.entities.push_back(std::move(mesh));
        QuorVizTool::RenderSession session(model, false);
        session.RunAll([&](const QuorVizTool::PassResult&) {
            baseline.RequireDefaults(session.Model().Stream());
            CheckScene(session.Scene(), session.Renderer(), true);
        });
        CheckOutputs(session, data, size);
    } catch (const QuorVizTool::MeshFileError&) {
        // Refused with a reason: what a bad mesh file must get.
    } catch (const QuorVizTool::InputError&) {
        // The kernel refused the mesh the file holds.
    }
    debug.RequireNoBridgeFailure();
    baseline.RequireRestored();
    return 0;
}

} // namespace QuorVizFuzz
