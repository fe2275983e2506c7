#pragma once

/// Called at the top of each API function (a fault point named after it, see Faults.h):
/// returns the error number of an armed failed outcome (0 when none) or throws the
/// quor_exception of one armed to throw.
int quor_fault_check(const char* api_name);
