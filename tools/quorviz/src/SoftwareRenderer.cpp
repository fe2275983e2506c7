/*
 * Draws a scene into an RGB image on the CPU. Collect walks the scene and turns meshes, polylines
 * and points into projected geometry; Frame rasterises that at a multiple of the final size, and
 * Downsample averages the samples. The order of drawing in RenderPicture matters: opaque faces
 * fill the depth buffer, lines and points are tested against it and record their own depth, and
 * transparent faces come last and read both. Coordinates and radii inside Frame are in
 * supersampled pixels.
 */
#include "SoftwareRenderer.h"
#include "IsometricCamera.h"
#include "SceneWalk.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorVizTool {

namespace {

// Samples along each axis, so 2 means 4 samples for each final pixel. Sizes given in final pixels
// must be multiplied by it before they reach Frame.
constexpr int kSupersample = 2;
constexpr double kEdgeWidth = 1.6;   ///< final pixels
constexpr double kPointRadius = 2.7; ///< final pixels
// The depth of a pixel where nothing has been drawn yet; every finite depth is nearer.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A vector without length stays zero instead of turning into NaN. A triangle without area
// therefore gets a zero flat normal, and Shade gives it the ambient term alone.
Vec Unit(const Vec& v) {
    const double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? v * (1.0 / length) : Vec{0.0, 0.0, 0.0};
}
Vec FromArray(const double* v) { return {v[0], v[1], v[2]}; }

struct Color {
    double r = 0.0, g = 0.0, b = 0.0;
};

// An amount of 0 keeps `under` and 1 gives `over`: 0.2 under 1.0 with amount 0.25 becomes 0.4.
Color Mix(const Color& under, const Color& over, double amount) {
    return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
            under.b + (over.b - under.b) * amount};
}

Color FromScene(const QELVizCore::RGBAColor& c) {
    // Scene channels are wider than a byte, so values above 255 are capped first: 51 gives 0.2 and
    // 300 gives 1.0.
    const auto channel = [](unsigned short v) { return std::min<unsigned short>(v, 255) / 255.0; };
    return {channel(c.red), channel(c.green), channel(c.blue)};
}

/// A stored sample: single precision keeps the supersampled frame small.
struct Pixel {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

/// `v` as an int within [low, high] (NaN gives `low`): a picture coordinate far outside the
/// frame must not be converted as it is, since that is undefined beyond int's range.
int ClampedInt(double v, int low, int high) {
    if (!(v > low)) return low;
    if (v >= high) return high;
    return static_cast<int>(v);
}

Pixel ToPixel(const Color& c) { return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)}; }
Color ToColor(const Pixel& p) { return {p.r, p.g, p.b}; }

double Alpha(const QELVizCore::RGBAColor& c) { return std::min<unsigned short>(c.alpha, 255) / 255.0; }

struct Corner {
    IsometricCamera::Projected at;
    Vec normal;
};

struct Triangle {
    Corner corner[3];
    Color color;
    double alpha;
    double depth; ///< of the centroid, for back-to-front order
};

struct Polyline {
    std::vector<IsometricCamera::Projected> points;
    Color color;
};

/// Two lights and an ambient term, fixed to the view so every picture is lit alike.
class Lighting {
public:
    explicit Lighting(const IsometricCamera& camera) : forward_(FromArray(camera.Forward())), toEye_(forward_ * -1.0) {
        const Vec right = FromArray(camera.Right()), up = FromArray(camera.Up());
        // The key light comes from the upper left on the eye's side and the fill light from the
        // right, slightly below. half_ lies midway between the key light and the eye, so the
        // highlight in Shade peaks where a surface would mirror that light to the eye.
        key_ = Unit(right * -0.45 + up * 0.65 + toEye_ * 0.6);
        fill_ = Unit(right * 0.7 + up * -0.15 + toEye_ * 0.5);
        half_ = Unit(key_ + toEye_);
    }

    Color Shade(const Color& base, Vec normal) const {
        if (Dot(normal, forward_) > 0.0) normal = normal * -1.0; // lit on the side that faces the eye
        // The first number is the ambient share. With a base channel of 0.5, a key cosine of 0.5
        // and no fill or highlight, diffuse is 0.25 + 0.31 = 0.56 and the channel becomes 0.28.
        const double diffuse =
            0.25 + 0.62 * std::max(0.0, Dot(normal, key_)) + 0.22 * std::max(0.0, Dot(normal, fill_));
        // The high power keeps the highlight small: a cosine of 1 adds 0.18, a cosine of 0.9 only
        // about 0.003. It is added without the base colour, so it looks white, and the sum is
        // capped at 1.
        const double specular = 0.18 * std::pow(std::max(0.0, Dot(normal, half_)), 40.0);
        const auto channel = [&](double c) { return std::min(1.0, c * diffuse + specular); };
        return {channel(base.r), channel(base.g), channel(base.b)};
    }

private:
    // forward_ has to stay ahead of toEye_, whose initialiser reads it; members are initialised in
    // the order they are declared.
    Vec forward_, toEye_, key_, fill_, half_;
};

/// The supersampled frame: colour, the depth of opaque faces, and the depth of the nearest
/// edge or point drawn at each pixel.
class Frame {
public:
    Frame(int width, int height, double depthBias)
        : width_(width), height_(height), bias_(depthBias), color_(Size()), depth_(Size(), kInfinity),
          overlay_(Size(), kInfinity), coverage_(Size(), 0.0f), coverageDepth_(Size(), kInfinity) {
        // Each row has a single colour, taken from the gradient over the supersampled height.
        for (int y = 0; y < height_; ++y) {
            std::uint8_t rgb[3];
            BackgroundAt(y, height_, rgb);
            const Pixel row = ToPixel({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0});
            std::fill(color_.begin() + Index(0, y), color_.begin() + Index(0, y) + width_, row);
        }
    }

    /// Opaque faces write depth and colour; transparent ones blend where they lie in front of
    /// the opaque depth and of any edge or point there.
    void DrawTriangle(const Triangle& t, const Lighting& lighting, bool opaque) {
        Corner a = t.corner[0], b = t.corner[1], c = t.corner[2];
        double area = EdgeFunction(a.at, b.at, c.at.x, c.at.y);
        // Written as a negation so that a NaN area is rejected as well as a tiny one; the weights
        // below are divided by this value.
        if (!(std::fabs(area) > 1e-12)) return;
        // Swapping two corners flips the sign, so the three weights are positive inside the
        // triangle whichever way it winds, and faces seen from behind are drawn too.
        if (area < 0.0) {
            std::swap(b, c);
            area = -area;
        }
        // The limits reach one step past the frame on purpose. A triangle wholly to the right gets
        // x0 = width_ and x1 = width_ - 1, one wholly to the left gets x0 = 0 and x1 = -1, and in
        // both cases the loop does not run.
        const int x0 = ClampedInt(std::floor(std::min({a.at.x, b.at.x, c.at.x})), 0, width_);
        const int x1 = ClampedInt(std::ceil(std::max({a.at.x, b.at.x, c.at.x})), -1, width_ - 1);
        const int y0 = ClampedInt(std::floor(std::min({a.at.y, b.at.y, c.at.y})), 0, height_);
        const int y1 = ClampedInt(std::ceil(std::max({a.at.y, b.at.y, c.at.y})), -1, height_ - 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Each weight belongs to the corner opposite its edge, and together they add up to
                // the area. For corners (0,0), (4,0), (0,4) the area is 16; at the centre
                // (0.5,0.5) the weights are 12, 2 and 2, so the corners count 0.75, 0.125 and
                // 0.125.
                const double w0 = EdgeFunction(b.at, c.at, px, py);
                const double w1 = EdgeFunction(c.at, a.at, px, py);
                const double w2 = EdgeFunction(a.at, b.at, px, py);
                if (!Inside(w0, b.at, c.at) || !Inside(w1, c.at, a.at) || !Inside(w2, a.at, b.at)) continue;
                const double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
                const double depth = l0 * a.at.depth + l1 * b.at.depth + l2 * c.at.depth;
                const std::size_t i = Index(x, y);
                // Strictly nearer, so of two opaque faces at the same depth the one drawn first
                // stays. Transparent faces pass the same test and are hidden by opaque ones.
                if (!(depth < depth_[i])) continue;
                // A blend of unit normals is shorter than 1 when they differ, so it is scaled back
                // before shading.
                const Vec normal = Unit(a.normal * l0 + b.normal * l1 + c.normal * l2);
                const Color shaded = lighting.Shade(t.color, normal);
                if (opaque) {
                    depth_[i] = static_cast<float>(depth);
                    color_[i] = ToPixel(shaded);
                } else if (depth < overlay_[i] - bias_) {
                    // No depth is written here, so transparent faces do not hide each other and
                    // must arrive back to front. A face within bias_ of an edge or point leaves
                    // that pixel untinted, which keeps a transparent face's own outline clear.
                    color_[i] = ToPixel(Mix(ToColor(color_[i]), shaded, t.alpha));
                }
            }
        }
    }

    /// A line of round-capped segments `radius` wide on each side; each pixel takes the best
    /// coverage of the whole polyline once, so joints are not darkened twice.
    void DrawPolyline(const Polyline& line, double radius) {
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i)
            Segment(line.points[i], line.points[i + 1], radius);
        // A single point has no segment for the loop above, so it is drawn as a dot of the line's
        // width.
        if (line.points.size() == 1) Segment(line.points[0], line.points[0], radius);
        Composite(line.color, line.color, radius, false);
    }

    /// A round dot with a darker rim.
    void DrawPoint(const IsometricCamera::Projected& p, const Color& color, double radius) {
        Segment(p, p, radius);
        const Color rim{color.r * 0.45, color.g * 0.45, color.b * 0.45};
        // Composite measures the rim from this centre, so it has to be set before the call.
        dotCentre_ = p;
        Composite(color, rim, radius, true);
    }

    // The frame must be exactly kSupersample times `width` and `height`, since the samples are
    // addressed from the final pixel's position.
    Image Downsample(int width, int height) const {
        Image image;
        image.width = width;
        image.height = height;
        image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        const double samples = kSupersample * kSupersample;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Color sum;
                for (int sy = 0; sy < kSupersample; ++sy) {
                    for (int sx = 0; sx < kSupersample; ++sx) {
                        const Pixel& c = color_[Index(x * kSupersample + sx, y * kSupersample + sy)];
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    }
                }
                std::uint8_t* out = &image.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                // Four samples with a sum of 3.0 average 0.75, which is 191.25 and rounds to 191.
                const auto byte = [samples](double v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v / samples, 0.0, 1.0) * 255.0));
                };
                out[0] = byte(sum.r);
                out[1] = byte(sum.g);
                out[2] = byte(sum.b);
            }
        }
        return image;
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    // Twice the signed area of the triangle formed by `a`, `b` and (x, y): the sign tells the side
    // of the line the point is on, and zero means on it.
    static double EdgeFunction(const IsometricCamera::Projected& a, const IsometricCamera::Projected& b, double x,
                               double y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }

    /// Pixel centres on an edge belong to one of the two triangles sharing it (a top-left
    /// rule), so blended faces show no seams.
    static bool Inside(double w, const IsometricCamera::Projected& from, const IsometricCamera::Projected& to) {
        if (w > 0.0) return true;
        if (w < 0.0) return false;
        // Two triangles sharing an edge run along it in opposite directions, so just one passes:
        // from (0,0) to (0,5) dy is 5 and the centre counts, while from (0,5) to (0,0) dy is -5
        // and it does not.
        const double dy = to.y - from.y, dx = to.x - from.x;
        return dy > 0.0 || (dy == 0.0 && dx < 0.0);
    }

    /// Records the coverage (and depth) of a capsule from `a` to `b` in the pending buffers.
    void Segment(const IsometricCamera::Projected& a, const IsometricCamera::Projected& b, double radius) {
        // Coverage fades to nothing at radius + 0.5, so one extra pixel is enough margin for the
        // bounding box.
        const double reach = radius + 1.0;
        const int x0 = ClampedInt(std::floor(std::min(a.x, b.x) - reach), 0, width_);
        const int x1 = ClampedInt(std::ceil(std::max(a.x, b.x) + reach), -1, width_ - 1);
        const int y0 = ClampedInt(std::floor(std::min(a.y, b.y) - reach), 0, height_);
        const int y1 = ClampedInt(std::ceil(std::max(a.y, b.y) + reach), -1, height_ - 1);
        if (x0 > x1 || y0 > y1) return;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSq = dx * dx + dy * dy;
        const bool alongX = std::fabs(dx) >= std::fabs(dy);
        // Walk the long axis; across it only the few pixels the capsule can reach.
        const int m0 = alongX ? x0 : y0, m1 = alongX ? x1 : y1;
        for (int m = m0; m <= m1; ++m) {
            const double centre = m + 0.5;
            double across = alongX ? a.y : a.x;
            const double along = alongX ? dx : dy;
            if (along != 0.0) {
                // Where the segment's axis crosses this column or row. The clamp holds it at an
                // endpoint beyond the ends, where the round caps are.
                const double t = std::clamp((centre - (alongX ? a.x : a.y)) / along, 0.0, 1.0);
                across = (alongX ? a.y : a.x) + t * (alongX ? dy : dx);
            }
            const int lowLimit = alongX ? y0 : x0, highLimit = alongX ? y1 : x1;
            // The segment leans at most 45 degrees from the long axis, so its width measured
            // across that axis grows by at most the square root of 2, about 1.41; 1.5 covers that.
            const int n0 = ClampedInt(std::floor(across - 1.5 * reach), lowLimit, highLimit + 1);
            const int n1 = ClampedInt(std::ceil(across + 1.5 * reach), lowLimit - 1, highLimit);
            for (int n = n0; n <= n1; ++n) {
                const int x = alongX ? m : n, y = alongX ? n : m;
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                // Position of the nearest point on the segment, from 0 at `a` to 1 at `b`. A
                // segment without length uses `a` itself, which avoids a division by zero and
                // gives a disc.
                const double t = lengthSq > 0.0 ? std::clamp((px * dx + py * dy) / lengthSq, 0.0, 1.0) : 0.0;
                const double ex = px - t * dx, ey = py - t * dy;
                // A soft edge one pixel wide: with radius 1.6 the coverage is 1 up to a distance
                // of 1.1, 0.5 at 1.6 and 0 from 2.1 on.
                const double coverage = std::clamp(radius + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
                if (coverage <= 0.0) continue;
                const std::size_t i = Index(x, y);
                // Zero coverage means the pixel is not listed yet, so it enters touched_ once and
                // is blended once, however many segments cross it. This relies on Composite having
                // reset the buffers after the previous shape.
                if (coverage_[i] == 0.0f) touched_.push_back(i);
                if (coverage > coverage_[i]) coverage_[i] = static_cast<float>(coverage);
                coverageDepth_[i] = std::min(coverageDepth_[i], static_cast<float>(a.depth + t * (b.depth - a.depth)));
            }
        }
    }

    /// Blends the pending coverage into the frame where no opaque face hides it, then clears it.
    void Composite(const Color& inner, const Color& rim, double radius, bool dot) {
        for (const std::size_t i : touched_) {
            const float depth = coverageDepth_[i];
            // Only the opaque depth is tested, with bias_ as tolerance. Lines and points do not
            // hide each other; the later one is painted over the earlier.
            if (depth <= depth_[i] + bias_) {
                Color color = inner;
                if (dot) {
                    const double x = static_cast<double>(i % static_cast<std::size_t>(width_)) + 0.5 - dotCentre_.x;
                    const double y = static_cast<double>(i / static_cast<std::size_t>(width_)) + 0.5 - dotCentre_.y;
                    const double rimWidth = 0.35 * radius;
                    // With a radius of 5.4 the rim is 1.89 wide: the colour starts to darken 3.51
                    // from the centre and is full rim colour at 4.51.
                    color = Mix(inner, rim, std::clamp(std::sqrt(x * x + y * y) - (radius - rimWidth), 0.0, 1.0));
                }
                color_[i] = ToPixel(Mix(ToColor(color_[i]), color, coverage_[i]));
                // Transparent faces drawn later read this to decide whether they lie in front of
                // the edge or point.
                overlay_[i] = std::min(overlay_[i], depth);
            }
            // Hidden pixels are reset as well; coverage left behind would leak into the next
            // shape.
            coverage_[i] = 0.0f;
            coverageDepth_[i] = kInfinity;
        }
        touched_.clear();
    }

    // The sizes must be declared before the buffers, because the buffers' initialisers call
    // Size(), which reads both.
    int width_, height_;
    double bias_;
    std::vector<Pixel> color_;
    std::vector<float> depth_, overlay_;
    std::vector<float> coverage_;
    std::vector<float> coverageDepth_;
    // Pixels with pending coverage, so that blending and clearing cost only the shape's own pixels
    // and not the whole frame.
    std::vector<std::size_t> touched_;
    IsometricCamera::Projected dotCentre_{0.0, 0.0, 0.0};
};

/// The scene's geometry in picture space.
struct Geometry {
    std::vector<Triangle> opaque, transparent;
    std::vector<Polyline> lines;
    std::vector<std::pair<IsometricCamera::Projected, Color>> points;
};

void AddMesh(const QELVizCore::MeshItem& mesh, const IsometricCamera& camera, Geometry& out) {
    const std::vector<float>& p = mesh.Positions();
    const std::vector<float>& n = mesh.Normals();
    const std::vector<int>& indices = mesh.Indices();
    // Vertex normals are used only when there is one for each position; otherwise each triangle
    // takes its flat normal.
    const bool smooth = n.size() == p.size();
    const double alpha = Alpha(mesh.GetColor());
    if (alpha <= 0.0) return;
    const auto position = [&p](int v) {
        const std::size_t i = static_cast<std::size_t>(v) * 3;
        return Vec{p[i], p[i + 1], p[i + 2]};
    };
    // Three indices make a triangle; one or two left over at the end are ignored.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Triangle triangle;
        triangle.color = FromScene(mesh.GetColor());
        triangle.alpha = alpha;
        const Vec flat = Unit(
            Cross(position(indices[t + 1]) - position(indices[t]), position(indices[t + 2]) - position(indices[t])));
        triangle.depth = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            const int v = indices[t + k];
            const Vec at = position(v);
            triangle.corner[k].at = camera.Project(at.x, at.y, at.z);
            const std::size_t i = static_cast<std::size_t>(v) * 3;
            triangle.corner[k].normal = smooth ? Unit(Vec{n[i], n[i + 1], n[i + 2]}) : flat;
            // The mean of the three corner depths, which Collect sorts transparent triangles by.
            triangle.depth += triangle.corner[k].at.depth / 3.0;
        }
        (alpha < 1.0 ? out.transparent : out.opaque).push_back(triangle);
    }
}

Geometry Collect(const QELVizCore::SceneBuilder& scene, const IsometricCamera& camera) {
    Geometry out;
    WalkScene(scene.Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        for (const auto& item : node.items) {
            // The kind decides which item type the casts below may assume, so each case must match
            // its class.
            switch (item->Kind()) {
            case QELVizCore::GeometryKind::Mesh:
                AddMesh(static_cast<const QELVizCore::MeshItem&>(*item), camera, out);
                break;
            case QELVizCore::GeometryKind::Polyline: {
                const std::vector<float>& p = static_cast<const QELVizCore::PolylineItem&>(*item).Points();
                Polyline line;
                line.color = FromScene(item->GetColor());
                for (std::size_t i = 0; i + 2 < p.size(); i += 3)
                    line.points.push_back(camera.Project(p[i], p[i + 1], p[i + 2]));
                if (!line.points.empty()) out.lines.push_back(std::move(line));
                break;
            }
            case QELVizCore::GeometryKind::Point: {
                const float* p = static_cast<const QELVizCore::PointItem&>(*item).Position();
                out.points.emplace_back(camera.Project(p[0], p[1], p[2]), FromScene(item->GetColor()));
                break;
            }
            }
        }
    });
    // Back to front; equal depths keep scene order, so the picture never depends on the sort.
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const Triangle& a, const Triangle& b) { return a.depth > b.depth; });
    return out;
}

} // namespace

void BackgroundAt(int y, int height, std::uint8_t rgb[3]) {
    // Row 0 takes the top colour and the last row the bottom one; a height of 1 would divide by
    // zero and uses the top. Row 1 of 3 gives t = 0.5 and the colour 225, 230, 238.
    const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    const double top[3] = {246.0, 248.0, 251.0}, bottom[3] = {204.0, 212.0, 224.0};
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<std::uint8_t>(std::lround(top[k] + (bottom[k] - top[k]) * t));
}

Image RenderPicture(const QELVizCore::SceneBuilder& scene, const QELVizCore::ARenderer& extent, int width, int height) {
    float center[3] = {0.0f, 0.0f, 0.0f};
    extent.GetGeometryCenter(center);
    const int w = width * kSupersample, h = height * kSupersample;
    // The camera gets the supersampled size, so projected positions are already in Frame's pixels.
    const IsometricCamera camera(center, extent.GetGeometryRadius(), w, h);
    const Lighting lighting(camera);
    // Edges lie on their faces; the bias keeps them in front of the faces they bound (a few
    // pixels' worth, plus a share of the model) while edges behind the model stay hidden.
    const double bias = 4.0 * kSupersample / camera.PixelsPerUnit() + 0.004 * camera.Radius();
    Frame frame(w, h, bias);
    const Geometry geometry = Collect(scene, camera);
    // These go first: everything drawn later is tested against the depth they leave.
    for (const Triangle& t : geometry.opaque)
        frame.DrawTriangle(t, lighting, true);
    for (const Polyline& line : geometry.lines)
        frame.DrawPolyline(line, 0.5 * kEdgeWidth * kSupersample);
    // Points follow the lines, so a dot covers the line ends that meet under it.
    for (const auto& point : geometry.points)
        frame.DrawPoint(point.first, point.second, kPointRadius * kSupersample);
    // Collect has sorted these from far to near, the order in which blending gives the right mix.
    for (const Triangle& t : geometry.transparent)
        frame.DrawTriangle(t, lighting, false);
    return frame.Downsample(width, height);
}

} // namespace QuorVizTool
