#include "JsonDocument.h"
#include "InputError.h"
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QuorVizTool {

std::string JsonPointerChild(const std::string& parent, const std::string& key) {
    std::string out = parent + "/";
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
/// parser silently keeps the last one) and fields are appended without a search each. Each
/// open container keeps only the step from its parent to it, so deep nesting costs memory in
/// proportion to its depth; whole pointers are made only for a message. A field whose name
/// is not `known` keeps its place with a null value: nothing reads it but to reject it, so
/// what it holds is parsed (and checked for repeated fields) but not built.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    explicit DocumentBuilder(const KnownField& known) : known_(known) {}

    Json& Root() { return root_; }
    const std::string& DuplicatePath() const { return duplicatePath_; }
    bool Failed() const { return failed_; }
    std::size_t ErrorByte() const { return errorByte_; }
    const std::string& ErrorText() const { return errorText_; }

    bool null() override { return Value(Json(nullptr)); }
    bool boolean(bool value) override { return Value(Json(value)); }
    bool number_integer(number_integer_t value) override { return Value(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Value(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Value(Json(value)); }
    bool string(string_t& value) override { return Value(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Value(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::object(), false); }
    bool start_array(std::size_t) override { return Open(Json::array(), true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        if (!frame.keys.insert(name).second) {
            std::string pointer;
            for (const Frame& open : frames_)
                pointer += open.step;
            duplicatePath_ = JsonPointerChild(pointer, name);
            return false;
        }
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
    struct Frame {
        Json* value; ///< null inside a field that is not built
        bool array;
        std::string step; ///< "/key" or "/index" from the parent; empty for the root
        std::unordered_set<std::string> keys;
        std::string pendingKey;
        std::size_t elements = 0;
    };

    bool Value(Json value) {
        Add(std::move(value));
        return true;
    }

    /// Puts `value` where the parser stands and returns it, with the pointer step it got; null
    /// when it is not built.
    Json* Add(Json value, std::string* step = nullptr) {
        if (frames_.empty()) {
            root_ = std::move(value);
            if (step) step->clear();
            return &root_;
        }
        Frame& frame = frames_.back();
        if (step) *step = frame.array ? JsonPointerChild("", frame.elements) : JsonPointerChild("", frame.pendingKey);
        ++frame.elements;
        if (!frame.value) return nullptr;
        if (frame.array) {
            frame.value->push_back(std::move(value));
            return &frame.value->back();
        }
        const bool known = known_(frame.pendingKey);
        // The key was checked unique, so the field is appended without the map's own search.
        auto& fields =
            static_cast<std::vector<std::pair<const std::string, Json>>&>(frame.value->get_ref<Json::object_t&>());
        fields.emplace_back(std::move(frame.pendingKey), known ? std::move(value) : Json(nullptr));
        return known ? &fields.back().second : nullptr;
    }

    bool Open(Json container, bool array) {
        std::string step;
        Json* value = Add(std::move(container), &step);
        frames_.push_back(Frame{value, array, std::move(step), {}, {}, 0});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    const KnownField& known_;
    Json root_;
    std::vector<Frame> frames_;
    std::string duplicatePath_;
    bool failed_ = false;
    std::size_t errorByte_ = 0;
    std::string errorText_;
};

/// The parser's "last read" text without the white space before the token (which it shows as
/// "<U+000A>" and the like) and, when still long, only its end.
std::string LastRead(const std::string& text) {
    static const char* const kSpaces[] = {" ", "<U+0009>", "<U+000A>", "<U+000D>"};
    std::size_t start = 0;
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const char* space : kSpaces) {
            const std::size_t length = std::char_traits<char>::length(space);
            if (text.size() - start > length && text.compare(start, length, space) == 0) {
                start += length;
                skipped = true;
            }
        }
    }
    constexpr std::size_t kKept = 40;
    return text.size() - start > kKept ? "..." + text.substr(text.size() - kKept) : text.substr(start);
}

/// A parser message without its "[json.exception.NAME] " tag and "parse error at line L,
/// column C: " prefix, its "last read" text trimmed.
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
    // A number too large for a double is quoted whole; it may be megabytes long.
    const std::string overflow = "number overflow parsing '";
    constexpr std::size_t kNumberKept = 40;
    if (text.rfind(overflow, 0) == 0 && text.size() > overflow.size() + kNumberKept + 1)
        return text.substr(0, overflow.size() + kNumberKept) + "...'";
    const std::string marker = "; last read: '";
    const std::size_t read = text.find(marker);
    if (read != std::string::npos && text.size() > read + marker.size() && text.back() == '\'') {
        const std::size_t start = read + marker.size();
        text = text.substr(0, start) + LastRead(text.substr(start, text.size() - 1 - start)) + "'";
    }
    return text;
}

/// The 1-based line and column (in characters, after a byte-order mark) of byte `offset`.
std::pair<std::size_t, std::size_t> TextPosition(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t first = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (std::size_t i = first; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

} // namespace

Json ParseJsonDocument(const std::string& text, const std::string& file, const KnownField& known) {
    DocumentBuilder builder(known);
    const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, true, false);
    if (!builder.DuplicatePath().empty()) {
        throw InputError::AtPath(file, builder.DuplicatePath(), "duplicate field");
    }
    // The parser reports the 1-based index of the last character it read (size + 1 at the
    // end of the input); the offending character is the one before that index.
    const bool failed = !ok || builder.Failed();
    const std::size_t offending = failed && builder.ErrorByte() > 0 ? builder.ErrorByte() - 1 : 0;
    // The parser takes a NUL byte for the end of the input: whatever follows it would be
    // ignored, so the NUL itself is the error.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos && (!failed || offending >= nul)) {
        const auto at = TextPosition(text, nul);
        throw InputError::AtPosition(file, at.first, at.second, "unexpected NUL character");
    }
    if (failed) {
        const auto at = TextPosition(text, offending);
        throw InputError::AtPosition(file, at.first, at.second, ParserMessage(builder.ErrorText()));
    }
    return std::move(builder.Root());
}

} // namespace QuorVizTool
