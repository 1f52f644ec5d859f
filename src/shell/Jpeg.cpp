/*
 * Converts JPEG data between memory or files and QImage through libjpeg. Each public call installs
 * its own ErrorManager, whose fatal handler longjmps back to the setjmp in DecodeInto or
 * EncodeInto. Those functions destroy the libjpeg object and return false, and the public function
 * copies the formatted message into the optional error string. Decoding also fails when libjpeg
 * warns that the data ended early. File access goes through ReadWholeFile and WriteFileAtomic, and
 * file errors are prefixed with the path.
 */
#include "shell/Jpeg.h"

#include "shell/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

namespace vrx {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the setjmp of the call in progress.
struct ErrorManager {
    // Must stay the first member: libjpeg only holds a pointer to it, and the handlers cast that
    // pointer back to the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    // Set by OnMessage; DecodeJpeg checks it after an otherwise successful decode.
    bool dataEndedEarly = false;
};

void OnFatalError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Resumes at the setjmp of DecodeInto or EncodeInto, which then returns false.
    std::longjmp(err->jump, 1);
}

// Warnings (level -1) are kept quiet; the one that matters is the end of the
// data before the picture is complete: libjpeg would fill the rest with grey.
void OnMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->dataEndedEarly = true;
}

void InstallErrorManager(ErrorManager& err) {
    // The standard handlers are set first, and then only the fatal-error and message hooks are
    // replaced.
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnFatalError;
    err.pub.emit_message = OnMessage;
}

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

// The libjpeg part of decoding. Everything it changes lives behind pointers
// owned by the caller, so nothing of value is lost when an error jumps back.
bool DecodeInto(const unsigned char* data, size_t size, QImage* image, ErrorManager* err) {
    jpeg_decompress_struct cinfo;
    cinfo.err = &err->pub;
    // Any fatal libjpeg error in the calls below comes back here with value 1.
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    QImage::Format format;
    // Grey stays one byte per pixel and YCbCr or RGB becomes three bytes, matching the QImage
    // formats so rows can be decoded straight into scan lines.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) {
        cinfo.out_color_space = JCS_RGB;
        format = QImage::Format_RGB888;
    } else {
        // Other colour spaces are refused before decompression starts.
        std::snprintf(err->message, sizeof err->message, "unsupported JPEG colour space (CMYK)");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    *image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), format);
    // A null QImage means the size could not be allocated.
    if (image->isNull()) {
        std::snprintf(err->message, sizeof err->message, "picture too large (%u x %u)", cinfo.output_width,
                      cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Set by libjpeg's memory destination, which allocates the bytes; EncodeJpeg frees them whether
// encoding succeeded or failed.
struct EncodeBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

bool EncodeInto(const QImage* image, int quality, EncodeBuffer* out, ErrorManager* err) {
    jpeg_compress_struct cinfo;
    cinfo.err = &err->pub;
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->data, &out->size);
    cinfo.image_width = static_cast<JDIMENSION>(image->width());
    cinfo.image_height = static_cast<JDIMENSION>(image->height());
    bool grey = image->format() == QImage::Format_Grayscale8;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE); // TRUE: baseline tables only
    // Resolution in dots per inch, from the picture's own (Qt keeps dots per metre).
    auto dpi = [](int dotsPerMetre) {
        // Example: 3780 dots per metre gives 96.012, which rounds to 96 dpi; zero or negative
        // values become 1.
        return static_cast<UINT16>(std::clamp(std::lround(dotsPerMetre * 0.0254), 1L, 65535L));
    };
    // Unit 1 marks the densities as dots per inch.
    cinfo.density_unit = 1;
    cinfo.X_density = dpi(image->dotsPerMeterX());
    cinfo.Y_density = dpi(image->dotsPerMeterY());
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg does not write through the row pointer; its API lacks const.
        JSAMPROW row = const_cast<JSAMPROW>(image->constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QImage DecodeJpeg(const std::string& bytes, std::string* error) {
    // Empty input is refused before libjpeg is set up.
    if (bytes.empty()) {
        SetError(error, "the file is empty");
        return QImage();
    }
    ErrorManager err;
    InstallErrorManager(err);
    QImage image;
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &image, &err)) {
        SetError(error, err.message);
        return QImage();
    }
    // libjpeg would have filled the missing rows, so the image is dropped rather than returned
    // half grey.
    if (err.dataEndedEarly) {
        SetError(error, "the picture data end too early (damaged or incomplete file)");
        return QImage();
    }
    return image;
}

QImage ReadJpeg(const std::string& path, std::string* error) {
    std::string bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, &why)) {
        SetError(error, path + ": " + why);
        return QImage();
    }
    std::string decodeError;
    QImage image = DecodeJpeg(bytes, &decodeError);
    if (image.isNull())
        SetError(error, path + ": " + decodeError);
    return image;
}

bool EncodeJpeg(const QImage& image, int quality, std::string& out, std::string* error) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        SetError(error, "no picture to write");
        return false;
    }
    // Any format other than Grayscale8 is converted to RGB888, the only two layouts EncodeInto
    // hands to libjpeg.
    QImage source =
        image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_RGB888);
    ErrorManager err;
    InstallErrorManager(err);
    EncodeBuffer buffer;
    // Example: quality 0 becomes 1 and 150 becomes 100.
    bool ok = EncodeInto(&source, std::clamp(quality, 1, 100), &buffer, &err);
    if (ok)
        out.assign(reinterpret_cast<const char*>(buffer.data), buffer.size);
    else
        SetError(error, err.message);
    // Freed after both outcomes; a failure before libjpeg allocated leaves it null, which free
    // accepts.
    std::free(buffer.data); // allocated by libjpeg's memory destination
    return ok;
}

bool WriteJpeg(const QImage& image, const std::string& path, int quality, std::string* error) {
    std::string bytes;
    if (!EncodeJpeg(image, quality, bytes, error))
        return false;
    std::string why;
    // Reached only with complete encoded bytes, so a failed encode never touches the file.
    if (!WriteFileAtomic(path, bytes, &why)) {
        SetError(error, path + ": " + why);
        return false;
    }
    return true;
}

} // namespace vrx
