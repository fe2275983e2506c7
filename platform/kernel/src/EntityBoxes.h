#pragma once
#include "QuorKernel/Values.h"

class ENTITY;

/// Widens `box` by the geometry of `e` and everything under it, mapped by `t` (the owner
/// transform for model coordinates, the identity for the local frame). Boxes of primitives are
/// exact. False, with `box` unchanged, when `e` has no geometry to box (collections, groups,
/// attributes, or a kind of geometry unknown to the kernel).
bool add_entity_box(ENTITY* e, const QELtransf& t, QELbox& box);
