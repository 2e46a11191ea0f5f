#include "svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace gfx {

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

[[noreturn]] void Fail(const std::filesystem::path& svg, GError* error) {
    std::string why = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error(svg.string() + ": " + why);
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceFree>;

SurfacePtr Render(const std::filesystem::path& svg, int w, int h) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(rsvg_handle_new_from_file(svg.c_str(), &error));
    if (!handle) Fail(svg, error);

    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) Fail(svg, error);
    cairo_surface_flush(surface.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(svg.string() + ": " + cairo_status_to_string(cairo_status(cr.get())));
    return surface;
}

} // namespace

void RenderSvgToPng(const std::filesystem::path& svg, int w, int h, const std::filesystem::path& png) {
    const SurfacePtr surface = Render(svg, w, h);
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), png.c_str());
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(png.string() + ": " + cairo_status_to_string(status));
}

Rgba RenderSvg(const std::filesystem::path& svg, int w, int h) {
    const SurfacePtr surface = Render(svg, w, h);

    // Cairo keeps premultiplied ARGB in native 32-bit words; the engine wants straight RGBA.
    Rgba out(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t word = 0;
            std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof word);
            const std::uint32_t a = word >> 24;
            std::uint8_t* p = out.At(x, y);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t c = (word >> (16 - 8 * k)) & 0xFFu;
                p[k] = static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255u + a / 2) / a);
            }
            p[3] = static_cast<std::uint8_t>(a);
        }
    return out;
}

} // namespace gfx
