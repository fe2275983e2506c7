/*
 * Puts a whole view page together as one string: the scenes become a JSON list with each GLB in
 * base64, and the title, the three scripts and that list replace markers in the compiled-in
 * template. Scripts are loaded separately through LoadPageScripts, so a caller can find out that
 * they are missing before it has any scenes. What goes into the page is escaped for the place
 * where it lands, as HTML text or as script content.
 */
#include "ViewPage.h"
#include "Files.h"
#include "InputError.h"
#include "JsonText.h"
#include <cstdlib>
#include <cstring>

namespace QuorVizTool {

/// The page template (tools/quorviz/page/view.html), compiled in.
const char* ViewPageTemplate();

namespace {

/// The most one three.js file may hold.
constexpr std::size_t kScriptLimit = std::size_t(16) << 20;

// An empty file counts as a failure just like one that cannot be read. Both end in the one throw
// below, with the reason filled in; exceptions other than FileReadError pass through unchanged.
std::string ReadScript(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    std::string reason;
    try {
        InputFile file(path);
        std::string text = file.ReadAll(kScriptLimit);
        if (!text.empty()) return text;
        reason = "is empty";
    } catch (const FileReadError& error) {
        reason = error.what();
    }
    throw OutputError("view: cannot read " + path + ": " + reason +
                      " (three.js release 111; Debian: apt-get install libjs-three, or set QUORVIZ_THREE_DIR)");
}

/// `text` with every `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text. Otherwise replacing "&" by "&amp;" would find
    // its own "&" again and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// Text that may stand inside a script element: no "</" closes it early and no "<!--"
/// changes how it is read. "<\/" means the same in JavaScript strings, regular expressions
/// and JSON strings, the only places these can occur in.
std::string ScriptSafe(std::string text) {
    return ReplaceAll(ReplaceAll(std::move(text), "</", "<\\/"), "<!--", "<\\!--");
}

// Three bytes make four digits, and a short last group is padded with "=". For "Hi" the group is
// 0x486900, its digits are 18, 6 and 36, and the result is "SGk=".
std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Going through unsigned char keeps bytes from 0x80 up from being sign-extended over the
        // rest of the group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += left > 1 ? digits[(group >> 6) & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

// "&" has to go first, or the "&" of a fresh "&lt;" would be escaped a second time.
std::string HtmlText(const std::string& text) {
    return ReplaceAll(ReplaceAll(ReplaceAll(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

} // namespace

std::string PageScriptFolder() {
    const char* folder = std::getenv("QUORVIZ_THREE_DIR");
    // A variable that is set but empty counts as not set.
    return folder && *folder ? folder : "/usr/share/javascript/three";
}

PageScripts LoadPageScripts(const std::string& folder) {
    return PageScripts{ReadScript(folder, "three.min.js"), ReadScript(folder, "examples/js/loaders/GLTFLoader.js"),
                       ReadScript(folder, "examples/js/controls/OrbitControls.js")};
}

std::string WriteViewPage(const std::string& title, const std::vector<ViewScene>& scenes, const PageScripts& scripts) {
    std::string data = "[";
    for (const ViewScene& scene : scenes) {
        // A size above 1 means that something already follows the opening bracket, so a comma is
        // due.
        data += data.size() > 1 ? ",{" : "{";
        data += R"("label":)";
        AppendJsonString(data, scene.label);
        if (scene.same) {
            data += R"(,"same":)" + std::to_string(*scene.same) + "}";
        } else {
            data += R"(,"data":)" + scene.data + R"(,"glb":")" + Base64(scene.glb) + "\"}";
        }
    }
    data += "]";
    // Each marker is replaced once, in the order they stand, so nothing inserted is searched.
    std::string page = ViewPageTemplate();
    const std::pair<const char*, std::string> parts[] = {
        {"<!--quorviz:title-->", HtmlText(title)},          {"/*quorviz:three*/", ScriptSafe(scripts.three)},
        {"/*quorviz:loader*/", ScriptSafe(scripts.loader)}, {"/*quorviz:controls*/", ScriptSafe(scripts.controls)},
        {"/*quorviz:scenes*/", ScriptSafe(data)},
    };
    std::size_t from = 0;
    for (const auto& part : parts) {
        const std::size_t at = page.find(part.first, from);
        if (at == std::string::npos) throw OutputError(std::string("view: the page template lacks ") + part.first);
        page.replace(at, std::strlen(part.first), part.second);
        // Continues behind the inserted part. The markers must therefore stand in the template in
        // the order of `parts`; one that stands too early is reported as lacking.
        from = at + part.second.size();
    }
    return page;
}

} // namespace QuorVizTool
