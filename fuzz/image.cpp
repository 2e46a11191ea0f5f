// Any bytes as an image file: decoded or refused with a reason, never more than the size limit.
#include "image.h"
#include "image_decode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const omega::SurfacePtr image = omega::DecodeRgbaImage(bytes, error);
    if (image ? !omega::ImageSizeAllowed(image->w, image->h) : error.empty()) std::abort();
    return 0;
}
