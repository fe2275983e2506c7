#pragma once
#include <string>
#include <vector>

/// Fault injection for tests: arm an API call (by its function name, e.g. "api_get_faces") to
/// fail on its n-th call from now (1 = the next call), either as a failed outcome with `err`
/// or as a thrown quor_exception(err). Thread-safe. Faults fire once.

void quor_fault_arm(const char* api_name, int nth_call, int err);
void quor_fault_arm_throw(const char* api_name, int nth_call, int err);
/// Disarms everything, forgets the calls seen and any pending interrupt.
void quor_faults_reset();
/// Names of the fault points called since the last reset, sorted.
std::vector<std::string> quor_fault_points_reached();
/// How often the fault point `api_name` was called since the last reset (0 for null).
int quor_fault_calls(const char* api_name);
