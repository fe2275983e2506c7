#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace QuorVizTool {

/// JSON values keep the order of their object fields, so problems are reported in the order
/// the file lists them.
using Json = nlohmann::ordered_json;

/// Parses a whole JSON document (UTF-8, an optional byte-order mark). A syntax error, or a
/// NUL byte, throws InputError "FILE:LINE:COLUMN: message" (line and column 1-based, the
/// column counted in characters); a field given twice in one object throws "FILE:
/// /path/field: duplicate field". Nesting depth is limited only by memory.
/// `file` only names the document in messages.
Json ParseJsonDocument(const std::string& text, const std::string& file);

/// The JSON pointer of a field or element below `parent` (RFC 6901 escaping of "~" and "/").
std::string JsonPointerChild(const std::string& parent, const std::string& key);
std::string JsonPointerChild(const std::string& parent, std::size_t index);

} // namespace QuorVizTool
