#include "SoftwareRenderer.h"
#include "IsometricCamera.h"
#include "SceneWalk.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace QuorVizTool {

namespace {

constexpr int kSupersample = 2;
constexpr int kBandRows = 64;        ///< supersampled rows drawn at a time; a multiple of the tile size
constexpr double kEdgeWidth = 1.6;   ///< final pixels
constexpr double kPointRadius = 2.7; ///< final pixels
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(const Vec& v) {
    const double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? v * (1.0 / length) : Vec{0.0, 0.0, 0.0};
}
Vec FromArray(const double* v) { return {v[0], v[1], v[2]}; }

struct Color {
    double r = 0.0, g = 0.0, b = 0.0;
};

Color Mix(const Color& under, const Color& over, double amount) {
    return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
            under.b + (over.b - under.b) * amount};
}

Color FromScene(const QELVizCore::RGBAColor& c) {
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
    double top = 0.0, bottom = 0.0; ///< the rows it can reach
};

/// Two lights and an ambient term, fixed to the view so every picture is lit alike.
class Lighting {
public:
    explicit Lighting(const IsometricCamera& camera) : forward_(FromArray(camera.Forward())), toEye_(forward_ * -1.0) {
        const Vec right = FromArray(camera.Right()), up = FromArray(camera.Up());
        key_ = Unit(right * -0.45 + up * 0.65 + toEye_ * 0.6);
        fill_ = Unit(right * 0.7 + up * -0.15 + toEye_ * 0.5);
        half_ = Unit(key_ + toEye_);
    }

    Color Shade(const Color& base, Vec normal) const {
        if (Dot(normal, forward_) > 0.0) normal = normal * -1.0; // lit on the side that faces the eye
        const double diffuse =
            0.25 + 0.62 * std::max(0.0, Dot(normal, key_)) + 0.22 * std::max(0.0, Dot(normal, fill_));
        const double specular = 0.18 * std::pow(std::max(0.0, Dot(normal, half_)), 40.0);
        const auto channel = [&](double c) { return std::min(1.0, c * diffuse + specular); };
        return {channel(base.r), channel(base.g), channel(base.b)};
    }

private:
    Vec forward_, toEye_, key_, fill_, half_;
};

/// The depth of a triangle as a plane over the picture, for tests of whole tiles.
struct DepthPlane {
    double a = 0.0, b = 0.0, c = 0.0; ///< depth = a x + b y + c

    DepthPlane operator-(const DepthPlane& other) const { return {a - other.a, b - other.b, c - other.c}; }

    /// The least and greatest depth over the sample centres of a rectangle of samples.
    std::pair<double, double> Range(int x0, int y0, int x1, int y1) const {
        const double ex0 = a * (x0 + 0.5), ex1 = a * (x1 + 0.5), ey0 = b * (y0 + 0.5), ey1 = b * (y1 + 0.5);
        return {std::min(ex0, ex1) + std::min(ey0, ey1) + c, std::max(ex0, ex1) + std::max(ey0, ey1) + c};
    }
};

/// One band of rows of the supersampled frame: colour, the depth of opaque faces, the depth of
/// the nearest edge or point drawn at each sample, and for each tile of kTile x kTile samples
/// a plane that no opaque depth in it lies behind (the last triangle that covered it). The picture is drawn band by
/// band, each band with everything that reaches it in the same order, so memory stays proportional to a band while
/// every sample comes out as if the frame were drawn whole.
class Band {
public:
    static constexpr int kTile = 8;

    /// A plane that no opaque depth of a tile lies behind, once a triangle covered it whole.
    struct TileBound {
        DepthPlane plane;
        bool set = false;
    };

    Band(int width, int frameHeight, int rows, double depthBias)
        : width_(width), frameHeight_(frameHeight), rows_(rows), bias_(depthBias), color_(Size()),
          depth_(Size(), kInfinity), overlay_(Size(), kInfinity), coverage_(Size(), 0.0f),
          coverageDepth_(Size(), kInfinity), tilesX_((width + kTile - 1) / kTile),
          tileBound_(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>((rows + kTile - 1) / kTile)) {}

    /// Starts the band at frame row `top`: the background, and nothing drawn.
    void Start(int top) {
        top_ = top;
        bottom_ = std::min(top + rows_, frameHeight_);
        for (int y = top_; y < bottom_; ++y) {
            std::uint8_t rgb[3];
            BackgroundAt(y, frameHeight_, rgb);
            const Pixel row = ToPixel({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0});
            std::fill(color_.begin() + Index(0, y), color_.begin() + Index(0, y) + width_, row);
        }
        std::fill(depth_.begin(), depth_.end(), kInfinity);
        std::fill(overlay_.begin(), overlay_.end(), kInfinity);
        std::fill(tileBound_.begin(), tileBound_.end(), TileBound());
    }

    int Top() const { return top_; }
    int Bottom() const { return bottom_; }

    /// Opaque faces write depth and colour; transparent ones blend where they lie in front of
    /// the opaque depth and of any edge or point there. The band is walked a tile at a time: a
    /// tile where the triangle lies nowhere in front of the plane that bounds its opaque depths
    /// is passed over whole.
    void DrawTriangle(const Triangle& t, const Lighting& lighting, bool opaque) {
        Corner a = t.corner[0], b = t.corner[1], c = t.corner[2];
        double area = EdgeFunction(a.at, b.at, c.at.x, c.at.y);
        if (!(std::fabs(area) > 1e-12)) return;
        if (area < 0.0) {
            std::swap(b, c);
            area = -area;
        }
        const int x0 = ClampedInt(std::floor(std::min({a.at.x, b.at.x, c.at.x})), 0, width_);
        const int x1 = ClampedInt(std::ceil(std::max({a.at.x, b.at.x, c.at.x})), -1, width_ - 1);
        const int y0 = ClampedInt(std::floor(std::min({a.at.y, b.at.y, c.at.y})), top_, bottom_);
        const int y1 = ClampedInt(std::ceil(std::max({a.at.y, b.at.y, c.at.y})), top_ - 1, bottom_ - 1);
        if (x0 > x1 || y0 > y1) return;
        const DepthPlane plane = PlaneOf(a, b, c, area);
        Spans spans;
        for (int ty = (y0 - top_) / kTile; ty <= (y1 - top_) / kTile; ++ty) {
            const int sy0 = std::max(y0, top_ + ty * kTile), sy1 = std::min(y1, top_ + ty * kTile + kTile - 1);
            // Only the tiles the rows' spans reach: a long thin triangle crosses few of those
            // its bounding box holds.
            int reach0 = x1 + 1, reach1 = x0 - 1;
            for (int y = sy0; y <= sy1; ++y) {
                Span& span = spans[static_cast<std::size_t>(y - sy0)];
                span = RowSpan(a, b, c, y, x0, x1);
                if (span.from > span.to) continue;
                reach0 = std::min(reach0, span.from);
                reach1 = std::max(reach1, span.to);
            }
            if (reach0 > reach1) continue;
            for (int tx = reach0 / kTile; tx <= reach1 / kTile; ++tx) {
                const int sx0 = std::max(x0, tx * kTile), sx1 = std::min(x1, tx * kTile + kTile - 1);
                TileBound& bound = tileBound_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_) +
                                              static_cast<std::size_t>(tx)];
                if (bound.set) {
                    // A margin covers the rounding of the sample depths against the planes'.
                    const std::pair<double, double> range = plane.Range(sx0, sy0, sx1, sy1);
                    const double margin = 1e-6 * (std::fabs(range.first) + std::fabs(range.second)) + 1e-12;
                    if ((plane - bound.plane).Range(sx0, sy0, sx1, sy1).first >= margin) continue;
                }
                const bool covered = DrawTile(a, b, c, area, t, lighting, opaque, spans, sx0, sy0, sx1, sy1) &&
                                     sx1 - sx0 == kTile - 1 && sy1 - sy0 == kTile - 1;
                // Every sample of a tile the triangle covers lies now at or before its plane; the
                // tile keeps whichever of its planes lies nearer there.
                if (opaque && covered && (!bound.set || (plane - bound.plane).Range(sx0, sy0, sx1, sy1).second < 0.0)) {
                    bound = TileBound{plane, true};
                }
            }
        }
    }

    /// A line of round-capped segments `radius` wide on each side; each sample takes the best
    /// coverage of the whole polyline once, so joints are not darkened twice.
    void DrawPolyline(const Polyline& line, double radius) {
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i)
            Segment(line.points[i], line.points[i + 1], radius);
        if (line.points.size() == 1) Segment(line.points[0], line.points[0], radius);
        Composite(line.color, line.color, radius, false);
    }

    /// A round dot with a darker rim.
    void DrawPoint(const IsometricCamera::Projected& p, const Color& color, double radius) {
        Segment(p, p, radius);
        const Color rim{color.r * 0.45, color.g * 0.45, color.b * 0.45};
        dotCentre_ = p;
        Composite(color, rim, radius, true);
    }

    /// Averages the band's samples into the rows of `image` they make.
    void Downsample(Image& image) const {
        const double samples = kSupersample * kSupersample;
        for (int y = top_ / kSupersample; y < bottom_ / kSupersample; ++y) {
            for (int x = 0; x < image.width; ++x) {
                Color sum;
                for (int sy = 0; sy < kSupersample; ++sy) {
                    for (int sx = 0; sx < kSupersample; ++sx) {
                        const Pixel& c = color_[Index(x * kSupersample + sx, y * kSupersample + sy)];
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    }
                }
                std::uint8_t* out = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
                const auto byte = [samples](double v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v / samples, 0.0, 1.0) * 255.0));
                };
                out[0] = byte(sum.r);
                out[1] = byte(sum.g);
                out[2] = byte(sum.b);
            }
        }
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows_); }
    /// The slot of frame sample (x, y), y within the band.
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    static double EdgeFunction(const IsometricCamera::Projected& a, const IsometricCamera::Projected& b, double x,
                               double y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }

    /// The depth plane of a counter-clockwise triangle of area `area`: the corner depths
    /// weighted by the three edge functions, which are linear in x and y.
    static DepthPlane PlaneOf(const Corner& a, const Corner& b, const Corner& c, double area) {
        const auto coefficients = [](const IsometricCamera::Projected& p, const IsometricCamera::Projected& q) {
            // (q.x - p.x) (y - p.y) - (q.y - p.y) (x - p.x)
            return DepthPlane{-(q.y - p.y), q.x - p.x, (q.y - p.y) * p.x - (q.x - p.x) * p.y};
        };
        const DepthPlane e0 = coefficients(b.at, c.at), e1 = coefficients(c.at, a.at), e2 = coefficients(a.at, b.at);
        const double da = a.at.depth / area, db = b.at.depth / area, dc = c.at.depth / area;
        return DepthPlane{e0.a * da + e1.a * db + e2.a * dc, e0.b * da + e1.b * db + e2.b * dc,
                          e0.c * da + e1.c * db + e2.c * dc};
    }

    /// Pixel centres on an edge belong to one of the two triangles sharing it (a top-left
    /// rule), so blended faces show no seams.
    static bool Inside(double w, const IsometricCamera::Projected& from, const IsometricCamera::Projected& to) {
        if (w > 0.0) return true;
        if (w < 0.0) return false;
        const double dy = to.y - from.y, dx = to.x - from.x;
        return dy > 0.0 || (dy == 0.0 && dx < 0.0);
    }

    /// The samples of one row that may lie inside a triangle, from `from` to `to` (none when
    /// from > to).
    struct Span {
        int from = 0, to = -1;
    };
    /// The spans of the rows of one row of tiles, from its first row.
    using Spans = std::array<Span, kTile>;

    /// The samples of row `y` within [low, high] that can lie inside the triangle a, b, c
    /// (counter-clockwise): those on the inner side of each edge's line, widened by a sample
    /// each way so that rounding never leaves out one that Inside takes.
    static Span RowSpan(const Corner& a, const Corner& b, const Corner& c, int y, int low, int high) {
        const double py = y + 0.5;
        double left = low, right = high;
        const auto clip = [&](const IsometricCamera::Projected& from, const IsometricCamera::Projected& to) {
            // EdgeFunction(from, to, px, py) = slope * (px - from.x) + rise, inside where >= 0.
            const double slope = -(to.y - from.y), rise = (to.x - from.x) * (py - from.y);
            if (slope == 0.0) {
                if (rise < 0.0) left = high + 1.0;
                return;
            }
            const double edge = from.x - rise / slope - 0.5; // the sample x where the line crosses
            if (slope > 0.0) {
                left = std::max(left, edge - 1.0);
            } else {
                right = std::min(right, edge + 1.0);
            }
        };
        clip(b.at, c.at);
        clip(c.at, a.at);
        clip(a.at, b.at);
        return Span{ClampedInt(std::ceil(left), low, high + 1), ClampedInt(std::floor(right), low - 1, high)};
    }

    /// Draws the samples of one tile's rectangle that the rows' `spans` hold; returns whether
    /// the triangle covers all of the rectangle. The depth test comes before any shading.
    bool DrawTile(const Corner& a, const Corner& b, const Corner& c, double area, const Triangle& t,
                  const Lighting& lighting, bool opaque, const Spans& spans, int sx0, int sy0, int sx1, int sy1) {
        bool covered = true;
        for (int y = sy0; y <= sy1; ++y) {
            const Span& span = spans[static_cast<std::size_t>(y - sy0)];
            const int from = std::max(sx0, span.from), to = std::min(sx1, span.to);
            if (from != sx0 || to != sx1) covered = false;
            for (int x = from; x <= to; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                const double w0 = EdgeFunction(b.at, c.at, px, py);
                const double w1 = EdgeFunction(c.at, a.at, px, py);
                const double w2 = EdgeFunction(a.at, b.at, px, py);
                if (!Inside(w0, b.at, c.at) || !Inside(w1, c.at, a.at) || !Inside(w2, a.at, b.at)) {
                    covered = false;
                    continue;
                }
                const double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
                const double depth = l0 * a.at.depth + l1 * b.at.depth + l2 * c.at.depth;
                const std::size_t i = Index(x, y);
                if (!(depth < depth_[i])) continue;
                if (!opaque && !(depth < overlay_[i] - bias_)) continue;
                const Vec normal = Unit(a.normal * l0 + b.normal * l1 + c.normal * l2);
                const Color shaded = lighting.Shade(t.color, normal);
                if (opaque) {
                    depth_[i] = static_cast<float>(depth);
                    color_[i] = ToPixel(shaded);
                } else {
                    color_[i] = ToPixel(Mix(ToColor(color_[i]), shaded, t.alpha));
                }
            }
        }
        return covered;
    }

    /// Records the coverage (and depth) of a capsule from `a` to `b` in the pending buffers.
    void Segment(const IsometricCamera::Projected& a, const IsometricCamera::Projected& b, double radius) {
        const double reach = radius + 1.0;
        const int x0 = ClampedInt(std::floor(std::min(a.x, b.x) - reach), 0, width_);
        const int x1 = ClampedInt(std::ceil(std::max(a.x, b.x) + reach), -1, width_ - 1);
        const int y0 = ClampedInt(std::floor(std::min(a.y, b.y) - reach), top_, bottom_);
        const int y1 = ClampedInt(std::ceil(std::max(a.y, b.y) + reach), top_ - 1, bottom_ - 1);
        if (x0 > x1 || y0 > y1) return;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSq = dx * dx + dy * dy;
        const bool alongX = std::fabs(dx) >= std::fabs(dy);
        // Walk the long axis; across it only the few samples the capsule can reach.
        const int m0 = alongX ? x0 : y0, m1 = alongX ? x1 : y1;
        for (int m = m0; m <= m1; ++m) {
            const double centre = m + 0.5;
            double across = alongX ? a.y : a.x;
            const double along = alongX ? dx : dy;
            if (along != 0.0) {
                const double t = std::clamp((centre - (alongX ? a.x : a.y)) / along, 0.0, 1.0);
                across = (alongX ? a.y : a.x) + t * (alongX ? dy : dx);
            }
            const int lowLimit = alongX ? y0 : x0, highLimit = alongX ? y1 : x1;
            const int n0 = ClampedInt(std::floor(across - 1.5 * reach), lowLimit, highLimit + 1);
            const int n1 = ClampedInt(std::ceil(across + 1.5 * reach), lowLimit - 1, highLimit);
            for (int n = n0; n <= n1; ++n) {
                const int x = alongX ? m : n, y = alongX ? n : m;
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                const double t = lengthSq > 0.0 ? std::clamp((px * dx + py * dy) / lengthSq, 0.0, 1.0) : 0.0;
                const double ex = px - t * dx, ey = py - t * dy;
                const double coverage = std::clamp(radius + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
                if (coverage <= 0.0) continue;
                const std::size_t i = Index(x, y);
                if (coverage_[i] == 0.0f) touched_.push_back(i);
                if (coverage > coverage_[i]) coverage_[i] = static_cast<float>(coverage);
                coverageDepth_[i] = std::min(coverageDepth_[i], static_cast<float>(a.depth + t * (b.depth - a.depth)));
            }
        }
    }

    /// Blends the pending coverage into the band where no opaque face hides it, then clears it.
    void Composite(const Color& inner, const Color& rim, double radius, bool dot) {
        for (const std::size_t i : touched_) {
            const float depth = coverageDepth_[i];
            if (depth <= depth_[i] + bias_) {
                Color color = inner;
                if (dot) {
                    const double x = static_cast<double>(i % static_cast<std::size_t>(width_)) + 0.5 - dotCentre_.x;
                    const double y =
                        static_cast<double>(i / static_cast<std::size_t>(width_) + static_cast<std::size_t>(top_)) +
                        0.5 - dotCentre_.y;
                    const double rimWidth = 0.35 * radius;
                    color = Mix(inner, rim, std::clamp(std::sqrt(x * x + y * y) - (radius - rimWidth), 0.0, 1.0));
                }
                color_[i] = ToPixel(Mix(ToColor(color_[i]), color, coverage_[i]));
                overlay_[i] = std::min(overlay_[i], depth);
            }
            coverage_[i] = 0.0f;
            coverageDepth_[i] = kInfinity;
        }
        touched_.clear();
    }

    int width_, frameHeight_, rows_;
    int top_ = 0, bottom_ = 0;
    double bias_;
    std::vector<Pixel> color_;
    std::vector<float> depth_, overlay_;
    std::vector<float> coverage_;
    std::vector<float> coverageDepth_;
    int tilesX_;
    std::vector<TileBound> tileBound_;
    std::vector<std::size_t> touched_;
    IsometricCamera::Projected dotCentre_{0.0, 0.0, 0.0};
};

/// The triangles that reach each band of rows, in their drawing order.
class BandBins {
public:
    BandBins(const std::vector<Triangle>& triangles, int bandRows, int height)
        : bins_(static_cast<std::size_t>((height + bandRows - 1) / bandRows)) {
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const Corner* c = triangles[i].corner;
            const double top = std::floor(std::min({c[0].at.y, c[1].at.y, c[2].at.y}));
            const double bottom = std::ceil(std::max({c[0].at.y, c[1].at.y, c[2].at.y}));
            if (!(bottom >= 0.0) || !(top < height)) continue;
            const int first = ClampedInt(top, 0, height - 1) / bandRows,
                      last = ClampedInt(bottom, 0, height - 1) / bandRows;
            for (int band = first; band <= last; ++band)
                bins_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
        }
    }

    const std::vector<std::uint32_t>& In(int band) const { return bins_[static_cast<std::size_t>(band)]; }

private:
    std::vector<std::vector<std::uint32_t>> bins_;
};

/// Drops every opaque triangle whose corners (in order) are those of one before it: it would
/// come out at exactly the depths of the first everywhere, and an equal depth never wins.
void DropRepeatedTriangles(std::vector<Triangle>& triangles) {
    struct Key {
        double v[9];
        bool operator==(const Key& other) const { return std::memcmp(v, other.v, sizeof v) == 0; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::uint64_t hash = 1469598103934665603ull;
            for (const double d : key.v) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
            return static_cast<std::size_t>(hash ^ (hash >> 32));
        }
    };
    std::unordered_set<Key, KeyHash> seen;
    seen.reserve(triangles.size());
    const auto repeated = [&seen](const Triangle& t) {
        Key key;
        for (int k = 0; k < 3; ++k) {
            key.v[3 * k] = t.corner[k].at.x;
            key.v[3 * k + 1] = t.corner[k].at.y;
            key.v[3 * k + 2] = t.corner[k].at.depth;
        }
        return !seen.insert(key).second;
    };
    triangles.erase(std::remove_if(triangles.begin(), triangles.end(), repeated), triangles.end());
}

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
    const bool smooth = n.size() == p.size();
    const double alpha = Alpha(mesh.GetColor());
    if (alpha <= 0.0) return;
    const auto position = [&p](int v) {
        const std::size_t i = static_cast<std::size_t>(v) * 3;
        return Vec{p[i], p[i + 1], p[i + 2]};
    };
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
            triangle.depth += triangle.corner[k].at.depth / 3.0;
        }
        (alpha < 1.0 ? out.transparent : out.opaque).push_back(triangle);
    }
}

Geometry Collect(const QELVizCore::SceneBuilder& scene, const IsometricCamera& camera) {
    Geometry out;
    WalkScene(scene.Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        for (const auto& item : node.items) {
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
                if (line.points.empty()) break;
                const auto [top, bottom] = std::minmax_element(
                    line.points.begin(), line.points.end(),
                    [](const IsometricCamera::Projected& a, const IsometricCamera::Projected& b) { return a.y < b.y; });
                const double reach = kEdgeWidth * kSupersample + 2.0;
                line.top = top->y - reach;
                line.bottom = bottom->y + reach;
                out.lines.push_back(std::move(line));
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
    DropRepeatedTriangles(out.opaque);
    // Opaque faces front to back, so that the faces they hide are passed over a tile at a
    // time; transparent ones back to front. Equal depths keep scene order, so the picture
    // never depends on the sort.
    const auto depth = [](const Triangle& t) {
        return std::isnan(t.depth) ? std::numeric_limits<double>::infinity() : t.depth;
    };
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [&depth](const Triangle& a, const Triangle& b) { return depth(a) < depth(b); });
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const Triangle& a, const Triangle& b) { return a.depth > b.depth; });
    return out;
}

} // namespace

bool ShowsPointDots(std::size_t points, int width, int height) {
    return points * 400 <= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

void BackgroundAt(int y, int height, std::uint8_t rgb[3]) {
    const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    const double top[3] = {246.0, 248.0, 251.0}, bottom[3] = {204.0, 212.0, 224.0};
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<std::uint8_t>(std::lround(top[k] + (bottom[k] - top[k]) * t));
}

Image RenderPicture(const QELVizCore::SceneBuilder& scene, const QELVizCore::ARenderer& extent, int width, int height) {
    float center[3] = {0.0f, 0.0f, 0.0f};
    extent.GetGeometryCenter(center);
    const int w = width * kSupersample, h = height * kSupersample;
    const IsometricCamera camera(center, extent.GetGeometryRadius(), w, h);
    const Lighting lighting(camera);
    // Edges lie on their faces; the bias keeps them in front of the faces they bound (a few
    // pixels' worth, plus a share of the model) while edges behind the model stay hidden.
    const double bias = 4.0 * kSupersample / camera.PixelsPerUnit() + 0.004 * camera.Radius();
    const Geometry geometry = Collect(scene, camera);
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    Band band(w, h, std::min(h, kBandRows), bias);
    const bool dots = ShowsPointDots(geometry.points.size(), width, height);
    const BandBins opaque(geometry.opaque, kBandRows, h), transparent(geometry.transparent, kBandRows, h);
    for (int top = 0, index = 0; top < h; top += kBandRows, ++index) {
        band.Start(top);
        for (const std::uint32_t t : opaque.In(index))
            band.DrawTriangle(geometry.opaque[t], lighting, true);
        for (const Polyline& line : geometry.lines) {
            if (line.top <= band.Bottom() && line.bottom >= band.Top())
                band.DrawPolyline(line, 0.5 * kEdgeWidth * kSupersample);
        }
        for (const auto& point : dots ? geometry.points : decltype(geometry.points)())
            band.DrawPoint(point.first, point.second, kPointRadius * kSupersample);
        for (const std::uint32_t t : transparent.In(index))
            band.DrawTriangle(geometry.transparent[t], lighting, false);
        band.Downsample(image);
    }
    return image;
}

} // namespace QuorVizTool
