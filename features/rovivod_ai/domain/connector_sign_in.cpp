/*
 * Finds a sign-in's callback address in launch arguments, sorts an address into an outcome, and
 * carries a cancel as an exception that can be told from other failures. The functions share no
 * state. The argument search looks only for "myapp:", so what it finds may still be foreign to
 * readMergeCallback.
 */
#include "features/rovivod_ai/domain/connector_sign_in.h"

#include "platform/channels/method_channel.h"

#include <QUrl>
#include <QUrlQuery>

namespace tovik::rovivod_ai {

bool usesDefaultBrowser(const QString& connectorId) {
    return connectorId.trimmed().toLower() == QLatin1String("slack");
}

std::optional<QString> callbackFromArguments(const QStringList& arguments) {
    for (const QString& raw : arguments) {
        QString a = raw.trimmed();
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (a.size() >= 2 && a.startsWith(u'"') && a.endsWith(u'"')) a = a.mid(1, a.size() - 2);
        const qsizetype at = a.indexOf(QLatin1String("myapp:"));
        if (at >= 0) return a.mid(at);
    }
    return std::nullopt;
}

MergeCallbackOutcome readMergeCallback(const QString& url) {
    const QUrl u(url);
    if (u.scheme().toLower() != QLatin1String("myapp") || u.host().toLower() != QLatin1String("merge"))
        return MergeCallbackOutcome::foreign;
    const QUrlQuery q(u);
    if (!q.hasQueryItem(QStringLiteral("status"))) return MergeCallbackOutcome::unfinished;
    const QString status = q.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    // The value is matched with its case, so "Success" is unfinished.
    if (status == QLatin1String("success")) return MergeCallbackOutcome::succeeded;
    if (status == QLatin1String("error")) return MergeCallbackOutcome::failed;
    return MergeCallbackOutcome::unfinished;
}

void throwSignInCanceled() {
    throw PlatformException(QStringLiteral("CANCELED"), QStringLiteral("User canceled"));
}

bool isSignInCanceled(const std::exception_ptr& error) {
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, so null skips it and reads as
        // not canceled.
        if (error) std::rethrow_exception(error);
    } catch (const PlatformException& e) {
        return e.code == QLatin1String("CANCELED");
    } catch (...) {
    }
    return false;
}

}  // namespace tovik::rovivod_ai
