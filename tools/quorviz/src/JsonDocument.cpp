/*
 * Parses JSON text into an ordered value and turns a failure into an InputError that says where it
 * happened. ParseJsonDocument feeds the text to the SAX parser of nlohmann::json, which reports
 * values, keys and brackets to a DocumentBuilder. The builder keeps a stack of open containers and
 * appends to the innermost one. A callback that returns false stops the parse, and the builder's
 * records then tell a repeated field from a syntax error.
 */
#include "JsonDocument.h"
#include "InputError.h"
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QuorVizTool {

std::string JsonPointerChild(const std::string& parent, const std::string& key) {
    std::string out = parent + "/";
    // One pass over the characters keeps the "~" of an escape from being escaped again: "a/b~c"
    // below "/x" gives "/x/a~1b~0c".
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonPointerChild(const std::string& parent, std::size_t index) {
    return parent + "/" + std::to_string(index);
}

namespace {

/// Builds the document through the SAX interface so that a repeated field is caught (the DOM
/// parser silently keeps the last one) and fields are appended without a search each.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    Json& Root() { return root_; }
    // Empty means that no field was repeated; a recorded path has at least its leading "/", even
    // for a field with an empty name.
    const std::string& DuplicatePath() const { return duplicatePath_; }
    bool Failed() const { return failed_; }
    std::size_t ErrorByte() const { return errorByte_; }
    const std::string& ErrorText() const { return errorText_; }

    // Add returns the address of the stored value, which is never null, so the value callbacks let
    // the parser go on.
    bool null() override { return Add(Json(nullptr)) != nullptr; }
    bool boolean(bool value) override { return Add(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) override { return Add(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Add(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override { return Add(Json(value)) != nullptr; }
    bool string(string_t& value) override { return Add(Json(std::move(value))) != nullptr; }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        // Keys occur only inside an object, so there is an open frame here.
        Frame& frame = frames_.back();
        if (!frame.keys.insert(name).second) {
            duplicatePath_ = JsonPointerChild(frame.pointer, name);
            return false;
        }
        // Moved only after the set has taken its own copy. Add uses the name up when the value
        // arrives.
        frame.pendingKey = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
        failed_ = true;
        errorByte_ = position;
        errorText_ = error.what();
        return false;
    }

private:
    // One open container. `value` points into the document and stays valid because only the
    // innermost container grows, so the list that holds an open container is not reallocated until
    // that container is closed.
    struct Frame {
        Json* value;
        std::string pointer;
        std::unordered_set<std::string> keys;
        std::string pendingKey;
    };

    /// Puts `value` where the parser stands and returns it, with the JSON pointer it got.
    Json* Add(Json value, std::string* pointer = nullptr) {
        // With nothing open, the value is the document itself, whose JSON pointer is the empty
        // string.
        if (frames_.empty()) {
            root_ = std::move(value);
            if (pointer) pointer->clear();
            return &root_;
        }
        Frame& frame = frames_.back();
        if (frame.value->is_array()) {
            // Read before the push, when the size is still the index the new element will get.
            if (pointer) *pointer = JsonPointerChild(frame.pointer, frame.value->size());
            frame.value->push_back(std::move(value));
            return &frame.value->back();
        }
        // Must come before the name is moved into the field below.
        if (pointer) *pointer = JsonPointerChild(frame.pointer, frame.pendingKey);
        // The key was checked unique, so the field is appended without the map's own search.
        auto& fields =
            static_cast<std::vector<std::pair<const std::string, Json>>&>(frame.value->get_ref<Json::object_t&>());
        // The cast above works because the ordered object type of the library derives from a
        // vector of key and value pairs.
        fields.emplace_back(std::move(frame.pendingKey), std::move(value));
        return &fields.back().second;
    }

    bool Open(Json container) {
        std::string pointer;
        Json* value = Add(std::move(container), &pointer);
        frames_.push_back(Frame{value, std::move(pointer), {}, {}});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Frame> frames_;
    std::string duplicatePath_;
    bool failed_ = false;
    std::size_t errorByte_ = 0;
    std::string errorText_;
};

/// A parser message without its "[json.exception.NAME] " tag and "parse error at line L,
/// column C: " prefix, on one line.
std::string ParserMessage(const std::string& what) {
    std::string text = what;
    if (text.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = text.find("] ");
        if (end != std::string::npos) text = text.substr(end + 2);
    }
    if (text.rfind("parse error", 0) == 0) {
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos) text = text.substr(colon + 2);
    }
    std::string out;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20 and
    // pass through unchanged.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

Json ParseJsonDocument(const std::string& text, const std::string& file) {
    DocumentBuilder builder;
    // The flags make text after the document an error and refuse comments.
    const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, true, false);
    // Tested first because stopping at a repeated field also makes `ok` false, but without a
    // parse_error call that would supply a position and a text.
    if (!builder.DuplicatePath().empty()) {
        throw InputError::AtPath(file, builder.DuplicatePath(), "duplicate field");
    }
    if (!ok || builder.Failed()) {
        // The parser reports the 1-based index of the last character it read (size + 1 at the
        // end of the input); the offending character is the one before that index.
        const std::size_t offending = builder.ErrorByte() == 0 ? 0 : builder.ErrorByte() - 1;
        std::size_t line = 1;
        std::size_t column = 1;
        // A leading byte-order mark is not a visible character, so counting starts after it.
        const std::size_t first = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        for (std::size_t i = first; i < offending && i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte character
                // moves the column by one.
                ++column;
            }
        }
        throw InputError::AtPosition(file, line, column, ParserMessage(builder.ErrorText()));
    }
    // Root returns a reference to a member, so without the move the whole document would be
    // copied.
    return std::move(builder.Root());
}

} // namespace QuorVizTool
