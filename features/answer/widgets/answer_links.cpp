/*
 * Lets http and https addresses through to a replaceable launcher and answers questions about the
 * attributes of an activated link.
 */
#include "features/answer/widgets/answer_links.h"

#include <QDesktopServices>

namespace tovik::answer {

std::optional<QUrl> answerWebUrl(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // An address without a scheme, such as "page.html", is refused here, and so is one without a
    // host.
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

bool openAnswerLink(const QString& address) {
    const auto url = answerWebUrl(address);
    if (!url) return false;
    answerUrlLauncher()(*url);
    return true;
}

// Returns a reference to the one static function, so assigning through it changes later openings
// too.
std::function<void(const QUrl&)>& answerUrlLauncher() {
    static std::function<void(const QUrl&)> launcher = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    return launcher;
}

QString AnswerLinkActivation::attribute(const QString& name) const {
    for (const auto& [k, v] : attributes)
        if (k == name) return v;
    // A missing attribute and an empty one look alike here; hasAttribute tells them apart.
    return QString();
}

bool AnswerLinkActivation::hasAttribute(const QString& name) const {
    for (const auto& a : attributes)
        if (a.first == name) return true;
    return false;
}

bool AnswerLinkActivation::isAdvertiser() const {
    return attribute(QStringLiteral("class")).contains(u"advertiser-source") ||
           hasAttribute(QStringLiteral("data-publication-name"));
}

}  // namespace tovik::answer
