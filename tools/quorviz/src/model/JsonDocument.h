#pragma once
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace QuorVizTool {

/// JSON values keep the order of their object fields, so problems are reported in the order
/// the file lists them.
using Json = nlohmann::ordered_json;

/// Whether a field name can mean something where it stands; see ParseJsonDocument.
using KnownField = std::function<bool(const std::string& name)>;

/// Parses a whole JSON document (UTF-8, an optional byte-order mark). A syntax error, or a
/// NUL byte, throws InputError "FILE:LINE:COLUMN: message" (line and column 1-based, the
/// column counted in characters); a field given twice in one object throws "FILE:
/// /path/field: duplicate field". Nesting depth is limited only by memory.
/// `file` only names the document in messages. A field that `known` does not know stays in
/// its object with a null value, whatever it holds, so that a file cannot make the parser
/// build what will be rejected unread.
Json ParseJsonDocument(const std::string& text, const std::string& file, const KnownField& known);

/// The JSON pointer of a field or element below `parent` (RFC 6901 escaping of "~" and "/").
std::string JsonPointerChild(const std::string& parent, const std::string& key);
std::string JsonPointerChild(const std::string& parent, std::size_t index);

} // namespace QuorVizTool
