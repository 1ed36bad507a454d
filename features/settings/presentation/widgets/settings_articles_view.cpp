/*
 * Builds the information pages: articles made of sections with an optional contact line, a list of
 * questions that open and close, and a page that sets one of them in a scrolling column under an
 * app bar. Content flows one way, from the settings models into new widgets, and the open state of
 * a FAQ tile is what changes afterwards. Colours are read from the scheme while widgets are built,
 * so the info page makes its whole view anew on a theme change, and the FAQ tiles carry their open
 * state across through place() and setPlace().
 */
#include "features/settings/presentation/widgets/settings_articles_view.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "core/theme/theme_tokens.h"
#include "features/settings/presentation/models/settings_catalog.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/adaptive/view_place.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>

namespace tovik::settings {
namespace {
namespace articles_view {

constexpr char32_t kExpandMore = 0xe5cf;
constexpr char32_t kExpandLess = 0xe5ce;

// Each paragraph brings its own 8 px gap above it. The first bullet gets the same distance from 2
// + 6, and later bullets sit 6 px apart. A section with no bullets adds nothing after its last
// paragraph.
QWidget* sectionView(const SettingsArticleSection& section) {
    const auto& s = ui::schemeOf(nullptr);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("settings-article-section"));
    auto* c = ui::vbox(w);
    c->addWidget(ui::styledText(section.title, 18, 600, s.onSurface));
    for (const QString& p : section.paragraphs) {
        c->addSpacing(8);
        c->addWidget(ui::styledText(p, 14, 400, s.onSurfaceVariant));
    }
    if (!section.bullets.isEmpty()) c->addSpacing(2);
    for (const QString& b : section.bullets) {
        c->addSpacing(6);
        auto* row = new QWidget;
        auto* r = ui::hbox(row);
        // The dot is pinned to the top so that it stays beside the first line when the bullet text
        // wraps; the text takes the remaining width through its stretch of 1.
        r->addWidget(ui::styledText(QStringLiteral("\u2022  "), 14, 400, s.onSurface, 1), 0, Qt::AlignTop);
        r->addWidget(ui::styledText(b, 14, 400, s.onSurface), 1);
        c->addWidget(row);
    }
    return w;
}

// "Questions? Email" and the address, which opens the mail application (or shows the address).
QWidget* contactLine(const QString& email) {
    const auto& s = ui::schemeOf(nullptr);
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 0);
    r->addWidget(ui::styledText(QStringLiteral("Questions? Email "), 14, 400, s.onSurfaceVariant, 1), 0,
                 Qt::AlignVCenter);
    ui::TovikAppButton::Options o;
    o.expand = false;
    // With no padding here and no spacing in the row, the gap before the address is just the space
    // that ends the label.
    o.padding = QMargins();
    o.labelColor = s.primary;
    // The tap handler may show a snack bar on this row, so it holds a guarded pointer that turns
    // null once the row is deleted.
    QPointer<QWidget> context(w);
    auto* link = ui::TovikAppButton::text(
        email,
        [context, email] {
            QUrl url;
            url.setScheme(QStringLiteral("mailto"));
            url.setPath(email);
            // When the address cannot be opened as a mailto link, it is shown as text so that the
            // user can still read it. The snack bar is skipped if the row has gone by then.
            if (!core::openExternalUrl(url) && context) ui::TovikSnackBar::showInfo(context, email);
        },
        o);
    link->setObjectName(QStringLiteral("settings-contact-email"));
    r->addWidget(link, 0, Qt::AlignVCenter);
    r->addStretch();
    return w;
}

// One question with its answer below it. The answer's hidden flag is the single record of the open
// state; the chevron only mirrors it.
class FaqTile : public QWidget, public ui::KeepsPlace {
  public:
    explicit FaqTile(const SettingsFaqItem& item) {
        setObjectName(QStringLiteral("settings-faq-tile"));
        const auto& s = ui::schemeOf(nullptr);
        auto* c = ui::vbox(this, 0);
        // Capturing this is sound because the header is a child of the tile and is destroyed with
        // it.
        _header = new HeaderButton(item.question, [this] { toggle(); });
        c->addWidget(_header);
        _answer = ui::styledText(item.answer, 14, 400, s.onSurfaceVariant);
        _answer->setObjectName(QStringLiteral("settings-faq-answer"));
        _answer->setContentsMargins(0, 0, 0, 12);
        // Hidden explicitly before it joins the layout, so the tile starts closed, matching the
        // expand chevron that the header starts with.
        _answer->setVisible(false);
        c->addWidget(_answer);
    }
    // Asks isHidden() and not isVisible(), which is also false while a parent is not yet shown.
    // The state is therefore right even on a tile that is not on screen, as when setPlace() runs
    // before the page appears.
    bool isExpanded() const { return !_answer->isHidden(); }
    QAbstractButton* header() const { return _header; }
    // An opened answer stays open in the list made anew on a theme change.
    QVariant place() const override { return isExpanded(); }
    // Toggles only on a difference, so restoring "closed" on a new tile, which already starts
    // closed, does nothing. A null or non-boolean-like value converts to false and closes the
    // tile.
    void setPlace(const QVariant& place) override {
        if (place.toBool() != isExpanded()) toggle();
    }

  private:
    class HeaderButton : public QAbstractButton {
      public:
        HeaderButton(const QString& question, std::function<void()> onTap) {
            setObjectName(QStringLiteral("settings-faq-question"));
            setAccessibleName(question);
            setCursor(Qt::PointingHandCursor);
            const auto& s = ui::schemeOf(nullptr);
            auto* r = ui::hbox(this, 8, QMargins(0, 12, 0, 12));
            r->addWidget(ui::styledText(question, 16, 600, s.onSurface), 1);
            _chevron = new ui::TovikGlyph(kExpandMore, 20, s.onSurfaceVariant);
            r->addWidget(_chevron, 0, Qt::AlignVCenter);
            connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
        }
        // QAbstractButton leaves paintEvent pure virtual, so an override is required. It draws
        // nothing because the question and the chevron are child widgets that paint themselves.
        void paintEvent(QPaintEvent*) override {}
        void setExpanded(bool expanded) {
            auto* next = new ui::TovikGlyph(expanded ? kExpandLess : kExpandMore, 20,
                                            ui::schemeOf(nullptr).onSurfaceVariant);
            layout()->replaceWidget(_chevron, next);
            _chevron->deleteLater();
            _chevron = next;
        }

      private:
        QWidget* _chevron = nullptr;
    };

    // Both a click and setPlace() come through here, which keeps the answer and the chevron in
    // step. The new state is worked out before setVisible() changes what isExpanded() returns.
    void toggle() {
        const bool open = !isExpanded();
        _answer->setVisible(open);
        _header->setExpanded(open);
    }

    HeaderButton* _header = nullptr;
    ui::TovikText* _answer = nullptr;
};

}  // namespace articles_view
}  // namespace

// The contact line goes in as one more item of the column, so it gets the same 24 px spacing as
// the sections. An article without an address ends at its last section.
QWidget* makeSettingsArticleBody(const SettingsArticle& article) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("settings-article"));
    auto* c = ui::vbox(w, 24);
    for (const auto& section : article.sections) c->addWidget(articles_view::sectionView(section));
    if (article.contactEmail) c->addWidget(articles_view::contactLine(*article.contactEmail));
    return w;
}

QWidget* makeSettingsFaqList() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("settings-faq"));
    auto* c = ui::vbox(w);
    for (const auto& item : settingsFaqItems()) c->addWidget(new articles_view::FaqTile(item));
    return w;
}

namespace {

// The article or the questions under their bar, in the colours of the theme at the time.
QWidget* settingsInfoView(SettingsInfoKind kind) {
    auto* page = new QWidget;
    auto* outer = ui::vbox(page);
    // The id is the key for the bar's description. The kind is tested separately for id, title and
    // body, and the fallbacks differ: FAQ for the first two, the About article for the body. A new
    // kind needs a branch in all three.
    const QString id = kind == SettingsInfoKind::about      ? QStringLiteral("about")
                       : kind == SettingsInfoKind::security ? QStringLiteral("security")
                                                            : QStringLiteral("faq");
    ui::TovikAppBar::Options bar;
    bar.title = kind == SettingsInfoKind::about      ? QStringLiteral("About")
                : kind == SettingsInfoKind::security ? QStringLiteral("Security")
                                                     : QStringLiteral("FAQ");
    bar.description = settingsDestinationDescription(id);
    bar.leading = new ui::TovikBackButton();
    outer->addWidget(new ui::TovikAppBar(bar));
    auto* column = new QWidget;
    column->setMaximumWidth(720);
    auto* c = ui::vbox(column, 0, QMargins(20, 8, 20, 32));
    c->addWidget(kind == SettingsInfoKind::faq        ? makeSettingsFaqList()
                 : kind == SettingsInfoKind::security ? makeSettingsArticleBody(settingsSecurityArticle())
                                                      : makeSettingsArticleBody(settingsAboutArticle()));
    c->addStretch();
    auto* holder = new QWidget;
    auto* hl = ui::hbox(holder);
    // Centres the column. Its stretch of 100 beats the zero-stretch spacers until it reaches 720
    // px, and the spacers share what is left: 1000 px gives 720 and 140 on each side, while 400 px
    // goes wholly to the column.
    hl->addStretch();
    hl->addWidget(column, 100);
    hl->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the width of the viewport; without it the holder would keep its own
    // size and the centring would not react to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    return page;
}

}  // namespace

QWidget* makeSettingsInfoPage(SettingsInfoKind kind) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settings-info-page"));
    // One view at every width, made anew when the theme changes (it keeps the colours it was made in).
    const auto view = [kind] { return settingsInfoView(kind); };
    auto* adaptive = new ui::AppAdaptiveLayout(view, {}, view);
    adaptive->rebuildOnThemeChange();
    ui::vbox(page)->addWidget(adaptive);
    return page;
}

}  // namespace tovik::settings
