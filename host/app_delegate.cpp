#include "host/app_delegate.h"

#include "host/deep_link_filter.h"
#include "host/deep_link_plugin.h"

#include <QDebug>

namespace tovik::host {

namespace {

// RFC 3986 scheme: a letter, then letters, digits, "+", "-" or ".". One-letter schemes are left out
// so that nothing resembling a drive letter is taken for a URL.
bool hasScheme(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2) return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = text[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) return false;
    }
    return true;
}

}  // namespace

AppDelegate::AppDelegate(DeepLinkPlugin* deepLinks, std::function<void()> bringToFront)
    : _deepLinks(deepLinks), _bringToFront(std::move(bringToFront)) {}

void AppDelegate::openUrls(const QStringList& urls) {
    if (_bringToFront) _bringToFront();
    for (const QString& url : urls) {
        if (acceptDeepLink(url)) {
            _deepLinks->handleLink(url);
            continue;
        }
        // Only the scheme is named: a link may carry a sign-in code.
        qWarning().noquote() << "Deep link dropped, not one this application handles; scheme:"
                             << url.section(u':', 0, 0).left(64);
    }
}

QStringList AppDelegate::urlArguments(const QStringList& arguments) {
    QStringList urls;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (hasScheme(arguments[i])) urls.append(arguments[i]);
    return urls;
}

}  // namespace tovik::host
