/*
 * Judges an address by its scheme, and for "about" also by the document name. The text is cleaned
 * first, then the part before the first colon is lowercased and compared with the known schemes.
 * Whatever matches none of them is refused, so plain "example.com" is refused too.
 */
#include "kiv_webview/src/navigation_policy.h"

namespace tovik::kiv_webview {

QString cleanNavigationText(const QString& url) {
    qsizetype begin = 0, end = url.size();
    while (begin < end && url.at(begin).unicode() <= 0x20) ++begin;
    while (end > begin && url.at(end - 1).unicode() <= 0x20) --end;
    QString out;
    out.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = url.at(i).unicode();
        if (c == u'\t' || c == u'\n' || c == u'\r') continue;
        out.append(QChar(c));
    }
    return out;
}

NavigationVerdict navigationVerdict(const QString& url) {
    const QString text = cleanNavigationText(url);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // No colon gives -1 and an empty scheme gives 0; both are refused.
    if (colon <= 0) return NavigationVerdict::refuse;
    const QString scheme = text.left(colon).toLower();
    for (const QChar c : scheme)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'-' && c != u'.')
            return NavigationVerdict::refuse;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return NavigationVerdict::allow;
    if (scheme == QLatin1String("about")) {
        const QString rest = text.mid(colon + 1).toLower();
        // Query and fragment do not change which blank document it is.
        const qsizetype cut = [&] {
            qsizetype c = rest.size();
            // The earlier mark wins: "blank#a?b" has '?' at 7 and '#' at 5, so the cut is 5 and
            // the name is "blank".
            for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')})
                if (const auto at = rest.indexOf(stop); at >= 0 && at < c) c = at;
            return c;
        }();
        const QString name = rest.left(cut);
        if (name == QLatin1String("blank") || name == QLatin1String("srcdoc"))
            return NavigationVerdict::allow;
        return NavigationVerdict::refuse;
    }
    // The scheme is lowercased by now, so kAppCallbackScheme matches only while it is written in
    // lower case.
    if (scheme == QLatin1String(kAppCallbackScheme)) return NavigationVerdict::appCallback;
    return NavigationVerdict::refuse;
}

}  // namespace tovik::kiv_webview
