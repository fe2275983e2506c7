/*
 * Adds, finds, replaces and removes the attributes of an entity: named generic values, an id, a
 * colour and a transparency. Each call first consults its fault point, then checks its arguments,
 * and only then touches the attributes, so a call refused by these checks leaves the entity and
 * its output arguments as they were. Named values and ids are replaced by a new attribute object,
 * while colour and transparency change an existing object in place; a pointer to a replaced
 * attribute must therefore not be kept.
 */
#include "ApiChecks.h"
#include "AttributeLinks.h"
#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Attributes.h"
#include "QuorKernel/Construction.h"

#include <cstring>

namespace {

// Names match exactly, case included, and the first match in list order is returned. The cast
// relies on every attribute of type ATTRIB_GEN_TYPE deriving from ATTRIB_GEN_NAME.
ATTRIB_GEN_NAME* find_named(const ENTITY* e, const char* name) {
    for (ATTRIB* a : e->attributes()) {
        if (a->attrib_type() != ATTRIB_GEN_TYPE) continue;
        auto* named = static_cast<ATTRIB_GEN_NAME*>(a);
        if (std::strcmp(named->name(), name) == 0) return named;
    }
    return nullptr;
}

// The entity is judged first, so a null entity with a null name gives QUOR_NULL_ENTITY. The strcmp
// in find_named needs the name to be non-null.
err_mess_type named_error(const ENTITY* e, const char* name) {
    if (err_mess_type err = entity_error(e)) return err;
    return name == nullptr ? QUOR_BAD_ARGUMENT : QUOR_NO_ERROR;
}

// Attaches `attrib` to `e` in place of a generic attribute of the same name.
void replace_attribute(ENTITY* e, ATTRIB* old_attrib, ATTRIB* attrib) {
    if (old_attrib != nullptr) remove_attribute(old_attrib);
    attach_attribute(e, attrib);
}

} // namespace

outcome api_find_named_attribute(ENTITY* e, const char* name, ATTRIB_GEN_NAME*& attrib, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_find_named_attribute")) return outcome(err);
    if (err_mess_type err = named_error(e, name)) return outcome(err);
    ATTRIB_GEN_NAME* found = find_named(e, name);
    if (found == nullptr) return outcome(QUOR_NO_SUCH_ENTITY);
    attrib = found;
    return outcome();
}

outcome api_add_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_add_generic_named_attribute")) return outcome(err);
    if (err_mess_type err = named_error(e, name)) return outcome(err);
    replace_attribute(e, find_named(e, name), new ATTRIB_GEN_NAME(name));
    return outcome();
}

outcome api_add_generic_named_attribute(ENTITY* e, const char* name, int value, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_add_generic_named_attribute")) return outcome(err);
    if (err_mess_type err = named_error(e, name)) return outcome(err);
    replace_attribute(e, find_named(e, name), new ATTRIB_GEN_INTEGER(name, value));
    return outcome();
}

outcome api_add_generic_named_attribute(ENTITY* e, const char* name, double value, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_add_generic_named_attribute")) return outcome(err);
    if (err_mess_type err = named_error(e, name)) return outcome(err);
    // The lookup ignores the kind of value: adding the integer 5 and then 2.5 under one name
    // leaves just the real attribute.
    replace_attribute(e, find_named(e, name), new ATTRIB_GEN_REAL(name, value));
    return outcome();
}

outcome api_remove_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_remove_generic_named_attribute")) return outcome(err);
    if (err_mess_type err = named_error(e, name)) return outcome(err);
    ATTRIB_GEN_NAME* found = find_named(e, name);
    if (found == nullptr) return outcome(QUOR_NO_SUCH_ENTITY);
    remove_attribute(found);
    return outcome();
}

outcome api_set_id_attribute(ENTITY* e, unsigned int id, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_set_id_attribute")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    // find_attrib gives null for an entity without an id, and then the new one is simply attached.
    replace_attribute(e, find_attrib(e, ATTRIB_ST_TYPE, ID_ATTRIB_TYPE), new ID_ATTRIB(id));
    return outcome();
}

outcome api_rh_get_entity_rgb(ENTITY* e, rgb_color& color, int inherit, int& found) {
    if (int err = quor_fault_check("api_rh_get_entity_rgb")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    found = 0;
    // With `inherit` nonzero the search climbs the owners and the nearest colour wins; with 0 it
    // ends after `e`. An uncoloured entity whose owner is red gives red and found = 1 when
    // inheriting, otherwise found = 0 with `color` left as it was.
    for (ENTITY* at = e; at != nullptr; at = inherit != 0 ? at->owner() : nullptr) {
        if (auto* rgb = static_cast<ATTRIB_RGB*>(find_attrib(at, ATTRIB_RH_TYPE, ATTRIB_RGB_TYPE))) {
            color = rgb->color();
            found = 1;
            break;
        }
    }
    return outcome();
}

outcome api_rh_set_entity_rgb(ENTITY* e, const rgb_color& color) {
    if (int err = quor_fault_check("api_rh_set_entity_rgb")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    if (!all_finite({color.red(), color.green(), color.blue()})) return outcome(QUOR_BAD_ARGUMENT);
    if (auto* rgb = static_cast<ATTRIB_RGB*>(find_attrib(e, ATTRIB_RH_TYPE, ATTRIB_RGB_TYPE))) {
        // set_color posts the change itself, so no backup is needed here.
        rgb->set_color(color);
    } else {
        attach_attribute(e, new ATTRIB_RGB(color));
    }
    return outcome();
}

outcome api_rh_set_material_transparency(ENTITY* e, double transparency) {
    if (int err = quor_fault_check("api_rh_set_material_transparency")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    if (!all_finite({transparency})) return outcome(QUOR_BAD_ARGUMENT);
    if (auto* render = static_cast<ATTRIB_RENDER*>(find_attrib(e, ATTRIB_RH_TYPE, ATTRIB_RENDER_TYPE))) {
        render->material()->set_transparency(transparency);
        // Setting the material goes past the attribute, so the change has to be posted separately.
        render->backup();
    } else {
        auto* made = new ATTRIB_RENDER;
        made->material()->set_transparency(transparency);
        attach_attribute(e, made);
    }
    return outcome();
}
