// Open CASCADE's own read and mesh of a CAD file, nothing else: the peer the tool's CAD import
// is measured against (bench/tool-report). Reads STEP and IGES into an XDE document with
// colours and names, as the tool does, BREP as a shape; meshes every free shape with BRepMesh
// in parallel at the given deflection and angle; prints the triangles made.
// Usage: cad_read_mesh FILE DEFLECTION ANGLE_DEGREES
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class Reader> bool ReadDocument(Reader& reader, const char* path, Handle(TDocStd_Document) & document) {
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    return reader.ReadFile(path) == IFSelect_RetDone && reader.Transfer(document);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: cad_read_mesh FILE DEFLECTION ANGLE_DEGREES\n");
        return 2;
    }
    Message::DefaultMessenger()->ChangePrinters().Clear();
    const std::string path = argv[1];
    const std::string extension = path.substr(path.find_last_of('.') + 1);
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    if (extension == "brep") {
        TopoDS_Shape shape;
        if (!BRepTools::Read(shape, path.c_str(), builder)) return 1;
        builder.Add(all, shape);
    } else {
        Handle(TDocStd_Document) document;
        XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
        bool read = false;
        if (extension == "iges" || extension == "igs") {
            IGESCAFControl_Reader reader;
            read = ReadDocument(reader, path.c_str(), document);
        } else {
            STEPCAFControl_Reader reader;
            read = ReadDocument(reader, path.c_str(), document);
        }
        if (!read) return 1;
        TDF_LabelSequence roots;
        XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(roots);
        for (int i = 1; i <= roots.Length(); ++i)
            builder.Add(all, XCAFDoc_ShapeTool::GetShape(roots.Value(i)));
        XCAFApp_Application::GetApplication()->Close(document); // the shapes stay
    }
    BRepTools::Clean(all);
    BRepMesh_IncrementalMesh(all, std::atof(argv[2]), false, std::atof(argv[3]) * M_PI / 180.0, true);
    std::size_t triangles = 0;
    for (TopExp_Explorer face(all, TopAbs_FACE); face.More(); face.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location);
        if (!mesh.IsNull()) triangles += static_cast<std::size_t>(mesh->NbTriangles());
    }
    std::printf("%zu\n", triangles);
    return 0;
}
