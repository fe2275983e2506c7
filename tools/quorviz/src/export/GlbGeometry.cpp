/*
 * Gathers vertices into buckets by opacity and shape and writes each bucket as one glTF primitive.
 * Vertex and Indices fill the buckets, MergeInto copies them into another geometry, and Encode
 * turns them into arrays that GlbEncoder strings together. The encoder's counters and offset are
 * shared by the meshes added to it, so they give the numbers the JSON refers to. Encode empties
 * the geometry, so Frame, which the mesh's node needs, has to be asked before it.
 */
#include "GlbGeometry.h"
#include "JsonText.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace QuorVizTool {

namespace {

/// glTF colours are linear; scene colours are display (sRGB) values.
double LinearChannel(unsigned short channel) {
    const double c = std::min(channel, static_cast<unsigned short>(255)) / 255.0;
    // Channels 0 to 10 lie on the straight part of the curve (10/255 is 0.039), higher ones on the
    // power part.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned short Alpha(const QELVizCore::RGBAColor& color) {
    return std::min(color.alpha, static_cast<unsigned short>(255));
}

int Mode(Shape shape) {
    switch (shape) {
    case Shape::Lines:
        return 1;
    case Shape::Points:
        return 0;
    default:
        return 4;
    }
}

const char* ShapeName(Shape shape) {
    switch (shape) {
    case Shape::Smooth:
        return "curved faces";
    case Shape::Flat:
        return "flat faces";
    case Shape::Lines:
        return "edges";
    case Shape::Points:
        return "points";
    }
    return "";
}

/// A quantized coordinate: 16-bit, the frame's scale chosen so that the model fits.
constexpr double kQuantum = 32767.0;

template <class T> void AppendValue(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

} // namespace

// A pair not seen yet gets an empty bucket here, so even asking NextVertex makes Empty() false.
// Opacities above 255 share the bucket of 255.
GlbGeometry::Bucket& GlbGeometry::BucketFor(Shape shape, const QELVizCore::RGBAColor& color) {
    return buckets_[{Alpha(color), static_cast<int>(shape)}];
}

std::uint32_t GlbGeometry::NextVertex(Shape shape, const QELVizCore::RGBAColor& color) {
    return static_cast<std::uint32_t>(BucketFor(shape, color).features.size());
}

std::uint32_t GlbGeometry::Vertex(Shape shape, const QELVizCore::RGBAColor& color, const float* position,
                                  const float* normal, std::uint32_t feature) {
    Bucket& bucket = BucketFor(shape, color);
    const auto index = static_cast<std::uint32_t>(bucket.features.size());
    if (index == 0) {
        bucket.first = color;
    } else if (!bucket.mixed) {
        // Compared with the first colour only, and once set it stays set. Opacity is left out, as
        // the bucket's key already fixes it.
        bucket.mixed =
            color.red != bucket.first.red || color.green != bucket.first.green || color.blue != bucket.first.blue;
    }
    bucket.positions.insert(bucket.positions.end(), position, position + 3);
    if (shape == Shape::Smooth) bucket.normals.insert(bucket.normals.end(), normal, normal + 3);
    for (const unsigned short channel : {color.red, color.green, color.blue})
        bucket.colors.push_back(static_cast<std::uint8_t>(std::min(channel, static_cast<unsigned short>(255))));
    bucket.features.push_back(static_cast<float>(feature));
    // Counts changes of id: 5, 5, 6 gives 2, but 5, 6, 5 would give 3. The start value UINT32_MAX
    // makes the first vertex count.
    if (feature != bucket.lastFeature) ++bucket.featureCount; // a feature's items are added together
    bucket.lastFeature = feature;
    return index;
}

void GlbGeometry::Indices(Shape shape, const QELVizCore::RGBAColor& color,
                          std::initializer_list<std::uint32_t> indices) {
    Bucket& bucket = BucketFor(shape, color);
    bucket.indices.insert(bucket.indices.end(), indices.begin(), indices.end());
}

std::size_t GlbGeometry::VertexCount() const {
    std::size_t count = 0;
    for (const auto& entry : buckets_)
        count += entry.second.features.size();
    return count;
}

// Both maps are walked in step, which works because they are sorted by the same key and were found
// equal in size. Vertices are compared by their place in the arrays, so the same geometry added in
// another order counts as different.
bool GlbGeometry::SameAs(const GlbGeometry& other, double tolerance) const {
    if (buckets_.size() != other.buckets_.size()) return false;
    const auto near = [](const std::vector<float>& a, const std::vector<float>& b, double within) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Negated so that a NaN difference fails too; a plain `>` would let it pass.
            if (!(std::fabs(double(a[i]) - b[i]) <= within)) return false;
        }
        return true;
    };
    for (auto a = buckets_.begin(), b = other.buckets_.begin(); a != buckets_.end(); ++a, ++b) {
        const Bucket &x = a->second, &y = b->second;
        if (a->first != b->first || x.features != y.features || x.colors != y.colors || x.indices != y.indices ||
            !near(x.positions, y.positions, tolerance) || !near(x.normals, y.normals, 1e-3)) {
            return false;
        }
    }
    return true;
}

// Copies through the target's Vertex, which keeps its `mixed` flag and feature count right; the
// indices are then shifted by the vertices the target's bucket already had.
void GlbGeometry::MergeInto(GlbGeometry& target, const double m[12], const std::vector<std::uint32_t>& features) const {
    for (const auto& entry : buckets_) {
        const Bucket& from = entry.second;
        const auto shape = static_cast<Shape>(entry.first.second);
        const std::size_t vertices = from.features.size();
        QELVizCore::RGBAColor color = from.first;
        // Taken before any vertex is added: with 100 vertices in the target's bucket, index 2
        // becomes 102.
        const std::uint32_t base = target.NextVertex(shape, color);
        for (std::size_t i = 0; i < vertices; ++i) {
            const float* p = &from.positions[3 * i];
            float position[3], normal[3] = {0, 0, 0};
            double length = 0;
            for (int k = 0; k < 3; ++k) {
                position[k] = static_cast<float>(m[k] * p[0] + m[3 + k] * p[1] + m[6 + k] * p[2] + m[9 + k]);
                if (shape == Shape::Smooth) {
                    const float* n = &from.normals[3 * i];
                    // Turned by the axes without the origin, then brought back to unit length
                    // below; this keeps normals perpendicular to their face for rotations and even
                    // scaling.
                    normal[k] = static_cast<float>(m[k] * n[0] + m[3 + k] * n[1] + m[6 + k] * n[2]);
                    length += double(normal[k]) * normal[k];
                }
            }
            for (float& n : normal)
                n = length > 0 ? static_cast<float>(n / std::sqrt(length)) : 0.0f;
            color.red = from.colors[3 * i];
            color.green = from.colors[3 * i + 1];
            color.blue = from.colors[3 * i + 2];
            target.Vertex(shape, color, position, normal, features.at(static_cast<std::size_t>(from.features[i])));
        }
        // `color` holds the last vertex's RGB by now, but only its alpha takes part in the key, so
        // this is the bucket just filled.
        Bucket& into = target.BucketFor(shape, color);
        for (const std::uint32_t index : from.indices)
            into.indices.push_back(base + index);
    }
}

bool GlbGeometry::Quantized() const {
    return std::any_of(buckets_.begin(), buckets_.end(),
                       [](const auto& entry) { return static_cast<Shape>(entry.first.second) != Shape::Points; });
}

// Each id in use needs an entry in `renumbered`, as it is indexed unchecked. `featureCount` is not
// recounted, so different old ids have to keep different new ones.
void GlbGeometry::Renumber(const std::vector<float>& renumbered) {
    for (auto& entry : buckets_) {
        for (float& feature : entry.second.features)
            feature = renumbered[static_cast<std::size_t>(feature)];
    }
}

// One frame serves all buckets of the mesh, with one scale for the three axes, taken from the
// widest. With x from 0 to 10 and the others narrower, center x is 5 and scale 5/32767, so the
// ends are written as -32767 and 32767.
void GlbGeometry::Frame(double center[3], double& scale) const {
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = std::numeric_limits<double>::infinity();
        high[k] = -low[k];
    }
    for (const auto& entry : buckets_) {
        const std::vector<float>& p = entry.second.positions;
        for (std::size_t i = 0; i < p.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], double(p[i]));
            high[i % 3] = std::max(high[i % 3], double(p[i]));
        }
    }
    double half = 0.0;
    for (int k = 0; k < 3; ++k) {
        center[k] = low[k] <= high[k] ? (low[k] + high[k]) / 2 : 0.0;
        half = std::max(half, low[k] <= high[k] ? (high[k] - low[k]) / 2 : 0.0);
    }
    // A single point has no extent; 1 stands in so that Encode does not divide by zero.
    scale = (half > 0.0 ? half : 1.0) / kQuantum;
}

// Each array gets a view and an accessor of its own, so `accessorCount` numbers both. The arrays
// Encode adds are multiples of 4 bytes long, which keeps the offsets aligned for floats and 32-bit
// indices; a new kind of array has to keep to that.
int GlbEncoder::Add(std::string bytes, int componentType, bool normalized, const char* type, std::size_t count,
                    int stride, bool indices, const std::string& extra) {
    const char* comma = accessorCount ? "," : "";
    views += comma + std::string(R"({"buffer":0,"byteOffset":)") + std::to_string(offset) + R"(,"byteLength":)" +
             std::to_string(bytes.size()) + (stride ? R"(,"byteStride":)" + std::to_string(stride) : std::string()) +
             R"(,"target":)" + (indices ? "34963" : "34962") + "}";
    offset += bytes.size();
    accessors += comma + std::string(R"({"bufferView":)") + std::to_string(accessorCount) + R"(,"componentType":)" +
                 std::to_string(componentType) + (normalized ? R"(,"normalized":true)" : "") + R"(,"count":)" +
                 std::to_string(count) + R"(,"type":")" + type + "\"" + extra + "}";
    binary.push_back(std::move(bytes));
    return accessorCount++;
}

// The buffer's length is the offset reached so far, so this is to be called after the last mesh is
// encoded.
std::string GlbEncoder::Members() const {
    return R"(,"meshes":[)" + meshes + R"(],"materials":[)" + materials + R"(],"accessors":[)" + accessors +
           R"(],"bufferViews":[)" + views + R"(],"buffers":[{"byteLength":)" + std::to_string(offset) + "}]";
}

void GlbEncoder::AppendBinary(std::string& out) {
    for (std::string& bytes : binary) {
        out += bytes;
        std::string().swap(bytes);
    }
}

void GlbGeometry::Encode(GlbEncoder& encoder, const std::string& name) {
    double center[3], scale;
    Frame(center, scale);
    std::string primitives;
    const auto add = [&encoder](auto&&... arguments) { return encoder.Add(arguments...); };
    for (auto& entry : buckets_) {
        Bucket& bucket = entry.second;
        const auto shape = static_cast<Shape>(entry.first.second);
        const std::size_t vertices = bucket.features.size();
        std::string attributes;
        // Positions in the mesh's frame: 16-bit integers, or floats for points.
        {
            std::string bytes;
            double low[3], high[3];
            for (std::size_t i = 0; i < vertices; ++i) {
                for (int k = 0; k < 3; ++k) {
                    double q = (bucket.positions[3 * i + static_cast<std::size_t>(k)] - center[k]) / scale;
                    if (shape == Shape::Points) {
                        // Rounded to float before the range is taken, so min and max equal the
                        // stored values exactly.
                        q = static_cast<float>(q);
                        AppendValue(bytes, static_cast<float>(q));
                    } else {
                        // The clamp keeps rounding errors at the frame's edge within 16 bits;
                        // -32768 is not used.
                        q = std::max(-kQuantum, std::min(kQuantum, std::round(q)));
                        AppendValue(bytes, static_cast<std::int16_t>(q));
                    }
                    low[k] = i == 0 ? q : std::min(low[k], q);
                    high[k] = i == 0 ? q : std::max(high[k], q);
                }
                // Three 16-bit values take 6 bytes; the padding makes the stride 8, as glTF wants
                // vertex attributes on 4-byte bounds.
                if (shape != Shape::Points) AppendValue(bytes, std::int16_t(0));
            }
            std::string range = R"(,"min":[)";
            for (int k = 0; k < 3; ++k)
                range += (k ? "," : "") + JsonFloat(static_cast<float>(low[k]));
            range += R"(],"max":[)";
            for (int k = 0; k < 3; ++k)
                range += (k ? "," : "") + JsonFloat(static_cast<float>(high[k]));
            range += "]";
            const bool points = shape == Shape::Points;
            attributes += R"("POSITION":)" + std::to_string(add(std::move(bytes), points ? 5126 : 5122, false, "VEC3",
                                                                vertices, points ? 0 : 8, false, range));
        }
        if (shape == Shape::Smooth) {
            std::string bytes;
            for (std::size_t i = 0; i < vertices; ++i) {
                for (int k = 0; k < 3; ++k) {
                    const double n = bucket.normals[3 * i + static_cast<std::size_t>(k)];
                    // Normalized bytes: 1.0 becomes 127 and -1.0 becomes -127; a fourth byte pads
                    // to the stride of 4.
                    AppendValue(bytes, static_cast<std::int8_t>(std::lround(std::max(-1.0, std::min(1.0, n)) * 127)));
                }
                AppendValue(bytes, std::int8_t(0));
            }
            attributes +=
                R"(,"NORMAL":)" + std::to_string(add(std::move(bytes), 5120, true, "VEC3", vertices, 4, false, ""));
        }
        if (bucket.mixed) {
            std::string bytes;
            for (std::size_t i = 0; i < bucket.colors.size(); i += 3) {
                // Colours are made linear before they are cut to bytes: a display value of 128
                // becomes 55.
                for (std::size_t k = 0; k < 3; ++k)
                    bytes += static_cast<char>(std::lround(LinearChannel(bucket.colors[i + k]) * 255.0));
                // Vertex alpha is full, as the bucket's opacity stands in the material and the two
                // are multiplied.
                bytes += static_cast<char>(255);
            }
            attributes +=
                R"(,"COLOR_0":)" + std::to_string(add(std::move(bytes), 5121, true, "VEC4", vertices, 0, false, ""));
        }
        {
            std::string bytes(reinterpret_cast<const char*>(bucket.features.data()), 4 * vertices);
            attributes += R"(,"_FEATURE_ID_0":)" +
                          std::to_string(add(std::move(bytes), 5126, false, "SCALAR", vertices, 0, false, ""));
        }
        std::string indices;
        // Indices that only count the vertices through (segments that share no point) are
        // left out: the primitive draws its vertices in order then.
        std::uint32_t counted = 0;
        // Indices 0, 1, 2, 3 on four vertices are trivial; 0, 1, 1, 2 on three are not. The sizes
        // must match as well, because without a list all vertices are drawn once.
        const bool trivial =
            bucket.indices.size() == vertices &&
            std::all_of(bucket.indices.begin(), bucket.indices.end(), [&](std::uint32_t i) { return i == counted++; });
        if (!bucket.indices.empty() && !trivial) {
            std::string bytes(reinterpret_cast<const char*>(bucket.indices.data()), 4 * bucket.indices.size());
            indices = R"(,"indices":)" +
                      std::to_string(add(std::move(bytes), 5125, false, "SCALAR", bucket.indices.size(), 0, true, ""));
        }
        const unsigned short alpha = Alpha(bucket.first);
        const QELVizCore::RGBAColor white{255, 255, 255, alpha};
        // COLOR_0 is multiplied by the base colour, so a mixed bucket takes white to leave its
        // vertex colours as they are.
        const QELVizCore::RGBAColor& base = bucket.mixed ? white : bucket.first;
        char text[512];
        std::snprintf(text, sizeof text,
                      R"(%s{"name":"%s%s","pbrMetallicRoughness":{"baseColorFactor":[%.6g,%.6g,%.6g,%.6g],)"
                      R"("metallicFactor":0,"roughnessFactor":0.6},"alphaMode":"%s","doubleSided":true})",
                      encoder.materialCount ? "," : "", ShapeName(shape),
                      alpha < 255 ? (", alpha " + std::to_string(alpha)).c_str() : "", LinearChannel(base.red),
                      LinearChannel(base.green), LinearChannel(base.blue), alpha / 255.0,
                      alpha < 255 ? "BLEND" : "OPAQUE");
        encoder.materials += text;
        // The primitive gets the material just written, whose number is counted up here.
        // `attribute` 0 points to _FEATURE_ID_0.
        primitives += std::string(primitives.empty() ? "" : ",") + R"({"attributes":{)" + attributes + "}" + indices +
                      R"(,"material":)" + std::to_string(encoder.materialCount++) + R"(,"mode":)" +
                      std::to_string(Mode(shape)) +
                      R"(,"extensions":{"EXT_mesh_features":{"featureIds":[{"featureCount":)" +
                      std::to_string(bucket.featureCount) + R"(,"attribute":0}]}}})";
        // Frees the bucket's arrays before the next one is encoded, while their encoded form stays
        // in the encoder.
        bucket = Bucket();
    }
    buckets_.clear();
    encoder.meshes += std::string(encoder.meshCount++ ? "," : "") + R"({"name":)";
    AppendJsonString(encoder.meshes, name);
    encoder.meshes += R"(,"primitives":[)" + primitives + "]}";
}

} // namespace QuorVizTool
