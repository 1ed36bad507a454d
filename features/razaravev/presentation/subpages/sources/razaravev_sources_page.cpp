/*
 * Lists web sources as cards in a scrolling column and opens a card's address when it is tapped.
 * setSources does the building: it drops out early if nothing changed, otherwise makes a whole new
 * body, with either the empty notice or one card per source, and hands it to the scroll area. The
 * constructor calls it with an empty list, so a body exists from the start. Both the favicon and
 * open() accept an address only after isHostedWebAddress.
 */
#include "features/razaravev/presentation/subpages/sources/razaravev_sources_page.h"

#include "core/services/external_url.h"
#include "core/theme/theme_data.h"
#include "features/answer/public/home_log.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

// Accepts http and https with a host. A file path, a mail link or text without a scheme fails;
// capitals in the scheme don't matter, since QUrl lowers them.
bool isHostedWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// A 22 px circle with the favicon (web addresses only) or the fallback letter.
class Favicon : public QWidget {
  public:
    Favicon(const QString& url, const QString& label, QWidget* parent)
        : QWidget(parent), _letter(RAzaravevSourcesPage::fallbackLetter(label)) {
        setFixedSize(22, 22);
        if (!url.isEmpty() && isHostedWebAddress(url)) {
            ui::TovikNetworkImage::Options o;
            o.src = url;
            o.width = 22;
            o.height = 22;
            o.radius = 11;
            o.useShimmer = false;
            // On failure the letter is painted by this widget, so the image only gets an empty,
            // click-through child to show over it.
            o.errorBuilder = [this](QWidget*, const QString&, const QString&) -> QWidget* {
                _failed = true;
                update();
                auto* empty = new QWidget;
                empty->setAttribute(Qt::WA_TransparentForMouseEvents);
                return empty;
            };
            _image = new ui::TovikNetworkImage(o, this);
            _image->setGeometry(rect());
        }
    }
    bool showsLetter() const { return !_image || _failed; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& c = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(c.surfaceContainerLow);
        // The disc is painted in every state: it backs transparent icons and is all that shows
        // while an image loads.
        p.drawEllipse(QRectF(rect()));
        if (!showsLetter()) return;
        p.setFont(ui::withWeight(ui::AppTheme::textStylesOrCompact(this).text12, 600).font());
        p.setPen(c.onSurface);
        p.drawText(rect(), Qt::AlignCenter, _letter);
    }

  private:
    QString _letter;
    ui::TovikNetworkImage* _image = nullptr;
    bool _failed = false;
};

}  // namespace

QString RAzaravevSourcesPage::domainFromUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return url;
    // An address that parses but has no host, such as a bare word, gives an empty label, and its
    // favicon letter becomes "?".
    return parsed.host();
}

QString RAzaravevSourcesPage::fallbackLetter(const QString& label) {
    return label.isEmpty() ? QStringLiteral("?") : label.left(1).toUpper();
}

void RAzaravevSourcesPage::open(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // Text that doesn't parse, an empty string included, ends here without a log entry.
    if (!parsed.isValid()) return;
    // The order matters: openExternalUrl is reached only by web addresses. The log names a refused
    // web address in full but only the scheme of other links, for example "mailto link".
    if (!isHostedWebAddress(url) || !core::openExternalUrl(parsed))
        answer::homeLog(QStringLiteral("Could not open source: ") +
                        (isHostedWebAddress(url) ? url : parsed.scheme() + QStringLiteral(" link")));
}

RAzaravevSourcesPage::RAzaravevSourcesPage(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("razaravev-sources-page"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSources({});
}

int RAzaravevSourcesPage::cardCount() const {
    // Cards are found by type and object name, so the name given in setSources has to stay the
    // same as this one.
    return _body ? int(_body->findChildren<ui::TovikPanel*>(QStringLiteral("razaravev-source-card")).size())
                 : 0;
}

void RAzaravevSourcesPage::setSources(const QList<RAzaravevSource>& sources) {
    // Every streamed state brings its sources, mostly the same ones in a list of their own (the
    // earlier turns' joined with the run's): the cards are rebuilt only when the sources differ.
    if (_body && (sources.isSharedWith(_sources) || sources == _sources)) return;
    _sources = sources;
    _body = new QWidget(this);
    _column = ui::vbox(_body, 12, QMargins(16, 16, 16, 140));
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    const auto& c = ui::schemeOf(this);
    if (_sources.isEmpty()) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No sources yet");
        o.message = QStringLiteral("Sources referenced during the session will appear here.");
        o.icon = ui::TovikIcon::material(ui::MaterialIcons::link);
        o.inset = QMargins(24, 48, 24, 48);
        auto* empty = new ui::TovikEmptyWidget(o, _body);
        empty->setObjectName(QStringLiteral("razaravev-sources-empty"));
        empty->setMaximumWidth(420);
        _column->addWidget(empty, 0, Qt::AlignHCenter);
    }
    for (const RAzaravevSource& src : _sources) {
        // The given domain wins over the host of the address. The same label also supplies the
        // fallback letter.
        const QString label = src.domain.isEmpty() ? domainFromUrl(src.url) : src.domain;
        auto* card = razaravevChipPanel(core::tokens::radius::sheet, _body);
        card->setObjectName(QStringLiteral("razaravev-source-card"));
        auto* col = ui::vbox(card, 6, QMargins(14, 12, 14, 12));
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new Favicon(src.favicon, label, card));
        top->addWidget(ui::styledLabel(label, s.text12, c.onSurfaceVariant, card, false), 1);
        col->addLayout(top);
        ui::AppTextStyle title = ui::withWeight(s.text16, 600);
        title.height = 1.35;
        col->addWidget(ui::styledLabel(src.title, title, core::tokens::color::link, card));
        if (!src.url.isEmpty()) {
            // The tap handler holds its own copy, so it doesn't depend on _sources, which the next
            // list replaces.
            const QString url = src.url;
            card->setCursor(Qt::PointingHandCursor);
            card->setOnTap([url] { open(url); });
        }
        _column->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    _column->addStretch(1);
    // QScrollArea owns its widget and deletes the previous one here, along with its cards.
    // Pointers to old cards must not be kept across a call.
    setWidget(_body);
    rzTransparent(this);
}

}  // namespace tovik::razaravev
