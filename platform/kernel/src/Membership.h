#pragma once
#include <vector>

class ENTITY;

/// Which collections and groups hold an entity, so that deleting the entity can take it out
/// of them without searching every collection. Adding and forgetting take constant time.
/// Process-wide and thread-safe.

/// Records that `holder` holds `member` (once, however often it is called).
void membership_add(ENTITY* holder, ENTITY* member);
/// Forgets that `holder` holds `member`.
void membership_remove(const ENTITY* holder, const ENTITY* member);
/// The collections and groups holding `member`, in the order they took it.
std::vector<ENTITY*> membership_holders(const ENTITY* member);
