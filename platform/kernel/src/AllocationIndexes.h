#pragma once

/// The allocator's table of allocation indexes: a caller's per-file int (0 until its first
/// allocation) receives the number of a slot that counts the blocks allocated through it, so
/// the kernel can say per source file what is live and what was ever allocated.
/// Thread-safe; the slots stay with the process.

/// The slot for `index`, assigned (with `file` as its name) on the first call for it; 0, no
/// slot, for a null index or when the table is full.
int quor_index_slot(int* index, const char* file);
/// Counts a block allocated (`delta` 1) or given back (-1) on `slot`; slot 0 is ignored.
void quor_index_slot_count(int slot, int delta);
