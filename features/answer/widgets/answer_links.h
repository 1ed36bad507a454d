#pragma once
// Opening links that come from answers, sources, images, products and places: only http and
// https reach the system's launcher; anything else (javascript:, file:, the app's own scheme) is
// dropped, as are empty addresses and ones that do not parse.
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace tovik::answer {

// The address as an http(s) URL, or none.
std::optional<QUrl> answerWebUrl(const QString& address);
// Opens `address` in the external browser when it is an http(s) URL; true when it was handed on.
bool openAnswerLink(const QString& address);
// What actually opens a URL (QDesktopServices by default); tests replace it.
std::function<void(const QUrl&)>& answerUrlLauncher();

// A link activated in rendered answer HTML: its address, the element's attributes and its text.
struct AnswerLinkActivation {
    QString href;
    QList<std::pair<QString, QString>> attributes;
    QString text;
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    // An advertiser link: class contains "advertiser-source", or a data-publication-name attribute.
    bool isAdvertiser() const;
};

}  // namespace tovik::answer
