/*
 * One mutex guards both values, and a change reaches only options objects constructed afterwards.
 */
#include "QuorKernel/Faceting.h"

#include <mutex>

// The process-wide defaults of visualization faceting; read by every new options object.

namespace {

struct Defaults {
    std::mutex mutex;
    // A fraction of the box diagonal: a diagonal of 100 allows a deviation of 0.2.
    double relative = 1.0 / 500.0;
    double normal_degrees = 15.0;
};

Defaults& defaults() {
    // Built on first use, so options constructed during static initialization find it ready.
    static Defaults d;
    return d;
}

} // namespace

facet_options_visualization::facet_options_visualization()
    : facet_options(default_relative_tolerance(), default_normal_tolerance()) {}

// Stores the values unchecked; resolve_facet_tolerance tests those it uses.
void facet_options_visualization::set_defaults(double relative, double normal_degrees) {
    Defaults& d = defaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.relative = relative;
    d.normal_degrees = normal_degrees;
}

double facet_options_visualization::default_relative_tolerance() {
    Defaults& d = defaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.relative;
}

double facet_options_visualization::default_normal_tolerance() {
    Defaults& d = defaults();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.normal_degrees;
}
