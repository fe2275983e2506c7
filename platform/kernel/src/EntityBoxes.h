#pragma once
#include "QuorKernel/Values.h"

class ENTITY;

/// Where a box is taken: in model coordinates (under the owner transform) or in the local
/// frame of the top-level owner.
enum class BoxFrame { model, local };

/// The box of the geometry of `e` and everything under it, in `frame`. Boxes of primitives
/// are exact; a body answers from the boxes it keeps, which are those of a fresh walk. False
/// when `e` has no geometry to box (collections, groups, attributes, or a kind of geometry
/// unknown to the kernel); `box` then holds nothing of use.
bool entity_box(ENTITY* e, BoxFrame frame, QELbox& box);

/// Drops the boxes kept by the body that is the top-level owner of `e`, if it is one.
void forget_owner_boxes(ENTITY* e);
