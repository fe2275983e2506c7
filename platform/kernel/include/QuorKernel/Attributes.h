#pragma once
#include "Entity.h"
#include <string>

/// Attributes: entities attached to another entity (their `owner()`), made and removed by the
/// attribute calls of Api.h and deleted with their owner. Adding or removing one posts a change
/// of its owner; changing a value posts a change of the attribute only. Threads as for ENTITY.

/// Type codes for `find_attrib`.
enum : int {
    ATTRIB_ST_TYPE = 100, ///< system attributes
    ID_ATTRIB_TYPE = 101,
    ATTRIB_RH_TYPE = 200, ///< rendering attributes
    ATTRIB_RENDER_TYPE = 201,
    ATTRIB_RGB_TYPE = 202,
    ATTRIB_GEN_TYPE = 300, ///< generic named attributes
    ATTRIB_GEN_NAME_TYPE = 301
};

class ATTRIB : public ENTITY {
public:
    QuorEntityType entity_type() const override { return QUOR_ATTRIB_TYPE; }
    virtual int attrib_type() const = 0;    ///< ATTRIB_ST_TYPE, ATTRIB_RH_TYPE or ATTRIB_GEN_TYPE
    virtual int attrib_subtype() const = 0; ///< ID_ATTRIB_TYPE, ATTRIB_RENDER_TYPE, ...
    ENTITY* entity() const { return owner(); }
};

/// A named attribute that carries nothing but its presence.
class ATTRIB_GEN_NAME : public ATTRIB {
public:
    explicit ATTRIB_GEN_NAME(const char* name) : name_(name) {}
    const char* type_name() const override { return "named attribute"; }
    int attrib_type() const override { return ATTRIB_GEN_TYPE; }
    int attrib_subtype() const override { return ATTRIB_GEN_NAME_TYPE; }
    const char* name() const { return name_.c_str(); }

private:
    std::string name_;
};

class ATTRIB_GEN_INTEGER : public ATTRIB_GEN_NAME {
public:
    ATTRIB_GEN_INTEGER(const char* name, int value) : ATTRIB_GEN_NAME(name), value_(value) {}
    const char* type_name() const override { return "integer attribute"; }
    int value() const { return value_; }
    void set_value(int v); ///< posts a change of the attribute

private:
    int value_;
};

class ATTRIB_GEN_REAL : public ATTRIB_GEN_NAME {
public:
    ATTRIB_GEN_REAL(const char* name, double value) : ATTRIB_GEN_NAME(name), value_(value) {}
    const char* type_name() const override { return "real attribute"; }
    double value() const { return value_; }

private:
    double value_;
};

/// The host's id of an entity.
class ID_ATTRIB : public ATTRIB {
public:
    explicit ID_ATTRIB(unsigned int id) : id_(id) {}
    const char* type_name() const override { return "id attribute"; }
    int attrib_type() const override { return ATTRIB_ST_TYPE; }
    int attrib_subtype() const override { return ID_ATTRIB_TYPE; }
    unsigned int get_id() const { return id_; }

private:
    unsigned int id_;
};

/// A rendering material; only transparency is modelled.
class material {
public:
    material() = default;
    bool has_transparency() const { return has_transparency_; }
    double transparency() const { return transparency_; }
    void set_transparency(double t) {
        transparency_ = t;
        has_transparency_ = true;
    }

private:
    double transparency_ = 0.0;
    bool has_transparency_ = false;
};

/// Nonzero when `m` has a transparency, which is then written to `t` (0 opaque .. 1 invisible).
int rh_get_material_transparency(const material* m, double& t);

/// Rendering attribute holding a material.
class ATTRIB_RENDER : public ATTRIB {
public:
    ATTRIB_RENDER() = default;
    const char* type_name() const override { return "render attribute"; }
    int attrib_type() const override { return ATTRIB_RH_TYPE; }
    int attrib_subtype() const override { return ATTRIB_RENDER_TYPE; }
    ::material* material() { return &material_; }

private:
    ::material material_;
};

/// A colour of three components, nominally 0..1.
class rgb_color {
public:
    rgb_color() = default;
    rgb_color(double r, double g, double b) : r_(r), g_(g), b_(b) {}
    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }

private:
    double r_ = 0.0, g_ = 0.0, b_ = 0.0;
};

/// Rendering attribute holding an entity's colour.
class ATTRIB_RGB : public ATTRIB {
public:
    explicit ATTRIB_RGB(const rgb_color& c) : color_(c) {}
    const char* type_name() const override { return "rgb attribute"; }
    int attrib_type() const override { return ATTRIB_RH_TYPE; }
    int attrib_subtype() const override { return ATTRIB_RGB_TYPE; }
    const rgb_color& color() const { return color_; }
    void set_color(const rgb_color& c); ///< posts a change of the attribute

private:
    rgb_color color_;
};

/// The first attribute of `e` with the given type and subtype (the two further levels are
/// accepted for compatibility; pass -1). Null when there is none.
ATTRIB* find_attrib(const ENTITY* e, int type, int subtype = -1, int subsubtype = -1, int subsubsubtype = -1);
