#include "MemberSet.h"

#include "NextHeld.h"

#include <algorithm>
#include <mutex>

namespace {

// Up to this many slots a member is searched in place; a larger set keeps a hash index.
constexpr std::size_t kSearchedInPlace = 8;

} // namespace

std::size_t quor_member_set::find(const ENTITY* e) const {
    if (e == nullptr) return npos;
    if (indexed_) {
        const auto it = slots_.find(e);
        return it == slots_.end() ? npos : it->second;
    }
    const auto it = std::find(items_.begin(), items_.end(), e);
    return it == items_.end() ? npos : static_cast<std::size_t>(it - items_.begin());
}

bool quor_member_set::insert(ENTITY* e) {
    if (e == nullptr || contains(e)) return false;
    if (!indexed_ && items_.size() >= kSearchedInPlace) {
        compact();
        if (items_.size() >= kSearchedInPlace) {
            for (std::size_t i = 0; i < items_.size(); ++i)
                slots_.emplace(items_[i], i);
            indexed_ = true;
        }
    }
    items_.push_back(e);
    if (indexed_) slots_.emplace(e, items_.size() - 1);
    return true;
}

bool quor_member_set::erase(const ENTITY* e) {
    const std::size_t slot = find(e);
    if (slot == npos) return false;
    items_[slot] = nullptr;
    ++holes_;
    if (indexed_) slots_.erase(e);
    if (holes_ > kSearchedInPlace && holes_ > items_.size() - holes_) compact();
    return true;
}

// Readers of an unchanging model may ask on several threads at once: the first squeezes out
// the holes that removals left, under a lock, and the others then find none.
const std::vector<ENTITY*>& quor_member_set::items() const {
    static std::mutex squeeze;
    std::lock_guard<std::mutex> lock(squeeze);
    if (holes_ > 0) compact();
    return items_;
}

ENTITY* quor_member_set::next() const { return next_held(items_, cursor_); }

// The walk's cursor moves to the slot of the first member it has not returned yet.
void quor_member_set::compact() const {
    std::size_t kept = 0, cursor = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i == cursor_) cursor = kept;
        if (items_[i] == nullptr) continue;
        items_[kept] = items_[i];
        if (indexed_) slots_[items_[kept]] = kept;
        ++kept;
    }
    cursor_ = cursor_ >= items_.size() ? kept : cursor;
    items_.resize(kept);
    holes_ = 0;
}
