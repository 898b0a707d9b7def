#include "render/textures/jpeg_texture.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h wants stdio's FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace zel::render {

namespace {

// libjpeg reports errors through error_exit, which must not return; it jumps back to the
// setjmp in decode(). Everything the jump crosses is plain C data.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cut_short;
};

[[noreturn]] void on_error(j_common_ptr info) {
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (level -1) about odd bytes are let pass, as every viewer does; a file that ends too
// early is refused, as the decoder would only fill the rest with grey.
void on_message(j_common_ptr info, int level) {
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors *>(info->err)->cut_short = true;
}

// Whether the size may be decoded; the reason in `message` if not. No std::string may live in
// decode(), where a longjmp would skip its destructor.
bool size_acceptable(unsigned w, unsigned h, char *message, size_t room) {
    const std::string why = texture_size_problem(w, h);
    if (!why.empty()) std::snprintf(message, room, "%s", why.c_str());
    return why.empty();
}

bool decode(const uint8_t *data, size_t size, TextureImage *out, JpegErrors *errors) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = on_error;
    errors->base.emit_message = on_message;
    if (setjmp(errors->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(errors->message, sizeof errors->message, "CMYK JPEG pictures are not read");
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!size_acceptable(info.output_width, info.output_height, errors->message, sizeof errors->message)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.output_components != 4) {
        std::snprintf(errors->message, sizeof errors->message, "unexpected pixel size after conversion");
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = int(info.output_width);
    out->height = int(info.output_height);
    out->rgba.assign(size_t(out->width) * size_t(out->height) * 4, 0);
    // The file's top row goes last: textures keep rows from the bottom up.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->rgba.data() + size_t(out->height - 1 - int(info.output_scanline)) * size_t(out->width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors->cut_short) {
        std::snprintf(errors->message, sizeof errors->message, "the file is cut short");
        return false;
    }
    return true;
}

}  // namespace

bool looks_like_jpeg(const uint8_t *data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool read_jpeg_texture(const uint8_t *data, size_t size, TextureImage &out, std::string &error) {
    if (!looks_like_jpeg(data, size)) {
        error = "not a JPEG file";
        return false;
    }
    JpegErrors errors;
    errors.message[0] = 0;
    errors.cut_short = false;
    if (!decode(data, size, &out, &errors)) {
        out = {};
        error = errors.message;
        return false;
    }
    return true;
}

}  // namespace zel::render
