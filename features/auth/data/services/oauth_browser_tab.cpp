/*
 * Keeps the platform host informed about the browser tab of a sign-in, so that it can be closed
 * afterwards. oauthBrowserTabMatch derives a text from the address that identifies the tab; start
 * then sends "remember" at once and every 200 ms. close ends this with one "close" message, and
 * stop ends it silently. _stopped is shared by these paths, so nothing new is sent after either.
 */
#include "features/auth/data/services/oauth_browser_tab.h"

#include "platform/channels/method_channel.h"

#include <QTimer>
#include <QUrlQuery>

#include <QCoroTimer>

namespace tovik::auth {
namespace {

// ASCII only: a letter such as "é" is refused.
bool isSafeChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '_' || u == '-';
}

// Cuts to 200 characters first, then needs at least 8 and no unsafe one: "client-1" passes,
// "client1" is too short.
std::optional<QString> safeMatch(QString candidate) {
    candidate.truncate(200);
    if (candidate.size() < 8) return std::nullopt;
    for (QChar c : candidate)
        if (!isSafeChar(c)) return std::nullopt;
    return candidate;
}

QVariantMap matchArguments(const QString& match) {
    return QVariantMap{{QStringLiteral("match"), match}};
}

QString methodName(bool close) {
    return close ? QStringLiteral("close") : QStringLiteral("remember");
}

// These two codes end the watch; after another error the next tick tries again.
bool stopsWatching(const QString& code) {
    return code == QLatin1String("denied") || code == QLatin1String("unsupported");
}

QString channelName() {
    return QStringLiteral("com.tovik.auth/oauth_browser_tab");
}

}  // namespace

std::optional<QString> oauthBrowserTabMatch(const QUrl& uri) {
    const QUrlQuery query(uri);
    // A client_id decides alone: when it is unsuitable there is no match, and the path is not
    // tried.
    if (query.hasQueryItem(QStringLiteral("client_id")))
        return safeMatch(query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded));
    QString best;
    // For "/common/oauth2/v2.0/authorize" the result is "authorize", since the other segments have
    // fewer than 8 characters.
    const QStringList segments = uri.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        qsizetype i = 0;
        while (i < segment.size()) {
            if (!isSafeChar(segment[i])) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < segment.size() && isSafeChar(segment[j])) ++j;
            // A run longer than 200 holds pieces of 200; its first piece is the longest.
            const qsizetype length = std::min<qsizetype>(j - i, 200);
            // The strict comparison keeps the first of two equally long runs.
            if (length >= 8 && length > best.size()) best = segment.mid(i, length);
            i = j;
        }
    }
    // Without a usable run in the path the host name is tried, under the same limits.
    return safeMatch(best.isEmpty() ? uri.host() : best);
}

OAuthBrowserTab::OAuthBrowserTab(QString match, BinaryMessenger* messenger)
    : _match(std::move(match)), _messenger(messenger) {}

OAuthBrowserTab::~OAuthBrowserTab() {
    // Ended first, so a remember() still waiting for the host sees its token expired and leaves
    // the members alone.
    _lifetime.end();
    delete _timer;
}

std::shared_ptr<OAuthBrowserTab> OAuthBrowserTab::start(const QUrl& uri, BinaryMessenger* messenger) {
    const auto match = oauthBrowserTabMatch(uri);
    if (!match) return nullptr;
    std::shared_ptr<OAuthBrowserTab> tab(new OAuthBrowserTab(*match, messenger));
    tab->_timer = new QTimer;
    tab->_timer->setInterval(200);
    // The timer gets a raw pointer: a shared one would keep the tab alive through its own timer.
    // The destructor deletes the timer, so no tick outlives the tab.
    OAuthBrowserTab* raw = tab.get();
    QObject::connect(tab->_timer, &QTimer::timeout, [raw] { raw->remember(); });
    tab->_timer->start();
    tab->remember();
    return tab;
}

QCoro::Task<void> OAuthBrowserTab::remember() {
    // One call at a time: ticks that fall while the host is still answering are skipped.
    if (_stopped || _inFlight) co_return;
    _inFlight = true;
    ++_calls;
    const auto alive = _lifetime.token();
    try {
        const MethodChannel channel(channelName(), _messenger);
        const QVariantMap arguments = matchArguments(_match);
        co_await channel.invokeMethod(methodName(false), arguments);
        // The tab may be destroyed during the await, so this check must come before members are
        // touched, here and in the handlers.
        if (!alive) co_return;
        _inFlight = false;
    } catch (const MissingPluginException&) {
        if (!alive) co_return;
        _inFlight = false;
        // No plugin answers on this channel, so asking again every 200 ms would be pointless.
        stop();
    } catch (const PlatformException& e) {
        if (!alive) co_return;
        _inFlight = false;
        if (stopsWatching(e.code)) stop();
    }
}

QCoro::Task<void> OAuthBrowserTab::close() {
    if (_timer) _timer->stop();
    if (_stopped) co_return;
    // Set before the message goes out, so a second close() returns at once and no further
    // "remember" starts.
    _stopped = true;
    // The host may never answer; the wait ends after 2 s either way.
    auto answered = std::make_shared<bool>(false);
    // The lambda captures nothing and takes its values as parameters, which the coroutine copies
    // into its own frame. The call can thus outlast both close() and the tab when the host answers
    // late.
    auto call = [](QString match, BinaryMessenger* messenger,
                   std::shared_ptr<bool> answered) -> QCoro::Task<void> {
        try {
            const MethodChannel channel(channelName(), messenger);
            const QVariantMap arguments = matchArguments(match);
            co_await channel.invokeMethod(methodName(true), arguments);
        } catch (...) {
        }
        *answered = true;
    };
    call(_match, _messenger, answered);
    // Polls in steps of 20 ms, at most 100 times, and leaves early once the call has ended,
    // whether by an answer or an error.
    for (int waited = 0; waited < 2000 && !*answered; waited += 20) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
    }
}

void OAuthBrowserTab::stop() {
    if (_timer) _timer->stop();
    _stopped = true;
}

}  // namespace tovik::auth
