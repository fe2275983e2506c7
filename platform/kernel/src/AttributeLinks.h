#pragma once

class ENTITY;
class ATTRIB;

/// Attaches a new attribute to `owner` (after its others); posts a change of the owner.
void attach_attribute(ENTITY* owner, ATTRIB* attrib);
/// Takes `attrib` off its owner and deletes it; posts a change of the owner.
void remove_attribute(ATTRIB* attrib);
