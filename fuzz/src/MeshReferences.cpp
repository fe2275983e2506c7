/*
 * Scans JSON as a stream of parser events, without building a document. A key event records
 * whether the name is "file", and the next value or container event clears that again, so only a
 * string directly after the key is judged. The first name that is not bare stops the parse.
 */
#include "MeshReferences.h"
#include <nlohmann/json.hpp>

namespace QuorVizFuzz {

namespace {

bool IsBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

/// Watches the parse for a "file" key followed by a string that is not a bare name.
class FileFieldWatch : public nlohmann::json_sax<nlohmann::json> {
public:
    bool Escapes() const { return escapes_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override {
        // Has to run before Value(), which clears fileKey_.
        if (fileKey_ && !IsBareName(value)) escapes_ = true;
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Value(); }
    bool end_object() override { return Value(); }
    bool start_array(std::size_t) override { return Value(); }
    bool end_array() override { return Value(); }
    bool key(string_t& name) override {
        fileKey_ = name == "file";
        return true;
    }
    // Ends the parse but leaves escapes_ as it was, so a bad name seen before the syntax error
    // still counts.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Value() {
        fileKey_ = false;
        // Returning false makes the parser stop.
        return !escapes_;
    }

    bool fileKey_ = false;
    bool escapes_ = false;
};

} // namespace

std::string FuzzMeshDirectory() { return QUORVIZ_FUZZ_MESH_DIR; }

bool NamesOnlyFuzzMeshes(const std::string& text) {
    FileFieldWatch watch;
    // The result is ignored because it is false both for malformed text and for a stopped scan;
    // only Escapes() tells them apart.
    nlohmann::json::sax_parse(text, &watch, nlohmann::json::input_format_t::json, true, false);
    return !watch.Escapes();
}

} // namespace QuorVizFuzz
