/*
 * Turns an answer's source record into display strings and draws its round icon. Blank names and
 * websites are filled from the address's host. The favicon widget asks a shared image store for
 * one address at a time and asks again when the store reports it finished. A failure leads to at
 * most one further address, then to the letter mark.
 */
#include "features/answer/widgets/source_tag.h"

#include "features/answer/widgets/answer_images.h"
#include "features/answer/widgets/answer_screen_settings.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tovik::answer {
namespace {

QString hostOf(const QString& url) {
    const QUrl u(url, QUrl::TolerantMode);
    // Text without a scheme, such as "example.org/a", parses as a path and gives an empty host,
    // which callers must handle.
    return u.isValid() ? u.host() : QString();
}

QString withoutWww(const QString& host) {
    return host.startsWith(u"www.") ? host.mid(4) : host;
}

}  // namespace

std::optional<QString> SourceTag::serviceUrl(const QString& host) {
    if (host.isEmpty()) return std::nullopt;
    return AnswerScreenSettings::current().faviconService + u"?domain="_qs +
           QString::fromUtf8(QUrl::toPercentEncoding(host)) + u"&sz=64"_qs;
}

std::optional<QString> SourceTag::faviconUrlFor(const QString& image, const QString& host) {
    const QString trimmed = image.trimmed();
    const QString logo = AnswerScreenSettings::current().logoServiceHost;
    // An address containing the logo host is passed over for the favicon service. The empty check
    // matters because every string contains an empty one, so an unset host would reject every
    // image.
    if (!trimmed.isEmpty() && (logo.isEmpty() || !trimmed.contains(logo))) return trimmed;
    return serviceUrl(host);
}

SourceTag SourceTag::fromAnswer(const AnswerSource& s) {
    SourceTag t;
    const QString host = hostOf(s.url);
    const QString d = withoutWww(host);
    t.name = s.siteName.trimmed();
    if (t.name.isEmpty()) t.name = d;
    t.website = s.domain.trimmed();
    // Without a host the raw address stands in for the website, while the name can stay empty, and
    // then no initial is set.
    if (t.website.isEmpty()) t.website = d.isEmpty() ? s.url : d;
    if (const QString v = s.title.trimmed(); !v.isEmpty()) t.title = v;
    if (const QString v = s.description.trimmed(); !v.isEmpty()) t.description = v;
    t.faviconUrl = faviconUrlFor(s.favicon, host);
    if (!t.name.isEmpty()) t.initial = t.name.left(1).toUpper();
    t.url = s.url;
    return t;
}

QList<SourceTag> SourceTag::fromAnswerList(const QList<AnswerSource>& sources) {
    QList<SourceTag> out;
    out.reserve(sources.size());
    for (const auto& s : sources) out << fromAnswer(s);
    return out;
}

QString SourceTag::domain() const {
    if (url.isEmpty()) return name;
    const QString host = hostOf(url);
    if (host.isEmpty()) return url;
    return withoutWww(host);
}

QString SourceTag::displayWebsite() const {
    const QString w = website.trimmed();
    return w.isEmpty() ? domain() : w;
}

SourceFavicon::SourceFavicon(SourceTag tag, QColor ring, int size, QWidget* parent)
    : QWidget(parent), _tag(std::move(tag)), _ring(ring), _size(size) {
    setFixedSize(size, size);
    // Connected before the first request so that its completion cannot be missed.
    connect(&AnswerImageStore::instance(), &AnswerImageStore::finished, this,
            [this](const QString& src) { onFinished(src); });
    if (_tag.faviconUrl && !_tag.faviconUrl->isEmpty()) {
        _current = *_tag.faviconUrl;
        _attempts << _current;
        onFinished(_current);
    } else {
        _mark = true;
    }
}

void SourceFavicon::onFinished(const QString& src) {
    // The store reports addresses asked for by other widgets as well, and results for an address
    // already given up must not replace the current one.
    if (src != _current || _mark) return;
    const auto status = AnswerImageStore::instance().request(_current, &_image, _size * 2);
    if (status == AnswerImageStore::Status::failed) tryNext();
    update();
}

void SourceFavicon::tryNext() {
    const auto service = SourceTag::serviceUrl(_tag.domain());
    if (!_fallbackTried && service && *service != _current) {
        _fallbackTried = true;
        _current = *service;
        _attempts << _current;
        _image = QImage();
        onFinished(_current);
        return;
    }
    _mark = true;
    _image = QImage();
}

void SourceFavicon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto& scheme = ui::schemeOf(this);
    const bool hasIcon = _tag.faviconUrl && !_tag.faviconUrl->isEmpty();
    const bool onWhite = hasIcon && scheme.brightness == core::Brightness::dark;
    const QRectF box(1, 1, _size - 2, _size - 2);
    p.setPen(QPen(_ring.isValid() ? _ring : scheme.surface, 2));
    p.setBrush(onWhite ? QColor(Qt::white) : scheme.surface);
    p.drawEllipse(box);
    if (!_mark && !_image.isNull()) {
        QPainterPath clip;
        // The 2 px ring reaches 1 px inside the box edge, so the picture is clipped to start where
        // the ring ends.
        clip.addEllipse(box.adjusted(1, 1, -1, -1));
        p.setClipPath(clip);
        p.drawImage(ui::fittedRect(_image.size(), box, ui::BoxFit::cover, Qt::AlignCenter), _image);
        return;
    }
    // While the icon is still loading only the empty disc shows.
    if (!_mark) return;
    QFont f = textStylesOf(this).text10.font();
    f.setWeight(QFont::DemiBold);
    // A 20 px icon gives 9.6, rounded to 10; the minimum of 1 is there because a font's pixel size
    // must be above zero.
    f.setPixelSize(std::max(1, int(std::lround(0.48 * _size))));
    p.setFont(f);
    p.setPen(onWhite ? QColor(Qt::black) : scheme.onSurface);
    p.drawText(box, Qt::AlignCenter, _tag.initial.value_or(QString()));
}

}  // namespace tovik::answer
