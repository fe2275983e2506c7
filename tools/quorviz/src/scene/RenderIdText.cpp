/*
 * Converts render ids and entity ids to short text and reads render ids back. The id of the part
 * container is passed in as `partId` and swapped for the word "part" in both directions, so text
 * written with one value can be read with another. A `partId` of 0 turns the swap off when
 * formatting, because 0 is also an ordinary node id.
 */
#include "RenderIdText.h"
#include <cerrno>
#include <cstdlib>

namespace QuorVizTool {

std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    // 18446744073709551615, the largest value, has 20 digits, so longer text is refused, even if
    // it only has leading zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    // strtoull would accept leading spaces, a sign or trailing text, so only digits may reach it.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Twenty digits can still overflow, as 18446744073709551616 does; errno is cleared beforehand
    // because strtoull does not reset it.
    if (errno == ERANGE) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::string FormatRenderId(const QELVizCore::RenderId& id, std::uint64_t partId) {
    std::string out = id.Leading() != 0 ? std::to_string(id.Leading()) + ":" : "";
    for (std::size_t i = 0; i < id.Length(); ++i) {
        if (i > 0) out += "/";
        const std::uint64_t node = id.Path()[i];
        // The first element stays a number even if it equals `partId`.
        out += i > 0 && node == partId && partId != 0 ? "part" : std::to_string(node);
    }
    return out.empty() ? "(empty)" : out;
}

std::optional<QELVizCore::RenderId> ParseRenderId(const std::string& text, std::uint64_t partId) {
    std::string rest = text;
    QELVizCore::RenderId id;
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        const std::optional<std::uint64_t> leading = ParseUnsigned(rest.substr(0, colon));
        if (!leading || *leading > UINT32_MAX) return std::nullopt;
        id.SetLeading(static_cast<std::uint32_t>(*leading));
        rest = rest.substr(colon + 1);
    }
    if (!rest.empty() && rest[0] == '/') rest = rest.substr(1);
    if (rest.empty()) return std::nullopt;
    std::size_t start = 0;
    // `<=` lets a trailing slash yield an empty last element, which ParseUnsigned rejects: "0/"
    // fails instead of reading as "0".
    while (start <= rest.size()) {
        const std::size_t slash = rest.find('/', start);
        const std::string element = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (element == "part") {
            id.Append(partId);
        } else if (const std::optional<std::uint64_t> node = ParseUnsigned(element)) {
            id.Append(*node);
        } else {
            return std::nullopt;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return id;
}

std::string FormatEntityId(const QELVizCore::EntityId& id, std::uint64_t partId) {
    const auto text = [partId](std::uint64_t value) {
        return value == partId && partId != 0 ? std::string("part") : std::to_string(value);
    };
    return "first=" + text(id.GetFirstId()) + " type=" + std::to_string(static_cast<int>(id.GetType())) +
           " second=" + text(id.GetSecondId());
}

} // namespace QuorVizTool
