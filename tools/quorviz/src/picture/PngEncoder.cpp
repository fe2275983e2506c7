/*
 * Encodes a picture in memory by letting stb_image_write append its output to a string.
 */
#include "PngEncoder.h"
#include "InputError.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace QuorVizTool {

namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

std::string EncodePng(const Image& image) {
    std::string bytes;
    // Sizes are tested first, so the writer never gets an empty picture. Rows are packed, hence
    // the stride of width * 3.
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png_to_func(&Append, &bytes, image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        throw OutputError("cannot encode the PNG");
    }
    return bytes;
}

} // namespace QuorVizTool
