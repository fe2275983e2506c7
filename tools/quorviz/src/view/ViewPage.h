#pragma once
#include "ViewData.h"
#include <string>
#include <vector>

namespace QuorVizTool {

/// The three.js files the page inlines, from the Debian package libjs-three (release 111).
struct PageScripts {
    std::string three, loader, controls;
};

/// The folder the three.js files are read from: $QUORVIZ_THREE_DIR, else the package's.
std::string PageScriptFolder();

/// Reads three.min.js, examples/js/loaders/GLTFLoader.js and
/// examples/js/controls/OrbitControls.js from `folder`. Throws OutputError naming the file
/// that cannot be read and the package that brings it.
PageScripts LoadPageScripts(const std::string& folder);

/// One self-contained HTML page (no network) that shows `scenes`, the last one first, with a
/// step control when there are several; `title` heads it. A scene that is the same as an
/// earlier one is written as that one's number ("same"), which the page resolves.
std::string WriteViewPage(const std::string& title, const std::vector<ViewScene>& scenes, const PageScripts& scripts);

} // namespace QuorVizTool
