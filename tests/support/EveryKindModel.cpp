/*
 * Fills a model through ModelBuilder in a fixed order and returns handles to three of its bodies;
 * everything else is reachable only through the model.
 */
#include "support/EveryKindModel.h"
#include "support/SceneFixture.h"

EveryKindModel AddEveryKind(ModelBuilder& model) {
    EveryKindModel m;
    m.block = model.Block(2, 3, 4);
    SetColor(m.block, 0.5, 0.25, 1.0);
    SetTransparency(m.block, 0.25);
    // Coloured after the body, so this face and the edge below carry a colour that differs from
    // the block's.
    SetColor(ModelBuilder::Faces(m.block).front(), 1, 0, 0);
    SetColor(ModelBuilder::Edges(m.block).front(), 0, 1, 0);
    m.cylinder = model.Cylinder(1, 2);
    ModelBuilder::Translate(m.cylinder, QELvector(5, 0, 0));
    m.sheet = model.Sheet(2, 1);
    model.Wire({QELposition(0, 0, 3), QELposition(1, 0, 3), QELposition(1, 1, 3)}, true);
    FACET_BODY* facets =
        model.FacetBody({ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh(QELvector(0, 0, 1))});
    ModelBuilder::Translate(facets, QELvector(0, -4, 0));
    model.Wcs(QELposition(1, 1, 1), QELvector(1, 0, 0), QELvector(0, 1, 0));
    // The point and the vertex are kept in variables because the group at the end needs them as
    // members.
    APOINT* point = model.Point(QELposition(-3, 0, 0));
    VERTEX* vertex = model.FreeVertex(QELposition(-3, 1, 0));
    model.FreeEdge(QELposition(-3, 2, 0), QELposition(-2, 2, 0));
    model.FreeFace({QELposition(-3, 3, 0), QELposition(-2, 3, 0), QELposition(-2, 4, 0)});
    ModelBuilder::AddInteger(model.Block(1, 1, 1), "ATTRIB_XQUOR_SHOW", 0);
    // The member is itself made by the builder, so it belongs to the model as well as to the
    // collection.
    QELCOLLECTION* collection = model.Collection({model.Point(QELposition(9, 9, 9))});
    ModelBuilder::AddInteger(collection, "ATTRIB_XQUOR_GROUP_TYPE", 3);
    model.Group({point, vertex});
    return m;
}
