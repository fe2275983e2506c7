/*
 * A face owns its mesh, which is deleted when another replaces it or the face is destroyed.
 */
#include "EntityRecords.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"

FACE::~FACE() {
    delete mesh_;
    quor_records::end<FaceLoops>(room_);
}

void FACE::set_mesh(SEQUENTIAL_MESH* mesh) {
    SEQUENTIAL_MESH* old = mesh_;
    mesh_ = mesh;
    // Setting the mesh already held must not delete it.
    if (old != mesh) delete old;
}

SEQUENTIAL_MESH* GetSequentialMesh(FACE* face) { return face != nullptr ? face->mesh() : nullptr; }

void attach_sequential_mesh(FACE* face, SEQUENTIAL_MESH* mesh) {
    if (face == nullptr) {
        delete mesh; // ownership was handed over; nothing holds it
        return;
    }
    face->set_mesh(mesh);
}
