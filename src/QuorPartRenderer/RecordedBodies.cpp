#include "RecordedBodies.h"

namespace QuorViz {

// Entries stay from one walk to the next, so that a pass over the same model makes none
// again; an entry of an earlier walk answers nothing and is overwritten by the next note of
// its tag.

void RecordedBodies::beginWalk() {
    ++walk_;
    lastNoted_ = noted_;
    noted_ = 0;
    if (entries_.size() > 2 * lastNoted_ + 64) entries_.clear();
}

void RecordedBodies::note(std::uint64_t tag, int kernelId) {
    ++noted_;
    Entry& entry = entries_[tag];
    const bool shared = entry.walk == walk_ && entry.kernelId != kernelId;
    entry.kernelId = shared ? -1 : kernelId;
    entry.walk = walk_;
}

bool RecordedBodies::kernelIdOf(std::uint64_t tag, int& kernelId) const {
    const auto entry = entries_.find(tag);
    if (entry == entries_.end() || entry->second.walk != walk_ || entry->second.kernelId < 0) return false;
    kernelId = entry->second.kernelId;
    return true;
}

} // namespace QuorViz
