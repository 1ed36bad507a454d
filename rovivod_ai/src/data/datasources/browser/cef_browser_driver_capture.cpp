// The driver's captures: the visible page as an image for the agent service, and the page saved as
// PDF (the browser's own print first, so text stays text; frames when printing fails), PNG (one
// viewport or the whole page stitched), HTML or visible text.
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"

#include "rovivod_ai/src/data/datasources/browser/cef_js_files_scripts.h"
#include "rovivod_ai/src/data/encoders/browser_raster.h"

#include "core/storage/new_file_writer.h"
#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/bridge/page_bridge_scripts.h"
#include "kiv_webview/src/cef_runtime_manager.h"

#include "platform/async/error_text.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace tovik::rovivod_ai {

namespace raster = browser_raster;

namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// that must tell the two from an empty value look at the map themselves.
QString captureText(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? json::toQString(it->get_ref<const std::string&>()) : QString();
}

qint64 captureWhole(const Json& map, const char* key, qint64 fallback) {
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? qint64(it->get<double>()) : fallback;
}

// Takes what follows the first comma, so "data:image/png;base64,AAAA" gives "AAAA". Bare base64
// has no such prefix and is only trimmed, which lets callers pass either form.
QString stripDataUrlPrefix(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("data:")) && t.contains(u',')) return t.mid(t.indexOf(u',') + 1);
    return t;
}

// Decodes strictly: one invalid character makes the whole result empty instead of yielding damaged
// image bytes. A data URL with nothing after the comma also counts as no image.
std::optional<QByteArray> decodeDataUrlBytes(const QString& text) {
    const QString t = stripDataUrlPrefix(text).trimmed();
    if (t.isEmpty()) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return QByteArray(*decoded);
}

// Tells a painted frame from a blank one. Tiny images are refused outright; a shot without raw
// pixels passes on its size alone, because the transparency test below has nothing to read.
bool shotHasContent(const BrowserViewportShot& f) {
    if (f.pngBytes.size() < 400 || f.width < 32 || f.height < 32) return false;
    if (!f.rgbaBytes || f.rgbaBytes->size() < 16) return true;
    const qsizetype bytes = f.rgbaBytes->size();
    // Samples pixels instead of reading them all. The step is a count of pixels: 1280x720 has
    // 921600, a eightieth is 11520, held down to 4096, which gives 225 samples. The lower bound of
    // 1 keeps the loop moving on very small buffers.
    const qsizetype step = std::clamp<qsizetype>((bytes / 4) / 80, 1, 4096);
    qsizetype samples = 0, opaque = 0;
    // The loop bound makes sure the fourth byte of the pixel, its alpha, still lies inside the
    // buffer when the length is no multiple of four.
    for (qsizetype at = 0; at + 3 < bytes; at += 4 * step) {
        ++samples;
        if (uchar(f.rgbaBytes->at(at + 3)) > 12) ++opaque;
    }
    // At least a fifth of the samples must be more than faintly opaque: 45 of 225 pass, 44 do not.
    // Colour plays no part, so a plain white page counts as content.
    return samples > 0 && opaque * 5 >= samples;
}

// PDF pages are built from raw pixels or a JPEG. A shot that carries only PNG bytes, as
// captureNativeShot returns it, does not qualify until it has been decoded.
bool canEncodePdf(const BrowserViewportShot& f) {
    return (f.rgbaBytes && !f.rgbaBytes->isEmpty()) || (f.jpegBytes && !f.jpegBytes->isEmpty());
}

// Whole or not at all: a disk that takes only part of the bytes fails the save and leaves no cut
// file (a buffered save file missed a short write in its last flush for files under its buffer).
qint64 writeWhole(const QString& path, const QByteArray& bytes) {
    // The target folder may not exist yet, for instance when the caller names a new subfolder, and
    // the write needs it in place.
    QDir().mkpath(QFileInfo(path).path());
    QString error;
    if (!core::writeFileAtomically(path, bytes, &error))
        throw BrowserStateError(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + error);
    // The size is read back from the finished file, so the saved record reports what is on disk.
    return QFileInfo(path).size();
}

// A free name beside what exists: "page.pdf", else "page (1).pdf", ...
QString freeName(const QString& path) {
    return browser_downloads::freePath(QFileInfo(path).path(), QFileInfo(path).fileName());
}

}  // namespace

// ---- Frames

QCoro::Task<std::optional<BrowserViewportShot>> CefBrowserDriver::captureViewportWithRetry(QString tabId,
                                                                                           int attempts) {
    // Answers nothing at once when the tab cannot be captured through its viewport. Waiting for
    // that to change is left to the caller, as captureScreenshotShot does.
    if (!_sessions->canCaptureViewportForTab(tabId)) co_return std::nullopt;
    // The tab is looked up just for its sleep. The search covers the active agent's tabs, so for a
    // tab of another agent this is null and the retries below follow each other without a pause.
    const Tab tab = [&]() -> Tab {
        for (const auto& t : _sessions->tabsForAgent(_sessions->activeAgentId()))
            if (t->tabId() == tabId) return t;
        return nullptr;
    }();
    // An attempt count of zero or less still gives one try.
    for (int i = 0; i < std::max(1, attempts); ++i) {
        auto capturing = _sessions->captureViewportFrame(tabId);
        const auto frame = co_await capturing;
        // Raw pixels are required besides the PNG, since stitching and the blank test work on
        // them. A frame without them counts as a failed attempt.
        if (frame && !frame->pngBytes.isEmpty() && frame->width > 0 && frame->rgbaBytes && !frame->rgbaBytes->isEmpty())
            co_return frame;
        // No pause follows the last attempt, so two attempts cost at most one wait of 80 ms.
        if (i + 1 < attempts && tab) {
            auto pausing = tab->sleep(std::chrono::milliseconds(80));
            co_await pausing;
        }
    }
    co_return std::nullopt;
}

// Asks the browser runtime for the tab's image. The resulting shot holds PNG bytes and a size but
// no raw pixels and no JPEG, so users who need pixels must decode it first.
QCoro::Task<std::optional<BrowserViewportShot>> CefBrowserDriver::captureNativeShot(Tab tab) {
    const auto& runtime = _sessions->runtime();
    const auto browserId = tab->browserId();
    if (!runtime || !browserId) co_return std::nullopt;
    auto capturing = runtime->captureNativeFramebufferBase64(*browserId);
    const std::optional<QString> text = co_await capturing;
    if (!text || text->isEmpty()) co_return std::nullopt;
    const auto bytes = QByteArray::fromBase64Encoding(stripDataUrlPrefix(*text).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // No capture is an ordinary empty answer that lets the caller try another way; broken base64
    // is an error and ends the caller's chain of fallbacks.
    if (!bytes) throw BrowserStateError(QStringLiteral("The native capture is not valid base64."));
    if ((*bytes).isEmpty()) co_return std::nullopt;
    BrowserViewportShot shot;
    shot.pngBytes = *bytes;
    // The image's own size: on a HiDPI screen it has more pixels than the page has CSS pixels.
    if (const auto size = raster::pngSize(shot.pngBytes)) {
        shot.width = size->width();
        shot.height = size->height();
    } else {
        // When the PNG header gives no size, the page's viewport stands in, and 1280x720 where the
        // page reports none. These are CSS pixels, so on a scaled screen they can differ from the
        // image's real size.
        auto reading = tab->evaluateJson(kiv_webview::pageInformationScript());
        const Json info = co_await reading;
        const auto vp = info.find("viewport");
        const bool has = vp != info.end() && vp->is_object();
        shot.width = has ? captureWhole(*vp, "width", 1280) : 1280;
        shot.height = has ? captureWhole(*vp, "height", 720) : 720;
    }
    co_return shot;
}

// The script only starts the snapshot; its outcome is collected by polling a status slot. Failure,
// timeout and exceptions all end as an empty answer, so callers can treat this as a last resort
// that does not throw from its scripts.
QCoro::Task<std::optional<BrowserViewportShot>> CefBrowserDriver::captureDomSnapshot(Tab tab, qint64 maxHeight) {
    try {
        auto starting = tab->evaluateJson(bridge_scripts::startDomSnapshotScript(maxHeight));
        co_await starting;
        const auto start = tab->now();
        // The limit is checked before each poll, not during one, so a slow script can run past
        // 2500 ms. With pauses of 120 ms there are at most 21 polls.
        while (tab->now() - start < std::chrono::milliseconds(2500)) {
            auto polling = tab->evaluateJson(bridge_scripts::domSnapshotPollScript());
            const Json slot = co_await polling;
            const QString status = captureText(slot, "status");
            if (status == u"error") co_return std::nullopt;
            if (status == u"ok") {
                const auto png = decodeDataUrlBytes(captureText(slot, "png"));
                const auto jpeg = decodeDataUrlBytes(captureText(slot, "jpeg"));
                // Both encodings must decode: the PNG serves image files and the JPEG is what
                // makes the shot usable for canEncodePdf, as it has no raw pixels.
                if (!png || !jpeg) co_return std::nullopt;
                BrowserViewportShot shot;
                shot.pngBytes = *png;
                shot.jpegBytes = *jpeg;
                shot.width = captureWhole(slot, "width", 1);
                shot.height = captureWhole(slot, "height", 1);
                co_return shot;
            }
            auto pausing = tab->sleep(std::chrono::milliseconds(120));
            co_await pausing;
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[CefBrowserDriver] DOM snapshot failed: ") +
                                  describeError(std::current_exception());
    }
    co_return std::nullopt;
}

// Tries three sources in order: the viewport frame, the native capture, then a DOM snapshot. Only
// the first is tested for blankness; the native shot is taken as it comes.
QCoro::Task<std::optional<BrowserViewportShot>> CefBrowserDriver::captureScreenshotShot(Tab tab) {
    auto preparing = tab->prepareOffscreenRender();
    co_await preparing;
    // The viewport source is used only when the tab belongs to the agent now active; tabs of other
    // agents go straight to the native capture.
    if (_sessions->activeAgentId() == _sessions->resolveTargetAgentId(tab->agentId(), QString())) {
        for (int round = 0; round < 12; ++round) {
            // Waits for the viewport to become capturable, up to 11 pauses of 80 ms, or 880 ms.
            // The last round skips the wait and falls to the capture, which makes its own check.
            if (!_sessions->canCaptureViewportForTab(tab->tabId()) && round < 11) {
                auto pausing = tab->sleep(std::chrono::milliseconds(80));
                co_await pausing;
                continue;
            }
            auto capturing = captureViewportWithRetry(tab->tabId(), 1);
            const auto frame = co_await capturing;
            if (frame && shotHasContent(*frame)) co_return frame;
            // One capture is enough to decide: a missing or blank frame moves on to the next
            // source instead of using up the remaining rounds.
            break;
        }
    }
    auto native = captureNativeShot(tab);
    if (auto frame = co_await native) co_return frame;
    auto snapshot = captureDomSnapshot(tab, 1600);
    co_return co_await snapshot;
}

// Returns the page as frames from top to bottom, one for the viewport or several for the full
// page. Frames from frameNow carry raw pixels ready for stitching; the final fallback may not.
QCoro::Task<QList<BrowserViewportShot>> CefBrowserDriver::capturePageFrames(Tab tab, bool fullPage) {
    auto preparing = tab->prepareOffscreenRender();
    co_await preparing;
    // One frame with raw pixels: the pane's, else the native capture decoded.
    const auto frameNow = [](CefBrowserDriver* self, Tab t) -> QCoro::Task<std::optional<BrowserViewportShot>> {
        // The lambda captures nothing and gets the driver and tab as parameters, so its coroutine
        // does not depend on the closure object staying alive.
        auto pane = self->captureViewportWithRetry(t->tabId(), 2);
        if (auto frame = co_await pane) co_return frame;
        auto native = self->captureNativeShot(t);
        const auto shot = co_await native;
        if (!shot) co_return std::nullopt;
        co_return raster::decodeToFrame(shot->pngBytes);
    };
    QList<BrowserViewportShot> frames;
    if (!fullPage) {
        auto taking = frameNow(this, tab);
        if (auto frame = co_await taking) frames.append(*frame);
    } else {
        qint64 previous = 0;
        std::exception_ptr error;
        try {
            auto measuring = tab->evaluateJson(bridge_scripts::scrollMetricsScript(0));
            const Json m = co_await measuring;
            // Remembers where the user had scrolled to, so the position can be restored once the
            // walk down the page is over.
            previous = captureWhole(m, "previous", 0);
            const qint64 scrollHeight = captureWhole(m, "scrollHeight", 0), innerHeight = captureWhole(m, "innerHeight", 0);
            qint64 y = 0, overlap = 0;
            // Twelve frames are the ceiling, so a taller page is saved down to about twelve
            // viewports. If a frame fails midway, those already taken are kept.
            for (int round = 0; round < 12; ++round) {
                auto pausing = tab->sleep(std::chrono::milliseconds(140));
                co_await pausing;
                auto taking = frameNow(this, tab);
                std::optional<BrowserViewportShot> frame = co_await taking;
                if (!frame) break;
                // The last viewport stops short of a full step: its rows the frame before already
                // shows are cut, so the stitched page repeats nothing.
                if (overlap > 0 && frame->rgbaBytes && innerHeight > 0) {
                    // Overlap is in CSS pixels and is scaled to image rows. With a viewport of
                    // 720, a page of 1800 and frames 1440 rows high, the third scroll stops at
                    // 1080 instead of 1440: overlap 360, so 720 rows go and the total is 3600. At
                    // least one row is kept.
                    const qint64 rows = std::min(frame->height - 1, overlap * frame->height / innerHeight);
                    // Four bytes make a pixel. Only the raw pixels and the height are cut; the
                    // frame's pngBytes still show the whole viewport.
                    frame->rgbaBytes = frame->rgbaBytes->mid(rows * frame->width * 4);
                    frame->height -= rows;
                }
                frames.append(*frame);
                // Stops within 8 pixels of the bottom, which avoids an extra frame for a sliver.
                // An unknown page height does not stop the walk here; the check for scrolling that
                // no longer advances does.
                if (innerHeight < 1 || (scrollHeight > 0 && y + innerHeight >= scrollHeight - 8)) break;
                auto scrolling = tab->evaluateJson(bridge_scripts::scrollMetricsScript(y + innerHeight));
                const Json next = co_await scrolling;
                // A reply without a position falls back to the present one, which then reads as no
                // progress and ends the loop.
                const qint64 newY = captureWhole(next, "y", y);
                if (newY <= y) break;
                overlap = std::max<qint64>(0, y + innerHeight - newY);
                y = newY;
            }
        } catch (...) {
            // The error is held back because co_await is not allowed inside a catch block, and the
            // scroll position must be restored first. It is thrown again after that.
            error = std::current_exception();
        }
        try {
            auto restoring = tab->evaluateJson(bridge_scripts::scrollMetricsScript(previous));
            co_await restoring;
        } catch (...) {
            // A failed restore is only logged, so it neither discards good frames nor hides an
            // earlier capture error.
            qDebug().noquote() << QStringLiteral("[CefBrowserDriver] scroll restore failed: ") +
                                      describeError(std::current_exception());
        }
        if (error) std::rethrow_exception(error);
    }
    // Reached when not even one frame with raw pixels was obtained. The shot added here can be PNG
    // only, which is why savePageIn filters frames before building a PDF.
    if (frames.isEmpty()) {
        auto shooting = captureScreenshotShot(tab);
        if (auto frame = co_await shooting) frames.append(*frame);
    }
    co_return frames;
}

// ---- Screenshot

QCoro::Task<BrowserScreenshotResult> CefBrowserDriver::screenshot(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Capturing screenshot"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserScreenshotResult result;
    try {
        requireLive(tab);
        // No captures: the bounded task may outlive this frame.
        const auto work = [](CefBrowserDriver* self, Tab t) -> QCoro::Task<BrowserScreenshotResult> {
            auto shooting = self->captureScreenshotShot(t);
            const auto frame = co_await shooting;
            if (!frame) throw BrowserStateError(QStringLiteral("In-app browser screenshot capture is unavailable."));
            auto reading = t->evaluateJson(kiv_webview::pageInformationScript());
            const Json info = co_await reading;
            // The image is encoded for transport and sent as base64 with its MIME type, while
            // width and height are those of the captured frame.
            const raster::EncodedScreenshot encoded = raster::encodeScreenshotForTransport(*frame);
            const QString url = captureText(info, "url"), title = captureText(info, "title");
            // Address and title come from the live page when it reports strings, otherwise from
            // what the tab last knew.
            co_return BrowserScreenshotResult{info.contains("url") && info["url"].is_string() ? url : t->url(),
                                              info.contains("title") && info["title"].is_string() ? title : t->title(),
                                              frame->width,
                                              frame->height,
                                              encoded.mimeType,
                                              QString::fromLatin1(encoded.bytes.toBase64())};
        };
        // The ten seconds cover the whole chain: render preparation, all capture sources, the page
        // information and the encoding.
        auto bounded = kiv_webview::withTimeout(systemTimerSource(), work(this, tab), std::chrono::milliseconds(10000));
        try {
            result = co_await bounded;
        } catch (const kiv_webview::TimeoutError&) {
            throw BrowserStateError(QStringLiteral("Screenshot timed out. The in-app browser has no painted frame."));
        }
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

// ---- Saving the page

QCoro::Task<BrowserSavePageResult> CefBrowserDriver::savePage(QString agentId, QString format, bool fullPage,
                                                              QString path) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Saving page as ") + format.toUpper(), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserSavePageResult result;
    try {
        auto saving = savePageIn(tab, format, fullPage, path);
        result = co_await saving;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<BrowserSavePageResult> CefBrowserDriver::savePageIn(Tab tab, QString format, bool fullPage, QString path) {
    requireLive(tab);
    // Trimming and lowering make " PDF " and "pdf" the same; all later comparisons rely on this
    // form.
    const QString f = format.trimmed().toLower();
    const QString folder = downloadsRoot();
    const QString given = path.trimmed();
    // A relative path stays under the downloads folder; ".." never climbs out of it.
    if (!given.isEmpty() && !QDir::isAbsolutePath(given) && given.split(u'/').contains(QStringLiteral("..")))
        throw BrowserStateError(QStringLiteral("Save path cannot contain parent traversal (\"..\")."));
    // The extension is used only for the generated name, such as "page_1700000000000.pdf"; a given
    // path keeps its own ending. "out/a.png" lands under the downloads folder, an absolute path
    // stays where it points, and a taken name gets a number.
    const auto target = [&](const QString& extension) {
        const QString chosen = given.isEmpty() ? QDir(folder).filePath(QStringLiteral("page_") +
                                                                        QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                                                        u'.' + extension)
                               : QDir::isAbsolutePath(given) ? QDir::cleanPath(given)
                                                             : QDir::cleanPath(QDir(folder).filePath(given));
        return freeName(chosen);
    };
    // Callers pass writeWhole's result as the size, so the file is written before this record is
    // built, and a failed write throws instead of answering.
    const auto answer = [&](const QString& file, const QString& fmt, qint64 size) {
        return BrowserSavePageResult{file, QFileInfo(file).fileName(), fmt, size, tab->url(), tab->title()};
    };

    // PDF and full-page PNG share the frame capture. A PNG of one viewport skips it and is handled
    // further down.
    if (f == u"pdf" || (f == u"png" && fullPage)) {
        if (f == u"pdf") {
            // The browser's own print keeps the text searchable; frames only when it fails.
            const auto& runtime = _sessions->runtime();
            if (runtime && tab->browserId()) {
                // The print does not take fullPage into account; that flag matters only for the
                // frame route. An empty answer falls through to the frames, while an exception
                // ends the save.
                auto printing = runtime->printToPdf(*tab->browserId());
                if (const auto pdf = co_await printing) {
                    const QString file = target(QStringLiteral("pdf"));
                    co_return answer(file, QStringLiteral("pdf"), writeWhole(file, *pdf));
                }
            }
        }
        auto capturing = capturePageFrames(tab, fullPage);
        const QList<BrowserViewportShot> frames = co_await capturing;
        QList<BrowserViewportShot> pdfFrames;
        for (const auto& frame : frames)
            if (canEncodePdf(frame)) pdfFrames.append(frame);
        if (f == u"pdf") {
            if (pdfFrames.isEmpty()) {
                // Last way to a PDF when no frame is usable. The snapshot brings a JPEG, and its
                // height limit grows from 1600 to 4000 for a full page.
                auto snapshot = captureDomSnapshot(tab, fullPage ? 4000 : 1600);
                if (const auto frame = co_await snapshot; frame && canEncodePdf(*frame)) pdfFrames.append(*frame);
            }
            if (pdfFrames.isEmpty())
                throw BrowserStateError(QStringLiteral("In-app browser could not capture the page for PDF export."));
            const QByteArray pdf = raster::encodePdf(pdfFrames);
            const QString file = target(QStringLiteral("pdf"));
            co_return answer(file, QStringLiteral("pdf"), writeWhole(file, pdf));
        }
        if (!frames.isEmpty()) {
            // Stitching needs at least two frames, all with raw pixels. Otherwise the first
            // frame's own PNG is saved, which is already complete for a single frame.
            bool allRaw = frames.size() >= 2;
            for (const auto& frame : frames) allRaw = allRaw && frame.rgbaBytes.has_value();
            QByteArray png = frames.first().pngBytes;
            if (allRaw) {
                // The image takes the narrowest width and the sum of the heights: frames of
                // 1280x720, 1280x720 and 1280x360 give 1280x1800.
                qint64 width = frames.first().width, height = 0;
                for (const auto& frame : frames) {
                    width = std::min(width, frame.width);
                    height += frame.height;
                }
                png = raster::encodePngFromRgba(raster::stitchRgbaVertical(frames), width, height);
            }
            const QString file = target(QStringLiteral("png"));
            co_return answer(file, QStringLiteral("png"), writeWhole(file, png));
        }
    }
    // Serves the viewport PNG, and also a full-page PNG for which no frame could be captured.
    if (f == u"png") {
        auto shooting = captureScreenshotShot(tab);
        const auto frame = co_await shooting;
        if (!frame) throw BrowserStateError(QStringLiteral("In-app browser screenshot capture is unavailable."));
        const QString file = target(QStringLiteral("png"));
        co_return answer(file, QStringLiteral("png"), writeWhole(file, frame->pngBytes));
    }
    // PDF and PNG have returned by now, so any format left besides HTML and text is refused here,
    // as is a tab without a live page to run the script in.
    if (!tab->hasLiveController() || (f != u"html" && f != u"text" && f != u"txt"))
        throw BrowserStateError(QStringLiteral("Format \"") + f + QStringLiteral("\" is not available in the in-app browser."));
    auto reading = tab->evaluateJson(f == u"html" ? bridge_scripts::pageHtmlScript()
                                                  : bridge_scripts::pageTextForSaveScript());
    const Json reply = co_await reading;
    // A page that answers neither content nor text failed: nothing is written.
    if (!(reply.contains("content") && reply["content"].is_string()) && !(reply.contains("text") && reply["text"].is_string())) {
        const QString e = captureText(reply, "error");
        throw BrowserStateError(QStringLiteral("The page could not be read") + (e.isEmpty() ? QString() : QStringLiteral(": ") + e));
    }
    const QString content = reply.contains("content") ? captureText(reply, "content") : captureText(reply, "text");
    // Both "text" and "txt" get the ending .txt for a generated name, while the record reports the
    // format as it was asked for, in lower case.
    const QString file = target(f == u"html" ? QStringLiteral("html") : QStringLiteral("txt"));
    co_return answer(file, f, writeWhole(file, content.toUtf8()));
}

}  // namespace tovik::rovivod_ai
