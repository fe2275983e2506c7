#pragma once
#include "support/ModelBuilder.h"
#include <vector>

/// How an entity of a hiding case carries "ATTRIB_XQUOR_SHOW": not at all, as an integer, or as
/// a real (another type than integer, which counts as missing).
enum class ShowAttribute { None, Integer, Real };

/// One way in which the named attributes of a model hide an entity or leave it shown. Every step
/// that honours them (the extent, the part traversal) is checked against the same list.
struct HidingCase {
    const char* name;
    bool sheet; ///< a one-face 1000 x 1000 sheet; otherwise a six-face 2 x 2 x 2 block
    ShowAttribute show;
    double showValue;
    bool unboundedPlaneOnFirstFace; ///< "QELATTRIB_UNBOUNDED_PLANE" on the body's first face
    bool shown;

    /// Makes the body of the case in `model`.
    BODY* Make(ModelBuilder& model) const {
        BODY* body = sheet ? model.Sheet(1000, 1000) : model.Block(2, 2, 2);
        if (show == ShowAttribute::Integer)
            ModelBuilder::AddInteger(body, "ATTRIB_XQUOR_SHOW", static_cast<int>(showValue));
        if (show == ShowAttribute::Real) ModelBuilder::AddReal(body, "ATTRIB_XQUOR_SHOW", showValue);
        if (unboundedPlaneOnFirstFace)
            ModelBuilder::AddFlag(ModelBuilder::Faces(body).front(), "QELATTRIB_UNBOUNDED_PLANE");
        return body;
    }
};

inline const std::vector<HidingCase>& HidingCases() {
    static const std::vector<HidingCase> cases = {
        {"show 0", false, ShowAttribute::Integer, 0, false, false},
        {"show 7", false, ShowAttribute::Integer, 7, false, true},
        {"show as a real 0.0: not an integer, as if missing", false, ShowAttribute::Real, 0, false, true},
        {"unbounded plane on the only face of a sheet", true, ShowAttribute::None, 0, true, false},
        {"unbounded plane wins over show 1", true, ShowAttribute::Integer, 1, true, false},
        {"unbounded plane on one face of six", false, ShowAttribute::None, 0, true, true},
    };
    return cases;
}
