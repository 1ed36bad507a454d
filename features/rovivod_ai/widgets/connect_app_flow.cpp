/*
 * Runs one connect attempt for an app. It takes the web address that came with the app or asks the
 * plugin service for one, hands it to the opener and judges the callback that comes back.
 * connectAppFlow only packs the inputs; connectApp does the work and turns failures other than a
 * cancel into words on the page.
 */
#include "features/rovivod_ai/widgets/connect_app_flow.h"

#include "core/errors/exceptions.h"
#include "platform/channels/method_channel.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace {

QString fallbackText(const QString& name) {
    return u"Could not connect "_s + name + u'.';
}

QString displayName(const AgentConnectApp& app) {
    const QString name = app.name.trimmed();
    return name.isEmpty() ? app.id.trimmed() : name;
}

// Only a web address the agent sent is opened; anything else is asked of the plugin service.
std::optional<QString> webAddress(const std::optional<QString>& raw) {
    const QString text = raw.value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A text such as "signin/start" parses as a bare path without a host and gives none; an ftp
    // address has a host but falls on its scheme.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s))
        return std::nullopt;
    return text;
}

}  // namespace

QString connectErrorText(const std::exception_ptr& error, const QString& name) {
    QString text;
    try {
        // A null error skips the throw, leaves the text empty and so ends in the fallback. The
        // handlers are tried in order, so a cache error keeps its fixed words.
        if (error) std::rethrow_exception(error);
    } catch (const core::CacheException&) {
        text = u"No cached response found"_s;
    } catch (const core::ApiException& e) {
        text = e.message();
    } catch (const core::Failure& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        // The prefix is 10 characters long: "Exception: no link" leaves " no link", and the trim
        // below makes it "no link".
        if (text.startsWith(u"Exception:"_s)) text = text.mid(10);
    } catch (...) {
    }
    text = text.trimmed();
    return text.isEmpty() || text == u"null"_s ? fallbackText(name) : text;
}

QCoro::Task<bool> finishConnectCallback(AgentConnectApp app, QString callback, ConnectAppPlugins plugins) {
    const QUrl url(callback);
    if (url.scheme().toLower() != u"myapp"_s) co_return false;
    // The status counts only for the host "merge"; a "myapp" callback with another host passes
    // without one.
    if (url.host().toLower() == u"merge"_s &&
        QUrlQuery(url).queryItemValue(u"status"_s, QUrl::FullyDecoded) != u"success"_s)
        co_return false;
    const QString id = app.id.trimmed();
    // With no id or no sync function there is nothing to ask, and the callback alone counts as
    // success.
    if (id.isEmpty() || !plugins.syncLinked) co_return true;
    auto syncing = plugins.syncLinked(id);
    const bool linked = co_await syncing;
    co_return linked;
}

namespace {

// A coroutine of its own, its inputs copied into its frame: the function object that starts it
// may be gone before it ends.
QCoro::Task<bool> connectApp(ConnectorLinkOpener open, ConnectAppPlugins plugins, QPointer<QWidget> page,
                             AgentConnectApp app) {
    const QString id = app.id.trimmed();
    if (id == u"bitbucket_server"_s ||
        app.name.trimmed().compare(u"Bitbucket Server"_s, Qt::CaseInsensitive) == 0)
        co_return false;
    std::exception_ptr failure;
    try {
        std::optional<QString> link = webAddress(app.connectUrl);
        // The plugin service is asked only when the app brought no usable address; its link goes
        // to the opener without passing webAddress.
        if (!link && !id.isEmpty() && plugins.link) {
            auto linking = plugins.link(id);
            link = co_await linking;
        }
        if (!link || !open) co_return false;
        auto signingIn = open(*link, id);
        const QString callback = co_await signingIn;
        auto finishing = finishConnectCallback(app, callback, plugins);
        const bool connected = co_await finishing;
        co_return connected;
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before any text is made, so that a canceled sign-in shows no error.
    if (isSignInCanceled(failure)) co_return false;
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformException& e) {
        text = e.message.trimmed().isEmpty() ? fallbackText(displayName(app)) : e.message;
    } catch (...) {
        text = connectErrorText(failure, displayName(app));
    }
    // A sign-in that outlived its page says nothing.
    if (page) ui::TovikSnackBar::showError(page, text);
    co_return false;
}

}  // namespace

std::function<QCoro::Task<bool>(AgentConnectApp)> connectAppFlow(ConnectorLinkOpener open,
                                                                 ConnectAppPlugins plugins,
                                                                 QPointer<QWidget> page) {
    return [open, plugins, page](AgentConnectApp app) {
        return connectApp(open, plugins, page, std::move(app));
    };
}

}  // namespace tovik::rovivod_ai
