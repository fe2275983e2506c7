#pragma once
#include <QuorKernel/Faults.h>
#include <algorithm>
#include <string>
#include <vector>

/// Starts and ends with the kernel's fault injection disarmed and its record of reached fault
/// points empty, so faults armed by one test never fire in another.
class KernelFaultScope {
public:
    KernelFaultScope() { quor_faults_reset(); }
    ~KernelFaultScope() { quor_faults_reset(); }
    KernelFaultScope(const KernelFaultScope&) = delete;
    KernelFaultScope& operator=(const KernelFaultScope&) = delete;

    /// Whether the API call `name` ran since the scope began (or since the last reset).
    static bool Reached(const char* name) {
        const std::vector<std::string> points = quor_fault_points_reached();
        return std::find(points.begin(), points.end(), name) != points.end();
    }
};
