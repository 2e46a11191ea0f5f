#include "image_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <gif_lib.h>
#include <jpeglib.h>

namespace omega {

namespace {

std::uint32_t Le16(std::string_view b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} | std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8;
}
std::uint32_t Le32(std::string_view b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
std::uint32_t Be16(std::string_view b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} << 8 | std::uint32_t{static_cast<unsigned char>(b[at + 1])};
}
std::uint32_t Be32(std::string_view b, std::size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

// The size in a JPEG's first frame header (SOFn), found by walking the marker segments.
std::optional<ImageHeader> JpegHeader(std::string_view b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        const std::size_t length = Be16(b, at + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            return ImageHeader{ImageFormat::kJpeg, Be16(b, at + 7), Be16(b, at + 5)};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // image data before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

// ---- JPEG ----

// libjpeg reports errors through a callback that must not return; it jumps back to the caller,
// whose scope between setjmp and the jump holds only plain data.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void QuietJpegMessage(j_common_ptr, int) {} // warnings of a damaged file are not the player's

// A progressive file may hold any number of scans, each a pass over the whole image: a few
// thousand tiny scans take minutes. Real encoders write at most a dozen or so.
constexpr long kMaxJpegScans = 500;
void LimitScans(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->is_decompressor && d->input_scan_number > kMaxJpegScans) {
        std::snprintf(reinterpret_cast<JpegError*>(info->err)->message, JMSG_LENGTH_MAX, "more than %ld scans",
                      kMaxJpegScans);
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    }
}

// Fills `out`, sized once the header is known; false with err.message on any failure.
bool DecompressJpeg(const unsigned char* data, unsigned long size, RgbaPixels& out, JpegError& err) {
    jpeg_decompress_struct info{};
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = QuietJpegMessage;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = LimitScans;
    info.progress = &progress;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (!ImageSizeAllowed(info.image_width, info.image_height)) {
        std::snprintf(err.message, sizeof err.message, "%ux%u is beyond the size limit", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.bytes.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.bytes.data() + std::size_t{info.output_scanline} * info.output_width * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break; // the data ended: the rest stays black
    }
    jpeg_abort_decompress(&info); // a file cut short has no end marker to finish on
    jpeg_destroy_decompress(&info);
    for (std::size_t i = 3; i < out.bytes.size(); i += 4) out.bytes[i] = 255;
    return true;
}

// ---- GIF ----

struct GifSource {
    std::string_view bytes;
    std::size_t at = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* into, int wanted) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(wanted), src->bytes.size() - src->at);
    std::memcpy(into, src->bytes.data() + src->at, n);
    src->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

std::string GifError(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "damaged GIF";
}

// The colour index marked transparent in a graphic control extension, or -1.
int TransparentIndex(const GifByteType* ext) {
    if (ext == nullptr || ext[0] < 4) return -1;
    return (ext[1] & 0x01) != 0 ? ext[4] : -1;
}

} // namespace

bool PngChunksWhole(std::string_view b) {
    std::size_t at = 8;
    while (b.size() >= 12 && at <= b.size() - 12) {
        const std::uint32_t length = Be32(b, at);
        if (length > b.size() - at - 12) return false;
        if (b.substr(at + 4, 4) == "IEND") return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide;
}

std::optional<ImageHeader> ReadImageHeader(std::string_view b) {
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return JpegHeader(b);
    if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
        return ImageHeader{ImageFormat::kGif, Le16(b, 6), Le16(b, 8)};
    if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n" && b.substr(12, 4) == "IHDR")
        return ImageHeader{ImageFormat::kPng, Be32(b, 16), Be32(b, 20)};
    if (b.size() >= 26 && b.substr(0, 2) == "BM") {
        const std::uint32_t header = Le32(b, 14);
        if (header == 12) return ImageHeader{ImageFormat::kBmp, Le16(b, 18), Le16(b, 20)};
        // Later headers hold signed sizes; a negative height means the rows run top-down.
        const auto w = static_cast<std::int32_t>(Le32(b, 18));
        const auto h = static_cast<std::int32_t>(Le32(b, 22));
        if (header >= 40 && h != INT32_MIN) return ImageHeader{ImageFormat::kBmp, w, h < 0 ? -std::int64_t{h} : h};
    }
    return std::nullopt;
}

DecodeResult DecodeJpeg(std::string_view bytes) {
    RgbaPixels out;
    auto err = std::make_unique<JpegError>();
    if (!DecompressJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                        out, *err))
        return {std::nullopt, err->message};
    return {std::move(out), {}};
}

DecodeResult DecodeGif(std::string_view bytes) {
    GifSource source{bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadGifBytes, &error));
    if (!gif) return {std::nullopt, GifError(error)};
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return {std::nullopt, GifError(gif->Error)};
        if (record == TERMINATE_RECORD_TYPE) return {std::nullopt, "no image"};
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) return {std::nullopt, GifError(gif->Error)};
            if (code == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndex(ext);
            while (ext != nullptr)
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) return {std::nullopt, GifError(gif->Error)};
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) return {std::nullopt, GifError(gif->Error)};
        break;
    }
    const GifImageDesc& desc = gif->Image;
    if (!ImageSizeAllowed(desc.Width, desc.Height))
        return {std::nullopt, std::to_string(desc.Width) + "x" + std::to_string(desc.Height) + " is beyond the size limit"};
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr) return {std::nullopt, "no colour table"};

    RgbaPixels out;
    out.width = desc.Width;
    out.height = desc.Height;
    std::vector<GifPixelType> line(static_cast<std::size_t>(out.width));
    out.bytes.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // An interlaced image sends every eighth row from 0, every eighth from 4, every fourth from 2,
    // then every second from 1.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
        for (int y = start; y < out.height; y += step) {
            if (DGifGetLine(gif.get(), line.data(), out.width) != GIF_OK) return {std::nullopt, GifError(gif->Error)};
            std::uint8_t* p = out.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 4;
            for (const GifPixelType index : line) {
                if (index < map->ColorCount) {
                    const GifColorType& c = map->Colors[index];
                    p[0] = c.Red;
                    p[1] = c.Green;
                    p[2] = c.Blue;
                } else {
                    p[0] = p[1] = p[2] = 0; // outside the table: black, as an unset palette entry
                }
                p[3] = index == transparent ? 0 : 255;
                p += 4;
            }
        }
    }
    return {std::move(out), {}};
}

} // namespace omega
