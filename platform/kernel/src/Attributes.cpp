/*
 * Changes attribute values, posting each change through backup, and looks attributes up.
 */
#include "QuorKernel/Attributes.h"

void ATTRIB_GEN_INTEGER::set_value(int v) {
    value_ = v;
    backup();
}

void ATTRIB_RGB::set_color(const rgb_color& c) {
    color_ = c;
    backup();
}

int rh_get_material_transparency(const material* m, double& t) {
    // A return of 0 leaves `t` untouched.
    if (m == nullptr || !m->has_transparency()) return 0;
    t = m->transparency();
    return 1;
}

ATTRIB* find_attrib(const ENTITY* e, int type, int subtype, int, int) {
    if (e == nullptr) return nullptr;
    for (ATTRIB* a : e->attributes()) {
        // A `subtype` of -1 matches any subtype; the first match in list order wins.
        if (a->attrib_type() == type && (subtype == -1 || a->attrib_subtype() == subtype)) return a;
    }
    return nullptr;
}
