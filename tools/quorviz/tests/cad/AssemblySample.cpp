/*
 * Builds STEP files for the tests out of sample parts. Each writer reads its parts as plain
 * shapes, adds them to a new XCAF document, places them in assemblies by label, and hands the
 * document to WriteDocument, which saves and closes it.
 */
#include "AssemblySample.h"
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <filesystem>
#include <gp_Trsf.hxx>

namespace {

// A null shape stands for a failed read as well as for a file with no root that transfers, so
// callers need only test IsNull.
TopoDS_Shape ReadShape(const std::string& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0) return TopoDS_Shape();
    return reader.OneShape();
}

// `turn` is in radians. The product applies the rotation first and the move second: Place(0, 120,
// 0, M_PI / 2) takes (10, 0, 0) to (0, 10, 0) and then to (0, 130, 0).
TopLoc_Location Place(double x, double y, double z, double turn) {
    gp_Trsf rotation, move;
    rotation.SetRotation(gp::OZ(), turn);
    move.SetTranslation(gp_Vec(x, y, z));
    return TopLoc_Location(move * rotation);
}

void Name(const TDF_Label& label, const char* name) { TDataStd_Name::Set(label, name); }

// Closes the document whether or not the writing worked, so the caller must not use it afterwards.
bool WriteDocument(const Handle(TDocStd_Document) & document, const std::string& path) {
    // This empties the printers of the process-wide messenger, and they are not put back.
    Message::DefaultMessenger()->ChangePrinters().Clear(); // the writer's statistics
    STEPCAFControl_Writer writer;
    // Both modes must be set before Transfer, which is where colours and names are taken over.
    writer.SetColorMode(true);
    writer.SetNameMode(true);
    const bool written = writer.Transfer(document, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    XCAFApp_Application::GetApplication()->Close(document);
    return written;
}

} // namespace

// One file stands for the whole package, so a reader of another sample still has to check its own
// result.
std::string CadSampleFolder() {
    const std::string folder = "/usr/share/opencascade/data";
    return std::filesystem::exists(folder + "/step/screw.step") ? folder : std::string();
}

bool WriteNestedAssembly(const std::string& path, int depth) {
    const std::string samples = CadSampleFolder();
    if (samples.empty()) return false;
    const TopoDS_Shape screw = ReadShape(samples + "/step/screw.step");
    if (screw.IsNull()) return false;
    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    // False keeps a compound as one part instead of splitting it into an assembly.
    TDF_Label inner = shapes->AddShape(screw, false);
    Name(inner, "screw");
    // Works from the inside out: with depth 2, level-2 takes the screw and then level-1 takes
    // level-2. Each level shifts its content by 1 along x, so ten levels put the screw at x = 10.
    // A depth below 1 leaves the bare screw.
    for (int level = depth; level >= 1; --level) {
        const TDF_Label assembly = shapes->NewShape();
        Name(assembly, ("level-" + std::to_string(level)).c_str());
        shapes->AddComponent(assembly, inner, Place(1, 0, 0, 0));
        inner = assembly;
    }
    // Brings the assemblies' compound shapes up to date with the components added above, before
    // they are written.
    shapes->UpdateAssemblies();
    return WriteDocument(document, path);
}

bool WriteAssemblySample(const std::string& path) {
    const std::string samples = CadSampleFolder();
    if (samples.empty()) return false;
    const TopoDS_Shape rod = ReadShape(samples + "/step/linkrods.step");
    const TopoDS_Shape screw = ReadShape(samples + "/step/screw.step");
    if (rod.IsNull() || screw.IsNull()) return false;

    Handle(TDocStd_Document) document;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const Handle(XCAFDoc_ColorTool) colors = XCAFDoc_DocumentTool::ColorTool(document->Main());
    const TDF_Label rodLabel = shapes->AddShape(rod, false);
    Name(rodLabel, "rod");
    colors->SetColor(rodLabel, Quantity_Color(0.2, 0.4, 0.8, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
    const TDF_Label screwLabel = shapes->AddShape(screw, false);
    Name(screwLabel, "screw");
    // The face gets a label below the screw's own, so its colour belongs to the part and shows in
    // all three instances.
    const TDF_Label firstFace = shapes->AddSubShape(screwLabel, TopExp_Explorer(screw, TopAbs_FACE).Current());
    colors->SetColor(firstFace, Quantity_Color(0.9, 0.1, 0.1, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);

    const TDF_Label assembly = shapes->NewShape();
    Name(assembly, "mechanism");
    Name(shapes->AddComponent(assembly, rodLabel, Place(0, 0, 0, 0)), "rod-left");
    Name(shapes->AddComponent(assembly, rodLabel, Place(0, 120, 0, M_PI / 2)), "rod-right");
    for (int i = 0; i < 3; ++i) {
        // The screws stand at x = 60, 100 and 140.
        const TDF_Label instance = shapes->AddComponent(assembly, screwLabel, Place(60.0 + 40.0 * i, 60, 0, 0));
        Name(instance, ("screw-" + std::to_string(i + 1)).c_str());
        // Set on the instance's label, so the other placements of the screw keep their colours.
        if (i == 1) colors->SetColor(instance, Quantity_Color(0.1, 0.7, 0.2, Quantity_TOC_sRGB), XCAFDoc_ColorGen);
        if (i == 2) {
            const Quantity_ColorRGBA glass(Quantity_Color(0.9, 0.8, 0.2, Quantity_TOC_sRGB), 0.5f);
            colors->SetColor(instance, glass, XCAFDoc_ColorSurf);
        }
    }
    shapes->UpdateAssemblies();

    return WriteDocument(document, path);
}
