/*
 * Turns a list of C++ declarations into the flat records of a SurfaceList. readSurfaceList strips
 * comments and preprocessor lines, joins the rows into one text and notes the row number of each
 * character. Reader then walks that text once, collecting characters into a statement until a
 * brace, a semicolon or an access label ends it, and passes the statement on by its form. A stack
 * of open scopes gives each record its scope, membership and protection, so records must be made
 * while the stack matches the place in the text. Any statement that cannot be read ends the run
 * with an exception.
 */
#include "SurfaceList.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace surface {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

/// `text` with every run of white space made one space, and trimmed.
std::string squeeze(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can
        // be.
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return trim(out);
}

/// Splits at the commas outside brackets of any kind.
std::vector<std::string> splitTopLevel(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    int depth = 0;
    for (char c : text) {
        // Brackets of all kinds share one counter, so "std::map<int, int> m, int n" gives two
        // parts, not three.
        if (c == '(' || c == '<' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == '>' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(trim(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // A blank last part is dropped, so empty text gives no parts and a trailing comma adds none. A
    // blank part between two commas is kept.
    if (!trim(part).empty()) parts.push_back(trim(part));
    return parts;
}

// An open namespace or class. isProtected follows the latest access label; public and private both
// leave it false.
struct Scope {
    std::string name;
    bool isClass;
    bool isProtected;
};

class Reader {
public:
    explicit Reader(SurfaceList& list) : list(list) {}

    // Needs one entry in lineOf for each character of text.
    void read(const std::string& text, const std::vector<int>& lineOf) {
        std::string statement;
        int parens = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // While the statement is still blank, this moves on to the row of its first visible
            // character, so a declaration spread over several rows is reported at its first.
            if (trim(statement).empty() && !std::isspace(static_cast<unsigned char>(c))) line = lineOf[i];
            if (c == '(') ++parens;
            if (c == ')') --parens;
            // Inside parentheses everything is plain text, so a default argument such as "= {}"
            // neither opens a scope nor ends the statement.
            if (parens != 0) {
                statement += c;
            } else if (c == '{') {
                const std::string opener = squeeze(statement);
                statement.clear();
                // An enum body is taken whole, because its entries end with commas rather than
                // semicolons. No scope is pushed for it.
                if (opener.rfind("enum", 0) == 0) {
                    const std::size_t close = text.find('}', i);
                    if (close == std::string::npos) fail("enum without its closing brace");
                    enumeration(opener, text.substr(i + 1, close - i - 1));
                    // Skips past the closing brace, which would otherwise pop the scope around the
                    // enum.
                    i = close;
                } else {
                    open(opener);
                }
            } else if (c == '}') {
                if (scopes.empty()) fail("closing brace without an opening one");
                scopes.pop_back();
                statement.clear();
            } else if (c == ';') {
                declaration(squeeze(statement));
                statement.clear();
            } else if (c == ':' && isAccessLabel(trim(statement))) {
                scopes.back().isProtected = trim(statement) == "protected";
                statement.clear();
            } else {
                statement += c;
            }
        }
        if (!scopes.empty()) fail("a scope is not closed at the end of the file");
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("line " + std::to_string(line) + ": " + what);
    }

    bool isAccessLabel(const std::string& text) const {
        return !scopes.empty() && scopes.back().isClass &&
               (text == "public" || text == "protected" || text == "private");
    }

    std::string scopeName() const {
        std::string name;
        for (const Scope& scope : scopes)
            name += (name.empty() ? "" : "::") + scope.name;
        return name;
    }

    bool inClass() const { return !scopes.empty() && scopes.back().isClass; }

    // Fills in what depends on the current place. Callers set the type and other details
    // afterwards.
    Declaration make(Declaration::Kind kind, const std::string& name) const {
        Declaration d;
        d.kind = kind;
        d.scope = scopeName();
        d.name = name;
        d.member = inClass();
        d.isProtected = inClass() && scopes.back().isProtected;
        d.line = line;
        return d;
    }

    // Expects squeezed text, since the patterns allow for single spaces only. Anything but a
    // namespace with one plain name or a class or struct is refused, a function body included.
    void open(const std::string& opener) {
        static const std::regex ns(R"(^namespace (\w+)$)");
        static const std::regex cls(R"(^(class|struct) (\w+)( final)?( ?: ?(.+))?$)");
        std::smatch m;
        if (std::regex_match(opener, m, ns)) {
            scopes.push_back({m[1], false, false});
            return;
        }
        if (!std::regex_match(opener, m, cls)) fail("cannot read \"" + opener + "\"");
        // Made before the push below, so that the class's scope is what encloses it and not the
        // class itself.
        Declaration d = make(Declaration::Kind::Class, m[2]);
        for (std::string base : splitTopLevel(m[5])) {
            // Each word is tried once in this order: "public virtual A" becomes "virtual A", then
            // "A".
            for (const char* word : {"public ", "virtual "}) {
                if (base.rfind(word, 0) == 0) base = trim(base.substr(std::string(word).size()));
            }
            d.bases.push_back(base);
        }
        list.declarations.push_back(d);
        list.classNames.push_back(m[2]);
        scopes.push_back({m[2], true, false});
    }

    void enumeration(const std::string& opener, const std::string& body) {
        static const std::regex head(R"(^enum( class)?( (\w+))?( ?: ?(.+))?$)");
        static const std::regex item(R"(^(\w+)( ?= ?(.+))?$)");
        std::smatch m;
        if (!std::regex_match(opener, m, head)) fail("cannot read \"" + opener + "\"");
        const bool scoped = m[1].matched;
        const std::string enumName = m[3];
        const std::string qualified = scopeName().empty() ? enumName : scopeName() + "::" + enumName;
        for (const std::string& entry : splitTopLevel(body)) {
            std::smatch e;
            const std::string text = squeeze(entry);
            if (!std::regex_match(text, e, item)) fail("cannot read enumerator \"" + text + "\"");
            Declaration d = make(Declaration::Kind::Enumerator, e[1]);
            // Entries of an enum class are scoped to the enum, those of a plain enum to its
            // surroundings. In namespace A, an entry of "enum class Kind" has scope "A::Kind", one
            // of "enum Kind" has scope "A"; the type is "A::Kind" for both.
            if (scoped) d.scope = qualified;
            d.type = enumName.empty() ? std::string() : qualified;
            d.value = e[3];
            list.declarations.push_back(d);
        }
    }

    // The order of the tests matters. "using F = void(int)" holds a parenthesis and must be caught
    // before the function test, and the loose data pattern comes last because it would also accept
    // "class A" or "typedef int T".
    void declaration(const std::string& text) {
        static const std::regex forward(R"(^(class|struct) (\w+)$)");
        static const std::regex typedefDecl(R"(^typedef (.+[^\w])(\w+)$)");
        static const std::regex usingDecl(R"(^using (\w+) ?= ?(.+)$)");
        static const std::regex externDecl(R"(^extern (.+[^\w])(\w+)$)");
        static const std::regex dataDecl(R"(^(static )?(.+[^\w])(\w+)$)");
        std::smatch m;
        // The semicolon after the closing brace of a class or enum arrives here as an empty
        // statement.
        if (text.empty()) return;
        if (std::regex_match(text, m, forward)) {
            // A forward declaration leaves only its name and no record. A class that is also
            // defined in the list has its name entered twice.
            list.classNames.push_back(m[2]);
        } else if (std::regex_match(text, m, typedefDecl)) {
            Declaration d = make(Declaration::Kind::Typedef, m[2]);
            d.type = trim(m[1]);
            list.declarations.push_back(d);
        } else if (std::regex_match(text, m, usingDecl)) {
            Declaration d = make(Declaration::Kind::Typedef, m[1]);
            d.type = trim(m[2]);
            list.declarations.push_back(d);
        } else if (std::regex_match(text, m, externDecl)) {
            Declaration d = make(Declaration::Kind::Variable, m[2]);
            d.type = trim(m[1]);
            list.declarations.push_back(d);
        } else if (text.find('(') != std::string::npos) {
            function(text);
        } else if (std::regex_match(text, m, dataDecl) && inClass()) {
            Declaration d = make(Declaration::Kind::Data, m[3]);
            d.isStatic = m[1].matched;
            d.type = trim(m[2]);
            list.declarations.push_back(d);
        } else {
            fail("cannot read \"" + text + "\"");
        }
    }

    void function(const std::string& text) {
        const std::size_t close = text.rfind(')');
        int depth = 0;
        std::size_t open = close;
        // Walks back from the last ")" to its partner, so in "bool operator()(int a) const" the
        // parameters are "int a" and the first pair stays with the name. The test before the
        // decrement lets the unsigned index reach 0 without wrapping.
        for (std::size_t i = close + 1; i-- > 0;) {
            if (text[i] == ')') ++depth;
            if (text[i] == '(' && --depth == 0) {
                open = i;
                break;
            }
        }
        std::string head = std::regex_replace(text.substr(0, open), std::regex(R"(\[\[\w+\]\])"), "");
        // The added spaces let the searches below match whole words at either end.
        const std::string tail = " " + text.substr(close + 1) + " ";

        // The prefix is matched as short as possible, so the name keeps its "~" or its "operator".
        static const std::regex nameAtEnd(R"(^(.*?)(operator ?(new|delete)( ?\[ ?\])?|operator ?[^\w\s]+|~?\w+) ?$)");
        std::smatch m;
        if (!std::regex_match(head, m, nameAtEnd)) fail("cannot find the function name in \"" + text + "\"");
        std::string prefix = " " + std::string(m[1]) + " ";
        Declaration d = make(Declaration::Kind::Function, std::regex_replace(std::string(m[2]), std::regex(" "), ""));
        // Removing spaces turned "operator new[]" into "operatornew[]"; this puts the one space
        // back after the eight letters of "operator".
        if (d.name.rfind("operator", 0) == 0 && (m[3] == "new" || m[3] == "delete"))
            d.name = "operator " + d.name.substr(8);
        for (const char* word : {"static", "virtual", "explicit", "inline"}) {
            const std::string padded = std::string(" ") + word + " ";
            const std::size_t at = prefix.find(padded);
            if (at == std::string::npos) continue;
            // Leaves one space behind, so that the next word can still be found: " static inline
            // int " becomes " inline int ".
            prefix.erase(at, padded.size() - 1);
            if (std::string(word) == "static") d.isStatic = true;
            if (std::string(word) == "virtual") d.isVirtual = true;
        }
        d.type = trim(prefix);
        if (tail.find(" override ") != std::string::npos) d.isVirtual = true;
        if (tail.find(" const ") != std::string::npos) d.qualifiers = "const";
        if (tail.find(" noexcept ") != std::string::npos)
            d.qualifiers += d.qualifiers.empty() ? "noexcept" : " noexcept";
        // Works only once the specifiers are gone: "explicit A(int x)" then has no type left,
        // which marks a constructor or destructor.
        if (d.type.empty()) d.kind = d.name[0] == '~' ? Declaration::Kind::Destructor : Declaration::Kind::Constructor;

        static const std::regex named(R"(^(.*[\s\*&])(\w+)$)");
        for (std::string parameter : splitTopLevel(text.substr(open + 1, close - open - 1))) {
            int nesting = 0;
            for (std::size_t i = 0; i < parameter.size(); ++i) {
                if (parameter[i] == '(' || parameter[i] == '<') ++nesting;
                if (parameter[i] == ')' || parameter[i] == '>') --nesting;
                // Cuts the default value off, so "unsigned short a = 255" becomes "unsigned short
                // a". An equals sign inside parentheses or angle brackets does not count.
                if (parameter[i] == '=' && nesting == 0) {
                    parameter = trim(parameter.substr(0, i));
                    break;
                }
            }
            if (parameter.empty() || parameter == "void") continue;
            std::smatch p;
            if (!std::regex_match(parameter, p, named)) fail("parameter without a name in \"" + text + "\"");
            // The pattern splits before the last word: "const RenderId& node" gives "const
            // RenderId&". A lone "int" does not match and is refused.
            d.parameters.push_back(trim(p[1]));
        }
        list.declarations.push_back(d);
    }

    // Belongs to the caller and must outlive the reader.
    SurfaceList& list;
    // Innermost scope last.
    std::vector<Scope> scopes;
    int line = 0;
};

} // namespace

SurfaceList readSurfaceList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    static const std::regex marker(R"(^// -+ <([^>]+)> -*\s*$)");
    SurfaceList list;
    std::string text;
    std::vector<int> lineOf;
    std::string row;
    for (int number = 1; std::getline(in, row); ++number) {
        std::smatch m;
        // Markers are comments themselves, so they must be matched before the row loses its
        // comment.
        if (std::regex_match(row, m, marker)) list.headers.push_back(m[1]);
        const std::size_t comment = row.find("//");
        if (comment != std::string::npos) row.erase(comment);
        if (trim(row).rfind("#", 0) == 0) row.clear();
        // getline drops the line end; putting it back keeps words on neighbouring rows apart. Rows
        // that were blanked still add this one character.
        row += '\n';
        text += row;
        // Counts the row as edited, line end included, which keeps lineOf in step with text.
        lineOf.insert(lineOf.end(), row.size(), number);
    }
    try {
        Reader(list).read(text, lineOf);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
    return list;
}

} // namespace surface
