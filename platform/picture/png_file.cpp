/*
 * Writes pixels as PNG by two routes through libpng. Opaque pictures go row by row through
 * encodePng into an already open stream, which lets writePng and writeScreenPngAsNew share it
 * though they open their files differently. Pictures with alpha, and reading, use libpng's
 * simplified png_image calls. The screen functions first render into a buffer of their own. Write
 * failures are thrown, while a taken name gives false and an unreadable picture gives nothing.
 */
#include "platform/picture/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/picture/new_file.h"
#include "platform/picture/render.h"

namespace vexel::platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Encodes the pixels into the open file; false when libpng could not.
bool encodePng(std::FILE* file, std::span<const std::uint32_t> pixels, int width, int height) {
    // Made before setjmp, so a jump back from libpng does not skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in any later call by jumping back here, where setjmp then returns
    // nonzero. The null tests come first because png_jmpbuf needs a valid struct; png and info are
    // not changed after setjmp, so they still hold their values after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            // Red, green, blue, whatever the machine's byte order: 0xFF102030 is stored as 0x10,
            // 0x20, 0x30, and the alpha byte is dropped.
            row[x * 3] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void writePng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!encodePng(file.get(), pixels, width, height)) throw std::runtime_error("cannot encode " + path);
}

namespace {

png_image imageWithAlpha(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A.
    image.format = PNG_FORMAT_BGRA;
    return image;
}

}  // namespace

void writePngWithAlpha(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height) {
    png_image image = imageWithAlpha(width, height);
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path);
}

std::string pngWithAlpha(std::span<const std::uint32_t> pixels, int width, int height) {
    png_image image = imageWithAlpha(width, height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size; the second call encodes into the string.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot encode a picture of " + std::to_string(width) + " x " + std::to_string(height));
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot encode a picture of " + std::to_string(width) + " x " + std::to_string(height));
    bytes.resize(size);
    return bytes;
}

void writeScreenPng(const std::string& path) {
    std::vector<std::uint32_t> picture(screenWidth * screenHeight);
    renderScreen(picture);
    writePng(path, picture, screenWidth, screenHeight);
}

bool writeScreenPngAsNew(const std::string& path) {
    // The name is claimed before anything is rendered, so a taken one costs no picture.
    std::FILE* file = createNewFile(path);
    if (file == nullptr && errno == EEXIST) return false;
    if (file == nullptr) throw std::runtime_error("cannot make " + path + ": " + std::strerror(errno));
    std::vector<std::uint32_t> picture(screenWidth * screenHeight);
    renderScreen(picture);
    const bool encoded = encodePng(file, picture, screenWidth, screenHeight);
    // Flushing here brings out a full disk while errno still tells the reason; fclose below may
    // change it, hence the copy.
    const bool written = encoded && std::fflush(file) == 0 && std::ferror(file) == 0;
    const int error = errno;
    // fclose stands first so that it runs in either case: the file is closed before it is removed,
    // and a failed close counts as a failed write.
    if (std::fclose(file) != 0 || !written) {
        removeNewFile(path);
        throw std::runtime_error("cannot write " + path + (written ? "" : std::string(": ") + std::strerror(error)));
    }
    return true;
}

std::optional<Picture> readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Set after the header is read, since that call fills in the file's own format; libpng then
    // converts to this one.
    image.format = PNG_FORMAT_BGRA;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

}  // namespace vexel::platform
