#pragma once
#include <vector>

class ENTITY;

/// Which collections and groups hold an entity, so that deleting the entity can take it out
/// of them without searching every collection. Process-wide and thread-safe.

/// Records that `holder` holds `member`; false when it already did.
bool membership_add(ENTITY* holder, ENTITY* member);
/// Forgets that `holder` holds `member`; false when it did not.
bool membership_remove(ENTITY* holder, ENTITY* member);
/// The collections and groups holding `member`, in the order they took it.
std::vector<ENTITY*> membership_holders(const ENTITY* member);
