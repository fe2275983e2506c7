#pragma once
/// The glTF library, configured alike in every file that includes it: no image codecs (the
/// tool writes no textures) and no image files.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
