/*
 * Decodes JPEG bytes with libjpeg and hands the pixels, one row at a time, to a RowSink. libjpeg
 * reports errors by calling OnError, which longjmps back to the most recent setjmp on
 * ErrorManager::jump, so each failure becomes a false return. DecodeRows sets up the error and
 * progress handlers, then DecodeInto checks the header against the size limits, picks a DCT scale
 * and an optional crop, and streams the rows. Decode wraps DecodeRows with an ImageSink that
 * builds a QImage, and DecodeFile reads the file first.
 */
#include "lanes/jpegdecoder.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace qev {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

struct ProgressMonitor {
    jpeg_progress_mgr pub;
    ErrorManager* errors;
};

[[noreturn]] void OnError(j_common_ptr info) {
    // error_exit must not return. The cast works because cinfo.err points at errors.pub, the first
    // member of ErrorManager. Jumping with 1 makes the waiting setjmp return nonzero.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Negative levels are warnings. Every other warning and trace message is dropped.
void OnMessage(j_common_ptr info, int level) {
    // A picture cut short is an error to us: libjpeg would pad it with grey.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        OnError(info);
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // A progressive file can hold any number of scans, so the count is checked as the scans
    // arrive.
    if (decompress->input_scan_number > TJpegDecoder::MaxScans)
        OnError(info);
}

// Rows straight into a QImage.
class ImageSink : public TJpegDecoder::RowSink {
public:
    // A null image (allocation failed) stops the decode before any row is read.
    bool Begin(QSize size) override {
        image = QImage(size, QImage::Format_RGB32);
        return !image.isNull();
    }
    uchar* Row(int y) override { return image.scanLine(y); }
    void RowDone(int) override {}

    QImage image;
};

// No C++ object with a destructor lives across setjmp in this function; the sink is owned by
// the caller.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* errors, QByteArrayView jpeg,
                const TJpegDecoder::Request& request, TJpegDecoder::RowSink* sink) {
    // This setjmp replaces the one in DecodeRows, so any libjpeg error from here on returns false
    // from this function.
    if (setjmp(errors->jump))
        return false;

    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(cinfo, TRUE);
    // The product is taken in qint64 so it cannot overflow; for example, 8000 x 6000 = 48 million
    // is refused.
    if (qint64(cinfo->image_width) * qint64(cinfo->image_height) > TJpegDecoder::MaxPixels)
        return false;

    // On little-endian, B,G,R,A bytes are the memory layout of a 0xAARRGGBB word, which is what
    // Format_RGB32 expects.
    cinfo->out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    if (request.atLeast.width() > 0 && request.atLeast.height() > 0) {
        // Tries the strongest shrink first and keeps the first one that still meets atLeast,
        // otherwise 1/1. The rounded-up division matches libjpeg's scaled size. For example,
        // 4000x3000 with atLeast 640x480: 1/8 gives 500x375, which is too small; 1/4 gives
        // 1000x750, so scale_denom becomes 4.
        for (unsigned denom : {8u, 4u, 2u}) {
            const unsigned w = (cinfo->image_width + denom - 1) / denom;
            const unsigned h = (cinfo->image_height + denom - 1) / denom;
            if (w >= unsigned(request.atLeast.width()) && h >= unsigned(request.atLeast.height())) {
                cinfo->scale_denom = denom;
                break;
            }
        }
    }
    jpeg_start_decompress(cinfo);

    JDIMENSION rows = cinfo->output_height;
    if (request.topLeft.width() > 0 && request.topLeft.height() > 0) {
        // Cropping is only allowed after jpeg_start_decompress. It narrows output_width, which is
        // the width Begin receives.
        if (cinfo->output_width > JDIMENSION(request.topLeft.width())) {
            JDIMENSION x = 0;
            JDIMENSION width = JDIMENSION(request.topLeft.width());
            jpeg_crop_scanline(cinfo, &x, &width);
        }
        rows = qMin(rows, JDIMENSION(request.topLeft.height()));
    }

    if (!sink->Begin(QSize(int(cinfo->output_width), int(rows))))
        return false;
    while (cinfo->output_scanline < rows) {
        const int y = int(cinfo->output_scanline);
        JSAMPROW row = sink->Row(y);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
        sink->RowDone(y);
    }
    // jpeg_finish_decompress expects every scanline to have been read, so a decode cut short by
    // topLeft is aborted instead.
    if (rows == cinfo->output_height)
        jpeg_finish_decompress(cinfo);
    else
        jpeg_abort_decompress(cinfo);
    return true;
}

} // namespace

// A failed decode discards whatever rows the sink had already taken.
QImage TJpegDecoder::Decode(QByteArrayView jpeg, const Request& request) const {
    ImageSink sink;
    if (!DecodeRows(jpeg, request, sink))
        return {};
    return std::move(sink.image);
}

bool TJpegDecoder::DecodeRows(QByteArrayView jpeg, const Request& request, RowSink& sink) const {
    if (jpeg.isEmpty() || jpeg.size() > MaxFileBytes)
        return false;
    // Zero-initialised so that jpeg_destroy_decompress is harmless on every path.
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
    // Silences libjpeg's own printing of messages.
    errors.pub.output_message = [](j_common_ptr) {};
    ProgressMonitor progress{};
    progress.pub.progress_monitor = OnProgress;
    progress.errors = &errors;

    bool ok = false;
    if (!setjmp(errors.jump)) {
        jpeg_create_decompress(&cinfo);
        // Set after jpeg_create_decompress, which resets the struct apart from err.
        cinfo.progress = &progress.pub;
        ok = DecodeInto(&cinfo, &errors, jpeg, request, &sink);
    }
    // Runs after both success and a longjmp, releasing libjpeg's memory.
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

QImage TJpegDecoder::DecodeFile(const QString& path, const Request& request) const {
    return Decode(ReadFile(path), request);
}

QByteArray TJpegDecoder::ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return {};
    // Reads at most one byte over the limit, so a file that grew after the size check still fails
    // the size test in DecodeRows.
    return file.read(MaxFileBytes + 1);
}

} // namespace qev
