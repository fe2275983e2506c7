#pragma once

class ENTITY;

/// Deletes `top` and everything it owns: posts a delete of each, marks them deleted, takes
/// them out of their part and of the collections and groups holding them, drops their derived
/// data and hands them to their history stream (freed at once when they have none).
void delete_entity_tree(ENTITY* top);
