/*
 * Shows a sign-in link in a web view inside a modal frame and gives back the "myapp:" callback
 * that ends it. Three ways lead to finish: a navigation caught by policyCancels, the repeated
 * reading of the callback page by poll, and the single reading in closeByUser. The first to arrive
 * sets _finished and pops the route, which wakes the waiting show. mergeLinkDialogOpener puts the
 * agent's browser before this dialog and lets one sign-in run at a time.
 */
#include "features/rovivod_ai/widgets/merge_link_dialog.h"
#include "features/rovivod_ai/rovivod_ai_registration.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "core/errors/exceptions.h"
#include "core/theme/theme_scope.h"
#include "core/user/user_provider.h"
#include "features/auth/data/services/oauth_browser.h"
#include "platform/async/completer.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/browser/connector_browser_auth.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <qcoro/qcorotimer.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <map>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

// Every navigation passes the dialog's policy; pop-ups load in the same view.
class MergeLinkPage final : public QWebEnginePage {
  public:
    MergeLinkPage(QWebEngineProfile* profile, MergeLinkDialog* dialog)
        : QWebEnginePage(profile, dialog), _dialog(dialog) {}

  protected:
    // Returning false drops the navigation, so a "myapp:" address ends the dialog instead of being
    // loaded.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return !(_dialog && _dialog->policyCancels(url));
    }
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

  private:
    QPointer<MergeLinkDialog> _dialog;
};

QWebEngineProfile* MergeLinkDialog::profile() {
    // One profile per account: a provider's sign-in that one account's pages keep (its cookies,
    // its storage) never signs the next account on this computer in, and is there again when the
    // first comes back. Its own storage too: sign-ins never share cookies with the previews or an
    // agent's browser.
    static std::map<QString, QPointer<QWebEngineProfile>> profiles;
    const auto& user = core::UserProvider::currentUser();
    // Without a login the uid stays empty, and sign-ins made then share the "signed-out" profile.
    const QString uid = core::UserProvider::isLoggedIn() && user ? user->uid() : QString();
    // The first 32 of the 64 hex digits give a folder name of fixed length that is valid whatever
    // characters the uid holds.
    const QString key =
        uid.isEmpty()
            ? u"signed-out"_s
            : QString::fromLatin1(
                  QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    // A reference into the map, so the assignment below fills the entry; later calls with the same
    // key get the same profile.
    QPointer<QWebEngineProfile>& shared = profiles[key];
    if (!shared) {
        // Made without a parent, so it outlives the dialogs whose pages use it.
        shared = new QWebEngineProfile(u"connector-sign-in-"_s + key);
        const QString root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!root.isEmpty()) {
            // The one profile that all accounts shared before holds whoever signed in last.
            QDir(root + u"/connector-sign-in"_s).removeRecursively();
            const QString folder = root + u"/connector-sign-ins/"_s + key;
            // The folder must exist before its permissions can be narrowed to the owner, which is
            // done for it and for the folder above it.
            QDir().mkpath(folder);
            for (const QString& f : {root + u"/connector-sign-ins"_s, folder})
                QFile::setPermissions(
                    f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // Both paths are set before the profile is handed out, so no page of the dialog starts
            // on another folder.
            shared->setPersistentStoragePath(folder);
            shared->setCachePath(folder + u"/cache"_s);
        }
    }
    return shared;
}

QString MergeLinkDialog::callbackHost() {
    // Lower case, because the load handler compares it with a lowered host.
    return qEnvironmentVariable("TOVIK_MERGE_CALLBACK_HOST").trimmed().toLower();
}

MergeLinkDialog::MergeLinkDialog(QString url, QWidget* parent) : QWidget(parent) {
    setObjectName(u"mergeLinkDialog"_s);
    const auto scheme = core::ThemeScope::refOf(parent)->scheme;
    auto* column = ui::vbox(this, 8, QMargins(16, 8, 16, 28));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    QPointer<MergeLinkDialog> self(this);
    auto* close =
        ui::TovikAppButton::icon(ui::TovikIcon::material(0xe5cd).withSize(22).withColor(scheme.onSurface),
                                 [self] {
                                     if (self) self->closeByUser();
                                 },
                                 {});
    close->setToolTip(u"Close"_s);
    close->setObjectName(u"mergeLinkClose"_s);
    top->addWidget(close);
    column->addLayout(top);
    _view = new QWebEngineView(this);
    auto* page = new MergeLinkPage(profile(), this);
    // Lets a page open its sign-in window from script without a click; createWindow then keeps it
    // in this page.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    _view->setPage(page);
    column->addWidget(_view, 1);
    // The view's address gets the same check again when a load starts; finish ignores a callback
    // that was already taken.
    connect(page, &QWebEnginePage::loadStarted, this, [self] {
        if (self) self->policyCancels(self->_view->url());
    });
    connect(page, &QWebEnginePage::loadFinished, this, [self](bool) {
        if (!self) return;
        const QUrl at = self->_view->url();
        const QString host = callbackHost();
        // The path must match exactly: "/oauth/callback/" starts no reading. The task of poll is
        // not awaited here, so poll has to check for itself that the dialog is still there.
        if (at.path() == u"/oauth/callback"_s && (host.isEmpty() || at.host().toLower() == host))
            self->poll();
    });
    // A page that closes itself is read first: only its own words count as a finished sign-in.
    connect(page, &QWebEnginePage::windowCloseRequested, this, [self] {
        if (self) self->closeByUser();
    });
    // Loaded last, when the page and its handlers are in place and no early signal can be missed.
    _view->setUrl(QUrl(url));
}

MergeLinkDialog::~MergeLinkDialog() = default;

bool MergeLinkDialog::policyCancels(const QUrl& url) {
    const QString text = url.toString();
    if (!text.startsWith(u"myapp:"_s, Qt::CaseInsensitive)) return false;
    finish(text);
    return true;
}

void MergeLinkDialog::finish(std::optional<QString> callback) {
    // A navigation, a poll and a close can overlap; only the first pops the route, and later
    // results are dropped.
    if (_finished) return;
    _finished = true;
    std::optional<std::any> value;
    // Stored as a QString because show takes the value out by that type; a close without callback
    // pops with no value.
    if (callback) value = std::any(*callback);
    ui::popRoute(this, value);
}

QCoro::Task<std::optional<QString>> MergeLinkDialog::readPage() {
    // Turns the script's callback into something to await. The answer is shared, so it stays valid
    // for the callback even if this coroutine's frame is gone.
    auto answer = std::make_shared<Completer<QString>>();
    QPointer<MergeLinkDialog> self(this);
    _view->page()->runJavaScript(
        u"document.body ? document.body.innerText : ''"_s, [answer](const QVariant& v) {
            // A result that is no string completes with empty text, so the waiting reader still
            // goes on.
            answer->complete(v.typeId() == QMetaType::QString ? v.toString() : QString());
        });
    const QString text = co_await answer->future();
    co_return mergeAuthCallbackFromPageText(text);
}

QCoro::Task<void> MergeLinkDialog::poll() {
    QPointer<MergeLinkDialog> self(this);
    // Each call makes the older ones stale: if a second load raises the number from 1 to 2, the
    // first loop sees that 2 is not its 1 and stops at its next check.
    const int generation = ++_pollGeneration;
    // The final text may appear after the load has finished, so the page is read up to 20 times
    // with 300 ms between, about 6 seconds of waiting. After that the dialog stays open.
    for (int i = 0; i < 20; ++i) {
        if (!self || self->_finished || self->_pollGeneration != generation) co_return;
        auto reading = self->readPage();
        const std::optional<QString> callback = co_await reading;
        // Checked again because the dialog may have gone, finished or started a newer poll during
        // the reading; from here on it is reached only through `self`.
        if (!self || self->_finished || self->_pollGeneration != generation) co_return;
        if (callback) {
            self->finish(*callback);
            co_return;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    }
}

QCoro::Task<void> MergeLinkDialog::closeByUser() {
    QPointer<MergeLinkDialog> self(this);
    if (_finished) co_return;
    auto reading = readPage();
    const std::optional<QString> callback = co_await reading;
    // A navigation or poll may have finished the dialog while the page was read. Otherwise it
    // closes now, with the callback found or with none.
    if (!self || self->_finished) co_return;
    self->finish(callback);
}

namespace {

// Its size is fixed from the window's; the route places it by its hint.
class LinkFrame : public QWidget {
  public:
    using QWidget::QWidget;
    // setFixedSize in show also sets the minimum size, so this hint is exactly the chosen size.
    QSize sizeHint() const override { return minimumSize(); }
    bool hasHeightForWidth() const override { return false; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QPainterPath path;
        path.addRoundedRect(rect(), 28, 28);
        p.fillPath(path, core::ThemeScope::refOf(this)->scheme.surface);
    }
};

}  // namespace

QCoro::Task<std::optional<QString>> MergeLinkDialog::show(QWidget* context, QString url) {
    QWidget* host = context ? context->window() : nullptr;
    if (!host) co_return std::nullopt;
    auto* frame = new LinkFrame;
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new MergeLinkDialog(std::move(url), frame));
    // A window of 1000 by 700 gives a frame of 952 by 620; one 300 wide would give 252 and is
    // raised to 280. Large windows stop at 960 by 720.
    const int w = std::clamp(host->width() - 48, 280, 960);
    const int h = std::clamp(host->height() - 80, 280, 720);
    frame->setFixedSize(w, h);
    ui::ModalRoute::Options o;
    // Leaving by the barrier would skip the page reading that closeByUser does.
    o.barrierDismissible = false;
    o.sideInset = 24;
    o.verticalInset = 24;
    ui::ModalRoute* route = ui::ModalRoute::push(context, frame, o);
    if (!route) co_return std::nullopt;
    auto completion = route->completion();
    const std::optional<std::any> closed = co_await *completion;
    co_return ui::routeValue<QString>(closed);
}

ConnectorLinkOpener mergeLinkDialogOpener(std::function<QWidget*()> context) {
    // Shared by all copies of the returned function, so a sign-in started through one copy also
    // blocks the others.
    auto open = std::make_shared<bool>(false);
    // The captures live in the function object, not in the coroutine's frame: the caller has to
    // keep that object until the task ends.
    return [context, open](QString url, QString connectorId) -> QCoro::Task<QString> {
        // A second call during a running sign-in ends as a cancel and leaves the flag to the
        // first.
        if (*open) throwSignInCanceled();
        *open = true;
        // Outside the agent's browser: Slack in the system's browser, the others in the link dialog.
        auto external = [context, connectorId](QString link) -> QCoro::Task<QString> {
            std::optional<QString> callback;
            if (usesDefaultBrowser(connectorId)) {
                auto waiting = auth::launchAndWaitForScheme(QUrl(link), u"myapp"_s);
                const QUrl back = co_await waiting;
                callback = back.toString();
            } else if (QWidget* at = context ? context() : nullptr) {
                auto showing = MergeLinkDialog::show(at, link);
                callback = co_await showing;
            }
            if (!callback || !callback->startsWith(u"myapp:"_s, Qt::CaseInsensitive)) throwSignInCanceled();
            co_return *callback;
        };
        QString callback;
        std::exception_ptr failure;
        try {
            // The agent's browser panel first; it hands over to `external` when it cannot run the sign-in.
            std::shared_ptr<BrowserSessionManager> manager = locator().isRegistered<BrowserSessionManager>()
                                                                 ? locator().get<BrowserSessionManager>()
                                                                 : nullptr;
            auto signingIn = connectorSignIn(manager, url, external);
            callback = co_await signingIn;
        } catch (...) {
            // Kept instead of thrown on, so that the flag is cleared on both ways out; otherwise
            // each later call would end as canceled.
            failure = std::current_exception();
        }
        *open = false;
        if (failure) std::rethrow_exception(failure);
        // `external` checks only its own result; this also covers a callback from the agent's
        // browser.
        if (!callback.startsWith(u"myapp:"_s, Qt::CaseInsensitive)) throwSignInCanceled();
        co_return callback;
    };
}

void installMergeLinkDialog() {
    // Must run before mergeLinkOpener looks for the maker; a sign-in that finds it empty ends as
    // canceled.
    mergeLinkOpenerMaker() = &mergeLinkDialogOpener;
}

}  // namespace tovik::rovivod_ai
