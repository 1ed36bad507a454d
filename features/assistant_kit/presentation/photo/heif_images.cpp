/*
 * Adds an image format plugin to Qt whose handler decodes through libheif. Qt asks the plugin
 * about a device, and the plugin tells from the format's name or the first twelve bytes whether to
 * make a handler. Both the size query and the read go through parse(), which loads the file once
 * and keeps the primary picture's handle; only read() decodes pixels. Library calls go through the
 * HEIF macro, so nothing opens libheif until a file has passed the header check.
 */
#include "features/assistant_kit/presentation/photo/heif_images.h"

#include "platform/dynlib/lazy_library.h"

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QSize>
#include <QVariant>
#include <QtPlugin>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace tovik::assistant_kit {
namespace {

// libheif and the codecs it links (some 30 MB of x265, libde265, dav1d and aom) open with the first
// HEIF picture read, not with every start.
dynlib::LazyLibrary& libheif() {
    static dynlib::LazyLibrary library("libheif.so.1");
    return library;
}
#define HEIF(fn) TOVIK_DYNLIB_FN(libheif(), fn)

// An ISO media file whose brand is one of HEIF's still-image brands.
bool looksLikeHeif(const QByteArray& head) {
    // Bytes 4 to 7 hold the box type and 8 to 11 the main brand, so twelve bytes are enough:
    // "....ftypheic" passes, and a shorter head is refused before it is cut up.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
    const QByteArray brand = head.mid(8, 4);
    return brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc" ||
           brand == "hevx" || brand == "mif1" || brand == "msf1";
}

// A unique_ptr calls its deleter only for a non-null pointer, so these three never open the
// library just to free nothing.
struct ContextFree {
    void operator()(heif_context* c) const { HEIF(heif_context_free)(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { HEIF(heif_image_handle_release)(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { HEIF(heif_image_release)(i); }
};

class HeifImageHandler final : public QImageIOHandler {
  public:
    bool canRead() const override {
        // peek leaves the bytes in the device, so parse() still reads the file from its header on.
        if (!device() || !looksLikeHeif(device()->peek(12))) return false;
        setFormat("heic");
        return true;
    }

    bool read(QImage* out) override {
        if (!parse()) return false;
        const bool alpha = HEIF(heif_image_handle_has_alpha_channel)(_handle.get());
        heif_image* raw = nullptr;
        const heif_error decoded = HEIF(heif_decode_image)(
            _handle.get(), &raw, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
        // Takes ownership before the error check, so the picture is released on every way out.
        std::unique_ptr<heif_image, ImageFree> picture(raw);
        if (decoded.code != heif_error_Ok || !picture) return false;
        // The size comes from the decoded picture, not from the handle, because it bounds the copy
        // loop below.
        const int w = HEIF(heif_image_get_width)(picture.get(), heif_channel_interleaved);
        const int h = HEIF(heif_image_get_height)(picture.get(), heif_channel_interleaved);
        int stride = 0;
        const uint8_t* plane =
            HEIF(heif_image_get_plane_readonly)(picture.get(), heif_channel_interleaved, &stride);
        if (!plane || w <= 0 || h <= 0) return false;
        QImage image;
        // Honours the reader's allocation limit, as Qt's own handlers do.
        if (!QImageIOHandler::allocateImage(QSize(w, h),
                                            alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, &image))
            return false;
        // Lines in both buffers may be padded, each in its own way, so only the pixels are copied:
        // an RGB picture 5 px wide has 15 bytes per row while QImage's line takes 16. The source
        // advances by libheif's stride, the target by scanLine.
        const qsizetype row = qMin<qsizetype>(image.bytesPerLine(), qsizetype(w) * (alpha ? 4 : 3));
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), plane + qsizetype(y) * stride, size_t(row));
        *out = std::move(image);
        return true;
    }

    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override {
        // Answers without decoding, so a reader can learn the size before it chooses a scaled one.
        if (option != Size || !parse()) return {};
        // libheif applies the file's rotation and mirror when decoding: this is the size read() gives.
        return QSize(HEIF(heif_image_handle_get_width)(_handle.get()),
                     HEIF(heif_image_handle_get_height)(_handle.get()));
    }

  private:
    // The whole file, then its primary picture; once.
    bool parse() const {
        // Later calls repeat the first outcome, failure included: readAll has used up the device,
        // so a second attempt would find no data.
        if (_parsed) return bool(_handle);
        _parsed = true;
        if (!device()) return false;
        _bytes = device()->readAll();
        // The header is checked first, so a file of another kind does not open the library;
        // available() must hold before the first HEIF call below.
        if (!looksLikeHeif(_bytes) || !libheif().available()) return false;
        _context.reset(HEIF(heif_context_alloc)());
        if (!_context) return false;
        // The context keeps pointing into _bytes, which must therefore not change or go away while
        // the context lives.
        if (HEIF(heif_context_read_from_memory_without_copy)(_context.get(), _bytes.constData(),
                                                             size_t(_bytes.size()), nullptr)
                .code != heif_error_Ok)
            return false;
        heif_image_handle* handle = nullptr;
        if (HEIF(heif_context_get_primary_image_handle)(_context.get(), &handle).code != heif_error_Ok)
            return false;
        _handle.reset(handle);
        return true;
    }

    mutable bool _parsed = false;
    mutable QByteArray _bytes;  // libheif reads it in place
    // Members are destroyed in reverse order, so the handle goes first, then the context, then the
    // bytes it reads; keep this order of declaration.
    mutable std::unique_ptr<heif_context, ContextFree> _context;
    mutable std::unique_ptr<heif_image_handle, HandleFree> _handle;
};

}  // namespace

class HeifImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heif_images.json")

  public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        // A format given by name is accepted without looking at the device, which may be null
        // here; the content is examined only when no name is given.
        if (format == "heic" || format == "heif") return CanRead;
        if (!format.isEmpty() || !device || !device->isReadable()) return {};
        return looksLikeHeif(device->peek(12)) ? Capabilities(CanRead) : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new HeifImageHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("heic") : format);
        return handler;
    }
};

}  // namespace tovik::assistant_kit

#undef HEIF

#include "heif_images.moc"

namespace tovik::assistant_kit {

void installHeifImageFormat() {
    // The local static runs its initialiser once, even when several threads arrive together.
    static const bool installed = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_HeifImagePlugin());
        return true;
    }();
    (void)installed;
}

}  // namespace tovik::assistant_kit
