/*
 * Saves bytes to disk by two routes: through the save dialog, where the person picks the place, or
 * straight into the Downloads folder for PDFs. Both downloads accept only status 200 with a
 * non-empty body and raise otherwise, before a dialog opens or a folder is asked for. The name
 * helpers run in between, and their order counts: sanitizeBaseName compares against an ending that
 * normalizeExtension has already cleaned.
 */
#include "core/services/file_download_service.h"

#include "core/errors/exceptions.h"
#include "core/storage/new_file_writer.h"
#include "platform/text/trim.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>


namespace tovik::core {

FileDownloadService::FileDownloadService(std::shared_ptr<IDownloadClient> client,
                                         std::shared_ptr<SaveFileDialog> dialog,
                                         std::function<QString()> downloadsFolder)
    : _client(std::move(client)),
      _dialog(std::move(dialog)),
      _downloadsFolder(downloadsFolder ? std::move(downloadsFolder)
                                       : &FileDownloadService::defaultDownloadsFolder) {}

QString FileDownloadService::defaultDownloadsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Only lower-case ASCII passes, so callers lower the text first. The nine letters of "verylongx"
// are one too many.
bool isSafeFileExtension(const QString& suffix) {
    if (suffix.isEmpty() || suffix.size() > 8) return false;
    for (QChar c : suffix)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

// Trimming and lowering come before the dot and the aliases, so ".PDF" gives "pdf" and "Word"
// gives "docx". Only one leading dot goes; the inner dot of "tar.gz" fails the character check and
// yields "bin".
QString FileDownloadService::normalizeExtension(const QString& suffix) {
    QString s = text::trim(suffix).toLower();
    if (s.startsWith(QLatin1Char('.'))) s.remove(0, 1);
    if (s == QLatin1String("word") || s == QLatin1String("docx")) return QStringLiteral("docx");
    if (s == QLatin1String("text") || s == QLatin1String("txt")) return QStringLiteral("txt");
    if (!isSafeFileExtension(s)) return QStringLiteral("bin");
    return s;
}

// `suffix` must already be lower case and without a dot, because it is matched against the lowered
// name. "a/b:c.docx" with "docx" loses its ending and becomes "a_b_c".
QString FileDownloadService::sanitizeBaseName(const QString& name, const QString& suffix) {
    QString base = text::trim(name);
    const QString ending = QLatin1Char('.') + suffix;
    if (base.toLower().endsWith(ending)) base.chop(ending.size());
    for (QChar& c : base)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    base = text::trim(base);
    // A blank name, or one that was just the ending, such as ".pdf", has nothing left here and
    // gets the current time in milliseconds instead.
    if (base.isEmpty())
        base = QStringLiteral("document_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    return base;
}

namespace {

// Letters and digits of ASCII, "_" and spaces stay (spaces become "_"); each run of anything
// else becomes one "_".
QString keepSafeCharacters(const QString& name) {
    QString out;
    bool inRun = false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // A space counts as kept and so ends a run: "a & b" first becomes "a _ b" and, once the
        // spaces are replaced, "a___b".
        const bool kept = (u < 128 && (QChar::isLetterOrNumber(u))) || u == u'_' || c.isSpace();
        if (kept) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += QLatin1Char('_');
            inRun = true;
        }
    }
    // Replaced before the trim, so outer spaces survive as underscores: " x " gives "_x_".
    out.replace(QLatin1Char(' '), QLatin1Char('_'));
    return out.trimmed();
}

}  // namespace

QString FileDownloadService::sanitizeFileName(const QString& name) {
    QString base = name;
    if (base.toLower().endsWith(QLatin1String(".pdf"))) base.chop(4);
    return keepSafeCharacters(base) + QStringLiteral(".pdf");
}

QString FileDownloadService::sanitizeFileStem(const QString& name) {
    QString base = name;
    const qsizetype dot = base.lastIndexOf(u'.');
    // A dot at index 0 does not start an extension, so ".hidden" keeps its word and becomes
    // "_hidden".
    if (dot > 0 && isSafeFileExtension(base.mid(dot + 1).toLower())) base.truncate(dot);
    return keepSafeCharacters(base);
}

// Only looks and reserves nothing, so the answer holds just for the moment of the check. The
// number goes before the last extension: "a.b.pdf" becomes "a.b (1).pdf".
QString FileDownloadService::uniquePath(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    if (!QFileInfo::exists(candidate)) return candidate;
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int i = 1;; ++i) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(i).arg(ext));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

std::optional<QString> FileDownloadService::writeNewFile(const QString& folder, const QString& fileName,
                                                        const QByteArray& bytes) {
    // The qualifier is needed: a bare writeNewFile would find this member first and call itself
    // without end.
    return core::writeNewFile(folder, fileName, bytes);
}

QCoro::Task<std::optional<QString>> FileDownloadService::downloadAndSave(QString suffix, QString fileName,
                                                                         QString url) {
    auto fetching = _client->getRaw(url, false);
    const ApiDownload download = co_await fetching;
    if (download.statusCode != 200 || download.bytes.isEmpty())
        throw ServerException(QStringLiteral("Download failed with status %1").arg(download.statusCode),
                              download.statusCode);
    auto saving = saveBytes(download.bytes, suffix, fileName);
    // None here means the dialog was cancelled, since an empty body has already raised above.
    const std::optional<QString> path = co_await saving;
    co_return path;
}

QCoro::Task<std::optional<QString>> FileDownloadService::saveBytes(QByteArray bytes, QString suffix,
                                                                   QString fileName) {
    // No dialog opens for empty bytes; the caller gets the same answer as for a cancel.
    if (bytes.isEmpty()) co_return std::nullopt;
    const QString ext = normalizeExtension(suffix);
    const QString name = sanitizeBaseName(fileName, ext);
    auto saving = _dialog->save(QStringLiteral("Save File"), name + QLatin1Char('.') + ext, ext, bytes);
    const std::optional<QString> path = co_await saving;
    co_return path;
}

QCoro::Task<QString> FileDownloadService::savePdf(QString fileName, QString url) {
    auto fetching = _client->getRaw(url, false);
    const ApiDownload download = co_await fetching;
    if (download.statusCode != 200 || download.bytes.isEmpty())
        throw ServerException(QStringLiteral("Download failed."), download.statusCode);
    // The returned path can differ from the asked name, since a taken name moves on to the next
    // number.
    const std::optional<QString> path = writeNewFile(_downloadsFolder(), sanitizeFileName(fileName), download.bytes);
    if (!path) throw std::runtime_error("the downloaded file could not be written");
    co_return *path;
}

}  // namespace tovik::core
