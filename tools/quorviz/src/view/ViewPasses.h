#pragma once
#include "ViewData.h"
#include <cstddef>
#include <string>
#include <vector>

namespace QuorVizTool {

/// The scenes of a view page, one after each pass. A pass that left the scene as it was (a
/// skipped pass, or one that drew the same scene again) shares the scene before it instead of
/// holding a copy, so a model of many steps that change nothing makes a page of one scene. The
/// scenes together stay within a limit of page (kLimit unless given).
class ViewPasses {
public:
    static constexpr std::size_t kLimit = std::size_t(256) << 20;

    /// `limit`: the bytes of page the scenes may take.
    explicit ViewPasses(std::size_t limit = kLimit) : limit_(limit) {}

    /// Adds the scene after a pass; `rendered` false: the pass found nothing changed and the
    /// scene is not captured again. Throws InputError "view: ..." when the page would pass
    /// the limit.
    void Add(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
             const BodyPlacements& placements, std::string label, bool rendered);

    /// The scenes so far, handed over.
    std::vector<ViewScene> Release() { return std::move(scenes_); }

private:
    std::size_t limit_;
    std::vector<ViewScene> scenes_;
    std::size_t last_ = 0;  ///< the number of the newest scene of its own
    std::size_t bytes_ = 0; ///< what the scenes take in the page, about
};

} // namespace QuorVizTool
