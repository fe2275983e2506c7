/*
 * Turns free-form names into body names of a small character set, then tells equal ones apart with
 * number suffixes.
 */
#include "CadNames.h"
#include <cctype>
#include <map>
#include <set>

namespace QuorVizTool {

namespace {

std::string Clean(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte, so a letter of two UTF-8 bytes becomes "__".
        out += u < 0x80 && (std::isalnum(u) || c == '_' || c == '-') ? c : '_';
    }
    return out.empty() ? "unnamed" : out;
}

} // namespace

std::string PathName(const std::vector<std::string>& path) {
    std::string name;
    for (const std::string& level : path)
        name += (name.empty() ? "" : "/") + Clean(level);
    if (name.empty()) return "unnamed";
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') name = "_" + name;
    return name;
}

void MakeUnique(std::vector<std::string>& names) {
    std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> seen;
    std::map<std::string, int> next; ///< the next suffix to try, per name
    for (std::string& name : names) {
        if (seen.insert(name).second) continue;
        // Keeps the counter by reference, so a name repeated many times resumes where it stopped.
        // From "a", "a", "a-2" the second becomes "a-3", since "a-2" is in `taken` from the start.
        int& n = next.emplace(name, 2).first->second;
        std::string candidate;
        do {
            candidate = name + "-" + std::to_string(n++);
        } while (!taken.insert(candidate).second);
        name = candidate;
        seen.insert(name);
    }
}

} // namespace QuorVizTool
