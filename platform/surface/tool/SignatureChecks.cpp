/*
 * Generates a C++ source whose successful compilation is the test; nothing in it has to run. The
 * list's headers are included first, then each declaration becomes a static_assert, a cast inside
 * a function or a small derived class. The helper functions spell names and types as source text,
 * and Writer picks the form by the kind of declaration and numbers the generated names.
 */
#include "SignatureChecks.h"

#include <sstream>

namespace surface {

namespace {

std::string qualified(const Declaration& d) { return d.scope.empty() ? "::" + d.name : "::" + d.scope + "::" + d.name; }

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// Since C++17 noexcept is part of a function's type: a plain function does not convert to a
// noexcept pointer, while a noexcept function does convert to a plain one.
std::string noexceptOf(const Declaration& d) {
    return d.qualifiers.find("noexcept") != std::string::npos ? " noexcept" : "";
}

/// The type of the declaration's address: a pointer to member for members that are not static.
std::string addressType(const Declaration& d) {
    // For example, type int, scope BODY, one double parameter and the qualifier const give int
    // (::BODY::*)(double) const. Static members take the plain pointer form below, which carries
    // over only noexcept.
    if (d.member && !d.isStatic)
        return d.type + " (::" + d.scope + "::*)(" + joined(d.parameters) + ")" +
               (d.qualifiers.empty() ? "" : " " + d.qualifiers);
    return d.type + " (*)(" + joined(d.parameters) + ")" + noexceptOf(d);
}

// Use one Writer for a whole generated source: a second one would start counting at 0 again and
// define names such as check_0 twice.
class Writer {
public:
    explicit Writer(std::ostringstream& out) : out(out) {}

    void write(const Declaration& d) {
        // This comment leads from a compiler error back to the list, also for checks that carry no
        // message of their own.
        out << "// list line " << d.line << "\n";
        switch (d.kind) {
        case Declaration::Kind::Class:
            for (const std::string& base : d.bases)
                check("std::is_base_of<" + base + ", " + qualified(d) + ">::value", d);
            break;
        case Declaration::Kind::Function:
            if (d.isProtected) {
                probe(d, "(void)static_cast<" + addressType(d) + ">(&probe::" + d.name + ");");
            } else {
                // The cast to an exact function type also picks the right one among overloads,
                // which a bare address could not do.
                out << "inline void check_" << counter++ << "() { (void)static_cast<" << addressType(d) << ">(&"
                    << qualified(d) << "); }\n";
            }
            break;
        case Declaration::Kind::Constructor: {
            // Two parameters, double and int, become "double a0, int a1" and "a0, a1". Each type
            // must be spelled so that a name can follow it. Calling from a derived class also
            // reaches protected constructors and works for abstract classes.
            std::string parameters, arguments;
            for (std::size_t i = 0; i < d.parameters.size(); ++i) {
                parameters += (i ? ", " : "") + d.parameters[i] + " a" + std::to_string(i);
                arguments += (i ? ", " : "") + std::string("a") + std::to_string(i);
            }
            out << "struct ctor_" << counter << " : ::" << d.scope << " {\n    ctor_" << counter << "(" << parameters
                << ") : ::" << d.scope << "(" << arguments << ") {}\n};\n";
            // The number appears twice in the struct above, so it may only advance once both are
            // written.
            ++counter;
            break;
        }
        case Declaration::Kind::Destructor:
            if (d.isVirtual) check("std::has_virtual_destructor<::" + d.scope + ">::value", d);
            break;
        case Declaration::Kind::Data:
            // Within decltype a non-static member can be named without an object, and the result
            // is its declared type.
            if (d.isProtected)
                probe(d, "static_assert(std::is_same<decltype(probe::" + d.name + "), " + d.type + ">::value, \"\");");
            else
                check("std::is_same<decltype(" + qualified(d) + "), " + d.type + ">::value", d);
            break;
        case Declaration::Kind::Variable:
            check("std::is_same<decltype(" + qualified(d) + "), " + d.type + ">::value", d);
            break;
        case Declaration::Kind::Typedef:
            check("std::is_same<" + qualified(d) + ", " + d.type + ">::value", d);
            break;
        case Declaration::Kind::Enumerator:
            if (!d.type.empty()) check("std::is_same<decltype(" + qualified(d) + "), ::" + d.type + ">::value", d);
            // With a listed value the check compares it, as in ::X::a == 3; without one, naming
            // the enumerator only shows that it exists.
            if (!d.value.empty())
                check(qualified(d) + " == " + d.value, d);
            else
                out << "inline void check_" << counter++ << "() { (void)" << qualified(d) << "; }\n";
            break;
        }
    }

private:
    void check(const std::string& condition, const Declaration& d) {
        out << "static_assert(" << condition << ", \"list line " << d.line << "\");\n";
    }

    /// Protected members are reached from a class derived from theirs.
    void probe(const Declaration& d, const std::string& statement) {
        // The alias gives every probe struct the same inner name, so callers can write probe::
        // without knowing the number. Going through the derived class is required, as C++ refuses
        // the address of a protected member named through its base.
        out << "struct probe_" << counter << " : ::" << d.scope << " {\n    using probe = probe_" << counter
            << ";\n    static void check() { " << statement << " }\n};\n";
        ++counter;
    }

    std::ostringstream& out;
    // Shared by the check_, ctor_ and probe_ names, so no number is used twice in one source.
    int counter = 0;
};

} // namespace

std::string signatureChecks(const SurfaceList& list, const std::string& listPath) {
    std::ostringstream out;
    out << "// Made from " << listPath << ": compiles when the headers below offer every declaration\n"
        << "// of the platform surface with its signature.\n";
    for (const std::string& header : list.headers)
        out << "#include <" << header << ">\n";
    // The directive follows the includes because the namespace must already be declared there; it
    // lets the checks use that namespace's types unqualified.
    out << "#include <type_traits>\n\nusing namespace QELVizCore;\n\n";
    Writer writer(out);
    for (const Declaration& d : list.declarations)
        writer.write(d);
    return out.str();
}

} // namespace surface
