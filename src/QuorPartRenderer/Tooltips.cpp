#include "SceneText.h"
#include <QuorViz/AQuorRenderer.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <type_traits>

namespace QuorViz {

namespace {

/// How a kind of entity is described: label and both ids, label and the target id, the
/// second renderer's text (else the bare label), or the bare label "Unknown".
enum class Treatment { Model, Other, Annotation, Fallback };

struct Description {
    const char* label;
    Treatment treatment;
};

Description describe(QELVizCore::EntityType type) {
    using namespace QELVizCore;
    switch (type) {
    case ET_VERTEX:
        return {"Vertex", Treatment::Model};
    case ET_EDGE:
        return {"Edge", Treatment::Model};
    case ET_FACE:
        return {"Face", Treatment::Model};
    case ET_BODY:
        return {"Body", Treatment::Model};
    case ET_CLOUD:
        return {"Cloud", Treatment::Other};
    case ET_PMI:
        return {"PMI", Treatment::Other};
    case ET_VIS:
        return {"Vis", Treatment::Other};
    case ET_GROUP:
        return {"Group", Treatment::Other};
    case ET_LINK:
        return {"Link", Treatment::Other};
    case ET_TEXT:
        return {"Text", Treatment::Other};
    case ET_VIEWS:
        return {"Views", Treatment::Other};
    case ET_CAPTURES:
        return {"Captures", Treatment::Other};
    case ET_PMI_UNKNOWN:
        return {"Unknown PMI", Treatment::Annotation};
    case ET_NOTE:
        return {"Note", Treatment::Annotation};
    case ET_DATUM:
        return {"Datum", Treatment::Annotation};
    case ET_DIMENSION:
        return {"Dimension", Treatment::Annotation};
    case ET_GEOMTOL:
        return {"GeomTol", Treatment::Annotation};
    case ET_ROUGHNESS:
        return {"Roughness", Treatment::Annotation};
    case ET_KVT_GEOMETRY:
        return {"KVT Geometry", Treatment::Other};
    default:
        return {"Unknown", Treatment::Fallback};
    }
}

constexpr std::size_t idLineLimit = 1024;

/// The id-line format of a treatment and the standard formatting, for one character type.
template <class Char> struct IdLineFormat;

template <> struct IdLineFormat<wchar_t> {
    static const wchar_t* of(Treatment treatment) {
        return treatment == Treatment::Model ? L"\ntarget id: %llu\nowner id: %llu"
                                             : L"\ntarget id: %llu\nsource id: unavailable";
    }
    static void print(wchar_t* out, const wchar_t* format, unsigned long long target, unsigned long long owner) {
        std::swprintf(out, idLineLimit, format, target, owner);
    }
};

template <> struct IdLineFormat<char> {
    static const char* of(Treatment treatment) {
        return treatment == Treatment::Model ? "\ntarget id: %llu\nowner id: %llu"
                                             : "\ntarget id: %llu\nsource id: unavailable";
    }
    static void print(char* out, const char* format, unsigned long long target, unsigned long long owner) {
        std::snprintf(out, idLineLimit, format, target, owner);
    }
};

/// Where wchar_t holds the 16-bit characters of a SceneText the wide formatting writes them
/// directly; elsewhere the same (ASCII) text is formatted narrow and widened.
using IdLineChar = std::conditional_t<sizeof(wchar_t) == sizeof(SceneText::value_type), wchar_t, char>;

/// The id line of the model or other treatment, formatted into a zeroed buffer of idLineLimit
/// characters. The other format ignores `owner`.
SceneText formatIdLine(Treatment treatment, unsigned long long target, unsigned long long owner) {
    using Format = IdLineFormat<IdLineChar>;
    IdLineChar buffer[idLineLimit] = {};
    Format::print(buffer, Format::of(treatment), target, owner);
    const std::basic_string<IdLineChar> text(buffer);
    return SceneText(text.begin(), text.end());
}

} // namespace

SceneText AQuorRenderer::GetToolTip(const QELVizCore::RenderId& node) {
    QELVizCore::EntityId id;
    if (!Convert(node, id)) return SceneText();
    const Description description = describe(id.GetType());
    switch (description.treatment) {
    case Treatment::Annotation:
        if (pmiRenderer) return pmiRenderer->GetToolTip(node);
        return sceneText(description.label);
    case Treatment::Fallback:
        return sceneText(description.label);
    case Treatment::Model:
    case Treatment::Other:
        break;
    }
    return sceneText(description.label) + formatIdLine(description.treatment, id.GetFirstId(), id.GetSecondId());
}

} // namespace QuorViz
