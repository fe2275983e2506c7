#pragma once

namespace QELVizCore {

/// A colour of four channels 0..255; alpha 255 is opaque. Default: opaque black.
struct RGBAColor {
    unsigned short red = 0, green = 0, blue = 0, alpha = 255;
    RGBAColor() = default;
    RGBAColor(unsigned short r, unsigned short g, unsigned short b, unsigned short a = 255)
        : red(r), green(g), blue(b), alpha(a) {}
    bool operator==(const RGBAColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const RGBAColor& o) const { return !(*this == o); }
};

} // namespace QELVizCore
