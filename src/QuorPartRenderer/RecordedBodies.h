#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace QuorViz {

/// The kernel ids of the bodies the walks drew, by tag: how a conversion finds a body that the
/// last pass drew, and so its faces, edges and vertices, without a walk over the model. A kernel
/// id names one entity for good and the kernel forgets it when the entity is deleted, so an
/// answer is never a dangling entity; the conversion still checks that the entity it gets is a
/// body with that tag. Not synchronised: the renderer keeps it under its records lock.
class RecordedBodies {
public:
    /// A full walk begins: what it notes replaces what earlier walks noted. Entries of bodies
    /// the walks no longer draw are dropped once they outnumber the drawn ones.
    void beginWalk();
    /// The walk drew the body `kernelId` with the tag `tag`; a failed id query gives -1. A tag
    /// that two bodies of one walk carry is left to the walk over the model.
    void note(std::uint64_t tag, int kernelId);
    /// The kernel id noted for `tag` since the last beginWalk; false when none is, or when it
    /// is left to the walk.
    bool kernelIdOf(std::uint64_t tag, int& kernelId) const;

private:
    struct Entry {
        int kernelId = -1; ///< -1: left to the walk over the model
        unsigned walk = 0; ///< the walk that noted it
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    unsigned walk_ = 0;
    std::size_t noted_ = 0;     ///< notes of the current walk
    std::size_t lastNoted_ = 0; ///< notes of the walk before
};

} // namespace QuorViz
