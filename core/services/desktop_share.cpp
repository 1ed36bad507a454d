#include "core/services/desktop_share.h"

#include "core/services/external_url.h"
#include "core/services/file_download_service.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <QCoroSignal>

#include <stdexcept>

namespace tovik::core {

namespace {

// Resolves once with the action the user chose, or null when the menu closed without one.
class MenuChoice : public QObject {
    Q_OBJECT
  public:
    explicit MenuChoice(QMenu* menu) {
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { resolve(a); });
        // triggered follows the hiding; give it one turn of the loop before deciding.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QMetaObject::invokeMethod(
                this, [this] { resolve(nullptr); }, Qt::QueuedConnection);
        });
    }
    void resolve(QAction* action) {
        if (_done) return;
        _done = true;
        Q_EMIT chosen(action);
    }
  Q_SIGNALS:
    void chosen(QAction* action);

  private:
    bool _done = false;
};

}  // namespace

QCoro::Task<QString> DesktopShareSheet::share(ShareContent content, std::optional<QRect> origin) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) co_return QStringLiteral("unavailable");
    auto* menu = new QMenu;
    QAction* copy = menu->addAction(QObject::tr("Copy"));
    QAction* mail = nullptr;
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        mail = menu->addAction(QObject::tr("E-mail"));
    QAction* save = content.files.isEmpty() ? nullptr : menu->addAction(QObject::tr("Save"));
    QPointer<QMenu> guard(menu);
    // Deleted once the choice is read, not on close: the coroutine resumes through a queued call
    // to the choice, which a menu deleted on close took with it, and the share never went on.
    const auto release = qScopeGuard([guard] {
        if (guard) guard->deleteLater();
    });
    auto choice = new MenuChoice(menu);
    choice->setParent(menu);
    const QPoint at = origin ? origin->bottomLeft() : QCursor::pos();
    menu->popup(at);
    QAction* picked = co_await qCoro(choice, &MenuChoice::chosen);
    if (guard) guard->hide();
    if (!picked) co_return QStringLiteral("dismissed");

    if (picked == copy) {
        QString text = content.text;
        for (const QString& f : content.files)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + f;
        QGuiApplication::clipboard()->setText(text);
        co_return QStringLiteral("success");
    }
    if (picked == mail) {
        QStringList args;
        if (!content.subject.isEmpty()) args << QStringLiteral("--subject") << content.subject;
        if (!content.text.isEmpty()) args << QStringLiteral("--body") << content.text;
        for (const QString& f : content.files) args << QStringLiteral("--attach") << f;
        co_return QProcess::startDetached(QStringLiteral("xdg-email"), args) ? QStringLiteral("success")
                                                                             : QStringLiteral("unavailable");
    }
    if (picked == save) {
        bool all = true;
        for (const QString& f : content.files) {
            QFile in(f);
            if (!in.open(QIODevice::ReadOnly)) {
                all = false;
                continue;
            }
            const QString suffix = QFileInfo(f).suffix();
            DesktopSaveFileDialog dialog;
            std::optional<QString> path;
            try {
                auto saving = dialog.save(QObject::tr("Save File"),
                                          QFileInfo(f).completeBaseName() + QLatin1Char('.') + suffix, suffix,
                                          in.readAll());
                path = co_await saving;
            } catch (const std::exception&) {
                all = false;  // not written: the share reports it unavailable
                continue;
            }
            if (!path) co_return QStringLiteral("dismissed");
        }
        co_return all ? QStringLiteral("success") : QStringLiteral("unavailable");
    }
    co_return QStringLiteral("dismissed");
}

bool DesktopUrlLauncher::openExternal(const QUrl& url) {
    return openExternalUrl(url);
}

QCoro::Task<std::optional<QString>> DesktopSaveFileDialog::save(QString title, QString suggestedName,
                                                                QString suffix, QByteArray bytes) {
    // The suffix becomes a filter and a default ending, the name a path: neither may carry more.
    if (!isSafeFileExtension(suffix)) suffix.clear();
    suggestedName = QFileInfo(suggestedName).fileName();
    // A Downloads folder that does not exist would open the dialog in the working directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString filter = suffix.isEmpty() ? QString() : QStringLiteral("*.%1").arg(suffix);
    auto* dialog = new QFileDialog(nullptr, title, folder + QLatin1Char('/') + suggestedName, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    QPointer<QFileDialog> guard(dialog);
    // Deleted once its answer is read, not on close: QCoro resumes through a queued call to the
    // dialog, which a delete-on-close dialog no longer received, and the save never ended.
    const auto release = qScopeGuard([guard] {
        if (guard) guard->deleteLater();
    });
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard || result != QDialog::Accepted || guard->selectedFiles().isEmpty()) co_return std::nullopt;
    const QString path = guard->selectedFiles().constFirst();
    QString why;
    if (!writeFileAtomically(path, bytes, &why))
        throw std::runtime_error(
            QStringLiteral("Could not save %1: %2").arg(QFileInfo(path).fileName(), why).toStdString());
    co_return std::optional<QString>(path);
}

}  // namespace tovik::core

#include "desktop_share.moc"
