/*
 * Reads a STEP, IGES or BREP file into a CadDocument, picking the reader by the file's extension.
 * STEP and IGES go through one template that fills an XDE document with names and colours and
 * notes what was skipped; BREP gives a bare shape and leaves the document null. Open CASCADE's
 * output is silenced for the whole read, and its exceptions are turned into CadFileError. A
 * CadDocument owns its XDE document: the destructor and move assignment close it, and moving
 * empties the source so that it is closed only once.
 */
#include "CadDocument.h"
#include "CadModel.h"
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <XCAFApp_Application.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <streambuf>

namespace QuorVizTool {

namespace {

/// Keeps Open CASCADE's messages (parser complaints, transfer traces, and what the BREP reader
/// writes to std::cout) off the tool's output while it lives: the tool says what matters in its
/// own words.
class QuietMessages {
public:
    // Swaps the buffer and remembers the old one in one step. Both std::cout and the default
    // messenger are shared by the whole process, so output from other code is dropped as well
    // while this object lives.
    QuietMessages() : messenger_(Message::DefaultMessenger()), cout_(std::cout.rdbuf(&discard_)) {
        Message_SequenceOfPrinters& printers = messenger_->ChangePrinters();
        saved_ = printers;
        printers.Clear();
    }
    ~QuietMessages() {
        messenger_->ChangePrinters() = saved_;
        // Must happen before discard_ is destroyed, or std::cout would keep pointing at a dead
        // buffer; the destructor body runs before the members go.
        std::cout.rdbuf(cout_);
    }
    // A copy would restore the printers and the buffer a second time, possibly undoing changes
    // made in between.
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

private:
    /// A stream buffer that drops what it is given.
    class Discard : public std::streambuf {
    protected:
        // Returning end-of-file would mean failure and put std::cout into an error state, so
        // not_eof maps it to another value.
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };

    Handle(Message_Messenger) messenger_;
    Message_SequenceOfPrinters saved_;
    Discard discard_;
    std::streambuf* cout_;
};

/// Lets the application that opened `document` (if any) close it.
void Close(const Handle(TDocStd_Document) & document) {
    // The handle is null for BREP files and for moved-from objects.
    if (!document.IsNull() && document->IsOpened()) XCAFApp_Application::GetApplication()->Close(document);
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// How much of the file the reader skipped: entities it could not parse, and roots it could
/// not turn into shapes. Empty when it read everything.
std::string Skipped(XSControl_Reader& reader, int roots) {
    // Call this after the transfer, since the second half asks which roots have a result. With 3
    // bad entities of 200 and 1 lost root of 4 it returns "3 of 200 entities could not be read, 1
    // of 4 shapes could not be made".
    const Handle(Interface_InterfaceModel) model = reader.Model();
    std::string skipped;
    if (!model.IsNull()) {
        int errors = 0;
        // Open CASCADE numbers entities and roots from 1, so both loops include their upper bound.
        for (int i = 1; i <= model->NbEntities(); ++i) {
            if (model->IsErrorEntity(i)) ++errors;
        }
        if (errors > 0)
            skipped =
                std::to_string(errors) + " of " + std::to_string(model->NbEntities()) + " entities could not be read";
    }
    const Handle(XSControl_TransferReader) transfer = reader.WS()->TransferReader();
    int lost = 0;
    for (int i = 1; i <= roots; ++i) {
        if (!transfer.IsNull() && !transfer->HasResult(reader.RootForTransfer(i))) ++lost;
    }
    if (lost > 0) {
        skipped += (skipped.empty() ? "" : ", ") + std::to_string(lost) + " of " + std::to_string(roots) +
                   " shapes could not be made";
    }
    return skipped;
}

/// Reads a STEP or IGES file into a new XDE document through `reader` (STEPCAFControl_Reader
/// or IGESCAFControl_Reader), with colours and names.
template <class Reader>
CadDocument ReadXde(Reader& reader, XSControl_Reader& base, const std::string& path, const char* format) {
    const std::string refusal = std::string("the ") + format + " reader cannot read it";
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(false);
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) throw CadFileError(refusal);
    // Checked before a document is created, so a readable file without shapes gets its own
    // message.
    const int roots = base.NbRootsForTransfer();
    if (roots == 0) throw CadFileError(std::string("holds no shapes the ") + format + " reader can make");
    CadDocument read;
    // From here `read` owns the document, so a throw below still closes it.
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", read.document);
    if (!reader.Transfer(read.document)) throw CadFileError(refusal);
    read.skipped = Skipped(base, roots);
    return read;
}

} // namespace

CadDocument::CadDocument(CadDocument&& other) noexcept
    : document(std::move(other.document)), shape(std::move(other.shape)), name(std::move(other.name)),
      skipped(std::move(other.skipped)) {
    other.document.Nullify();
}

CadDocument& CadDocument::operator=(CadDocument&& other) noexcept {
    // Without this test, a self-move would close the document it is meant to keep.
    if (this == &other) return *this;
    // The old document has to be closed before its handle is overwritten.
    Close(document);
    document = std::move(other.document);
    other.document.Nullify();
    shape = std::move(other.shape);
    name = std::move(other.name);
    skipped = std::move(other.skipped);
    return *this;
}

CadDocument::~CadDocument() { Close(document); }

bool IsCadFileName(const std::string& path) {
    // Only the last extension counts, in any case: "Gear.STEP" is a CAD file, "gear.step.gz" is
    // not.
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    return extension == ".step" || extension == ".stp" || extension == ".iges" || extension == ".igs" ||
           extension == ".brep";
}

CadDocument ReadCadDocument(const std::string& path) {
    // Lives until the function ends, so output is restored on a throw too.
    const QuietMessages quiet;
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    CadDocument read;
    try {
        if (extension == ".step" || extension == ".stp") {
            STEPCAFControl_Reader reader;
            // The STEP reader wraps the basic reader that ReadXde needs for its counts; the IGES
            // reader is one itself and is passed twice.
            read = ReadXde(reader, reader.ChangeReader(), path, "STEP");
        } else if (extension == ".iges" || extension == ".igs") {
            IGESCAFControl_Reader reader;
            read = ReadXde(reader, reader, path, "IGES");
        } else {
            // Every other extension lands here, so callers should ask IsCadFileName first.
            BRep_Builder builder;
            if (!BRepTools::Read(read.shape, path.c_str(), builder) || read.shape.IsNull())
                throw CadFileError("the BREP reader cannot read it");
        }
    } catch (const Standard_Failure& failure) {
        throw CadFileError(std::string("the CAD reader fails on it: ") + failure.GetMessageString());
    }
    // "parts/gear.v2.step" becomes "gear.v2". FlattenAssembly uses this name as the path of a BREP
    // file's single leaf.
    read.name = std::filesystem::path(path).stem().string();
    return read;
}

} // namespace QuorVizTool
