#pragma once
#include <string>
#include <vector>

namespace surface {

/// One declaration of the platform surface list.
struct Declaration {
    enum class Kind { Class, Function, Constructor, Destructor, Data, Variable, Typedef, Enumerator };
    Kind kind = Kind::Function;
    std::string scope;                   ///< enclosing namespaces and classes, "A::B" ("" at global scope)
    std::string name;                    ///< unqualified name ("operator*", "RootNodeId", "ENTITY")
    std::string type;                    ///< return type, data / variable / typedef type, enum type of an enumerator
    std::vector<std::string> parameters; ///< parameter types, names and defaults removed
    std::string qualifiers;              ///< "const", "noexcept", "const noexcept" or ""
    std::string value;                   ///< an enumerator's value, "" when the list gives none
    std::vector<std::string> bases;      ///< a class's base classes
    bool member = false;                 ///< declared inside a class
    bool isStatic = false;
    bool isVirtual = false; ///< virtual or override
    bool isProtected = false;
    int line = 0; ///< line of the list file it starts on
};

/// The list: its declarations in file order and the include names its sections stand for
/// (marker lines "// ---- <QuorKernel/Api.h> ---").
struct SurfaceList {
    std::vector<Declaration> declarations;
    std::vector<std::string> headers;
    /// Short names of the classes and structs declared (forward declarations included).
    std::vector<std::string> classNames;
};

/// Reads the list; throws std::runtime_error naming the line of a statement it cannot read.
SurfaceList readSurfaceList(const std::string& path);

} // namespace surface
