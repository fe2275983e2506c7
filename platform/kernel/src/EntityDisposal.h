#pragma once

class ENTITY;

/// Drops the derived data attached to `e` (a face's facets, an edge's facet points); posts nothing.
void release_derived_data(ENTITY* e);

/// Frees an entity for good, derived data included. Used once nothing can name it any more.
void destroy_entity(ENTITY* e);
