#pragma once
#include <Standard_Handle.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <string>

namespace QuorVizTool {

/// A CAD file as Open CASCADE read it: an XDE document (STEP, IGES) or a bare shape (BREP).
/// The document is closed (the application that opened it lets it go) when this ends.
struct CadDocument {
    CadDocument() = default;
    CadDocument(CadDocument&& other) noexcept;
    CadDocument& operator=(CadDocument&& other) noexcept;
    CadDocument(const CadDocument&) = delete;
    CadDocument& operator=(const CadDocument&) = delete;
    ~CadDocument();

    Handle(TDocStd_Document) document; ///< null for BREP
    TopoDS_Shape shape;                ///< BREP only
    std::string name;                  ///< the file's name without folder and extension (BREP's product)
    std::string skipped;               ///< empty, or how much the reader skipped
};

/// Reads `path` by its extension, with the readers' messages kept off the tool's output.
/// Throws CadFileError when the reader cannot read the file or transfers nothing from it.
CadDocument ReadCadDocument(const std::string& path);

} // namespace QuorVizTool
