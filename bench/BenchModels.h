#pragma once
#include "support/ModelBuilder.h"
#include <vector>

/// Deterministic models for the benchmarks. Each maker adds what it makes to `model` (its
/// stream, part and entity list); a failing kernel call throws std::runtime_error.

/// A facet body of `faces` face meshes, each a wavy grid of `cells` x `cells` squares split in
/// two triangles: (cells + 1)^2 vertices and 2 cells^2 triangles per face.
FACET_BODY* AddGridFacetBody(ModelBuilder& model, int faces, int cells);

/// Nodes and triangles of a body's faces as the kernel facets them for display.
struct FacetCounts {
    long long nodes = 0;
    long long triangles = 0;
};
/// Facets `body` with the visualization defaults, counts, and removes the facets again.
FacetCounts CountFacets(BODY* body);

/// A sphere of radius 1. Sets the kernel's process-wide visualization tolerance so that the
/// sphere facets to about `triangles` triangles (within 5% where the tessellation allows); the
/// tolerance stays set for the rest of the process.
BODY* AddSphereOfAbout(ModelBuilder& model, long long triangles);

/// What AddPlacedBodies makes: blocks (6 faces, 12 edges, 8 vertices) or planar sheets (1 face,
/// 4 edges, 4 vertices).
enum class Shape { Block, Sheet };
/// `count` bodies of slightly different sizes, each turned and moved to a place of its own on a
/// grid and given a colour of its own.
std::vector<BODY*> AddPlacedBodies(ModelBuilder& model, Shape shape, int count);

/// Gives `entity` the id attribute `id`, so that its tag is `id`.
void SetTag(ENTITY* entity, unsigned id);
