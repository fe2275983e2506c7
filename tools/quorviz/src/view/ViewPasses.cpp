/*
 * Collects the scenes of a page pass by pass, holding a full copy only where the scene differs
 * from the newest full one, and keeps a running estimate of their size in the page.
 */
#include "ViewPasses.h"
#include "Files.h"
#include "InputError.h"

namespace QuorVizTool {

void ViewPasses::Add(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
                     const BodyPlacements& placements, std::string label, bool rendered) {
    ViewScene view;
    // The first scene is captured even when nothing was rendered, since there is none before it to
    // share.
    if (rendered || scenes_.empty()) view = CaptureView(scene, renderer, names, placements, label);
    // Compares with the newest full scene, not the last entry, whose GLB and data may be empty.
    const ViewScene* before = scenes_.empty() ? nullptr : &scenes_[last_];
    if (before && (!rendered || (view.glb == before->glb && view.data == before->data))) {
        view = ViewScene();
        view.same = last_;
    }
    view.label = std::move(label);
    // A scene of its own takes its GLB in base64 and its data; a shared one its label and number.
    bytes_ += view.label.size() + 32 + (view.same ? 0 : (view.glb.size() + 2) / 3 * 4 + view.data.size());
    if (bytes_ > limit_) {
        throw InputError("view: the page would pass " + ByteSize(limit_) + " at pass " +
                         std::to_string(scenes_.size() + 1) + " (" + std::to_string(bytes_) +
                         " bytes of scenes); render --glb writes the last scene alone");
    }
    if (!view.same) last_ = scenes_.size();
    scenes_.push_back(std::move(view));
}

} // namespace QuorVizTool
