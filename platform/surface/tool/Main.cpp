// surface_check: holds the bridge to the platform surface list.
//
//   surface_check bridge LIST OUT COMPILER ROOT [FILE...]
//     Writes OUT/include/<name> for every include name of LIST (each includes LIST), lints the
//     bridge's sources (ROOT/src and ROOT/include/QuorViz, or the FILEs given) and compiles
//     each of them, headers alone too, against those headers in place of the stand-ins'.
//   surface_check standins LIST OUT COMPILER INCLUDE_DIR...
//     Writes OUT/StandInSignatures.cpp from LIST and compiles it against the stand-ins'
//     headers in INCLUDE_DIR...: it compiles when they declare everything LIST does.
//
// Exit status 0 when everything passes, 1 when something does not (each failure is printed),
// 2 for bad arguments or an unreadable list.
#include "BridgeLint.h"
#include "Compiles.h"
#include "SignatureChecks.h"
#include "SurfaceList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using surface::Compile;

namespace {

const std::vector<std::string> compileFlags = {"-std=c++17", "-fsyntax-only", "-Wall",
                                               "-Wextra",    "-Wpedantic",    "-Werror"};

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The bridge's sources and headers, sorted.
std::vector<fs::path> bridgeFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const fs::path& folder : {root / "src", root / "include" / "QuorViz"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

unsigned jobs() { return std::max(1u, std::min(4u, std::thread::hardware_concurrency())); }

/// Prints the failed compiles; returns how many failed.
int report(const std::vector<Compile>& compiles, const std::vector<std::string>& names) {
    int failed = 0;
    for (std::size_t i = 0; i < compiles.size(); ++i) {
        if (compiles[i].passed) continue;
        ++failed;
        std::cout << "surface check: " << names[i] << " does not compile on the platform surface:\n"
                  << compiles[i].output;
    }
    return failed;
}

int checkBridge(const std::vector<std::string>& args) {
    if (args.size() < 4) throw std::invalid_argument("bridge LIST OUT COMPILER ROOT [FILE...]");
    const fs::path list = fs::absolute(args[0]);
    const fs::path out = fs::absolute(args[1]);
    const std::string compiler = args[2];
    const fs::path root = fs::absolute(args[3]).lexically_normal();
    const surface::SurfaceList surfaceList = surface::readSurfaceList(list.string());

    const fs::path headers = out / "include";
    fs::remove_all(headers);
    for (const std::string& header : surfaceList.headers)
        writeFile(headers / header, "#pragma once\n#include \"" + list.string() + "\"\n");

    std::vector<fs::path> files;
    for (std::size_t i = 4; i < args.size(); ++i)
        files.push_back(fs::absolute(args[i]));
    if (files.empty()) files = bridgeFiles(root);

    int findings = 0;
    std::vector<Compile> compiles;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const std::string& finding :
             surface::lintBridgeSource(files[i].string(), readFile(files[i]), surfaceList.classNames)) {
            std::cout << finding << "\n";
            ++findings;
        }
        fs::path unit = files[i];
        if (files[i].extension() == ".h") { // a header alone, as the first thing its unit includes
            unit = out / "headers" / (std::to_string(i) + ".cpp");
            writeFile(unit, "#include \"" + files[i].string() + "\"\n");
        }
        Compile compile;
        compile.arguments = {compiler};
        compile.arguments.insert(compile.arguments.end(), compileFlags.begin(), compileFlags.end());
        for (const fs::path& folder : {headers, root / "include", root / "src"})
            compile.arguments.push_back("-I" + folder.string());
        compile.arguments.push_back("-DQUORVIZ_BUILDING");
        compile.arguments.push_back(unit.string());
        compiles.push_back(compile);
        names.push_back(files[i].string());
    }
    surface::runCompiles(compiles, jobs());
    const int failed = report(compiles, names);
    std::cout << "surface check: " << files.size() << " bridge files, " << findings << " lint finding(s), " << failed
              << " failed compile(s)\n";
    return findings == 0 && failed == 0 ? 0 : 1;
}

int checkStandIns(const std::vector<std::string>& args) {
    if (args.size() < 4) throw std::invalid_argument("standins LIST OUT COMPILER INCLUDE_DIR...");
    const fs::path list = fs::absolute(args[0]);
    const fs::path unit = fs::absolute(args[1]) / "StandInSignatures.cpp";
    writeFile(unit, surface::signatureChecks(surface::readSurfaceList(list.string()), list.string()));
    Compile compile;
    compile.arguments = {args[2]};
    compile.arguments.insert(compile.arguments.end(), compileFlags.begin(), compileFlags.end());
    for (std::size_t i = 3; i < args.size(); ++i)
        compile.arguments.push_back("-I" + fs::absolute(args[i]).string());
    compile.arguments.push_back(unit.string());
    std::vector<Compile> compiles{compile};
    surface::runCompiles(compiles, 1);
    const int failed = report(compiles, {"the stand-ins' headers (" + unit.string() + ")"});
    if (failed == 0) std::cout << "surface check: the stand-ins' headers offer the platform surface\n";
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "bridge") return checkBridge({args.begin() + 1, args.end()});
        if (!args.empty() && args[0] == "standins") return checkStandIns({args.begin() + 1, args.end()});
        throw std::invalid_argument(
            "bridge LIST OUT COMPILER ROOT [FILE...] | standins LIST OUT COMPILER INCLUDE_DIR...");
    } catch (const std::invalid_argument& error) {
        std::cerr << "usage: surface_check " << error.what() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "surface_check: " << error.what() << "\n";
    }
    return 2;
}
