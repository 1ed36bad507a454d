/*
 * Shows a turn's sources or images as cards in one scroll area and opens what is chosen.
 * openAnswerSources() pushes the page through the app router, where makeAnswerSourcesPage() turns
 * the route's extra into a page, or shows it in a modal route when there is no router. rebuild()
 * makes the whole list for the current tab, and tab, theme and column changes all go through it.
 * Source cards lead to openEntry(), image cards to showImageDialog(). Hero tags built from
 * _heroPrefix carry the flights: arrival once after the first show, departure just before going
 * back.
 */
#include "features/answer/widgets/answer_sources_page.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "features/answer/public/answer_route.h"
#include "platform/router/router.h"

#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_hero.h"
#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::answer {
namespace {

// Holds one child at a width : height ratio, whatever width the grid gives it: its height
// follows each new width (the width never depends on the height, so one pass settles).
class AspectBox : public QWidget {
  public:
    AspectBox(double ratio, QWidget* parent) : QWidget(parent), _ratio(ratio) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // A starting height until the grid gives a real width: 200 / 1.35 rounds to 148.
        setFixedHeight(heightFor(200));
    }
    void setChild(QWidget* child) {
        _child = child;
        _child->setGeometry(rect());
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // Setting a new height brings another resize, so the comparison is what ends the cycle. At
        // ratio 1.35 a width of 270 gives a height of 200; the next pass finds 200 and leaves it.
        if (height() != heightFor(width())) setFixedHeight(heightFor(width()));
        if (_child) _child->setGeometry(rect());
    }

  private:
    int heightFor(int w) const { return int(w / _ratio + 0.5); }
    double _ratio;
    QWidget* _child = nullptr;
};

// The page's column, a readable measure on a wide window: at most 760 px, centred in `outer`.
QWidget* centredColumn(QWidget* outer) {
    // A box layout centres a widget that has reached its maximum width: in an `outer` of 1000 px
    // the body takes 760 with 120 on each side. The body comes back without a layout, and the
    // caller installs its own.
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(outer);
    body->setMaximumWidth(760);
    centre->addWidget(body);
    return body;
}

// What a tab without items shows: the design system's empty state under the kind's own icon.
QWidget* emptyState(const QString& title, const QString& message, char32_t icon, const QWidget* page,
                    QWidget* parent) {
    ui::TovikEmptyWidget::Options o;
    o.title = title;
    o.message = message;
    // The colour is read from `page` because `parent` sits in a column that rebuild() attaches to
    // the page only at its end.
    o.illustration = new ui::GlyphView(icon, 28, variantOf(ui::schemeOf(page)));
    o.illustration->setObjectName(QStringLiteral("sources-page-empty-icon"));
    o.inset = QMargins(24, 48, 24, 48);
    auto* empty = new ui::TovikEmptyWidget(o, parent);
    empty->setObjectName(QStringLiteral("sources-page-empty"));
    return empty;
}

}  // namespace

// Declared ahead because rebuild() uses it before its definition below.
void showImageDialog(QWidget* context, const HomeImage& img, const QString& title, const QString& domain);

// With neither sources nor images the title is the combined one, the same as with both.
QString AnswerSourcesPage::pageTitle(int sources, int images) {
    if (sources > 0 && images == 0) return QStringLiteral("Sources");
    if (images > 0 && sources == 0) return QStringLiteral("Images");
    return QStringLiteral("Sources & Images");
}

// _tab is computed from the sizes of _sources and _images, not from the moved-from parameters.
// This relies on the header declaring both lists before _tab, since members are initialised in
// declaration order.
AnswerSourcesPage::AnswerSourcesPage(QList<SourceTag> sources, QList<HomeImage> images,
                                     AnswerMediaTab initialTab, QString heroPrefix,
                                     std::function<void()> onBack, QWidget* parent)
    : QWidget(parent),
      _sources(std::move(sources)),
      _images(std::move(images)),
      _heroPrefix(std::move(heroPrefix)),
      _tab(correctedTab(initialTab, int(_sources.size()), int(_images.size()))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    auto* back = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::arrowBack).withSize(20),
                                          [this, onBack] {
                                              // Departure comes before onBack, which may close the
                                              // page and take the tagged widgets with it.
                                              hero::depart(this);  // they fly back to the rail
                                              if (onBack) onBack();
                                          },
                                          {});
    back->setToolTip(QStringLiteral("Back"));
    bar->addWidget(back);
    auto st = textStylesOf(parent ? parent : this).text18;
    st.fontWeight = 600;
    bar->addWidget(new ui::TovikText(pageTitle(int(_sources.size()), int(_images.size())), st, this), 1);
    column->addLayout(bar);
    // The rail's tab bar, at the list's measure: at most 760 px with the list's 16 px sides, centred.
    _tabs = new AnswerMediaTabBar(
        int(_sources.size()), int(_images.size()), _tab, [this](AnswerMediaTab t) { selectTab(t); }, this);
    auto* tabsRow = new QWidget(this);
    auto* tabsBox = new QVBoxLayout(centredColumn(tabsRow));
    tabsBox->setContentsMargins(16, 8, 16, 12);
    tabsBox->addWidget(_tabs);
    column->addWidget(tabsRow);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // The list stands on the page's own surface, as the bars above it do.
    _scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
    // The bar's range is settled only when the list is laid out, after rebuild() has already
    // called centreList(), so the margin is worked out again whenever the range changes.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { centreList(); });
    // Comes last because it needs _scroll. The page may not have its final width yet;
    // resizeEvent() corrects the column count if the real width calls for another.
    rebuild();
}

void AnswerSourcesPage::centreList() {
    // A shown scroll bar narrows the list on the right; as much room on the left keeps the cards
    // under the tab bar.
    QWidget* outer = _scroll->widget();
    // The range may change while no list is set.
    if (!outer || !outer->layout()) return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    // A maximum above 0 means the list is taller than the viewport. At 0 the margin returns to 0,
    // so changing to a short tab undoes the shift.
    outer->layout()->setContentsMargins(bar->maximum() > 0 ? bar->sizeHint().width() : 0, 0, 0, 0);
}

// The tab is corrected before it is compared, so a request that ends at the current tab builds
// nothing. The tab bar is set from here too, which keeps it in step when the call does not come
// from the bar itself.
void AnswerSourcesPage::selectTab(AnswerMediaTab tab) {
    tab = correctedTab(tab, int(_sources.size()), int(_images.size()));
    if (tab == _tab) return;
    _tab = tab;
    _tabs->setSelected(tab);
    rebuild();
}

QSize AnswerSourcesPage::sizeHint() const {
    // A whole page: it asks for all of its host (the route over the window).
    if (const QWidget* host = parentWidget()) return host->size();
    return QWidget::sizeHint();
}

void AnswerSourcesPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The image grid takes the column count of the new width (kept where it read).
    if (_tab != AnswerMediaTab::images || _images.isEmpty()) return;
    // Must stay the same expression as in rebuild(), or the grid would be built again on resizes
    // that change nothing. The 32 is the list's two side margins of 16: a page 592 px wide leaves
    // 560 and gets three columns, 591 leaves 559 and gets two.
    if (imageColumns(std::max(0, width() - 32)) == _builtColumns) return;
    const int at = _scroll->verticalScrollBar()->value();
    rebuild();
    _scroll->verticalScrollBar()->setValue(at);
}

// The new list is built apart from the page and swapped in at the end. Until then its widgets
// cannot reach the page's theme through their parents, so text styles and colours are looked up on
// `this`.
void AnswerSourcesPage::rebuild() {
    auto* outer = new QWidget;
    auto* body = centredColumn(outer);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 4, 16, 24);
    col->setSpacing(12);
    const auto& t = textStylesOf(this);
    if (_tab == AnswerMediaTab::sources) {
        if (_sources.isEmpty())
            col->addWidget(emptyState(QStringLiteral("No sources available"),
                                      QStringLiteral("Cited sources for this answer will appear here."),
                                      glyph::language, this, body));
        int index = 0;
        for (const SourceTag& s : _sources) {
            auto* card = new AnswerFrame(
                [](const core::ColorScheme& c) { return decoration(c.surface, outlineVariantOf(c), 22); },
                QMargins(16, 16, 16, 16), QBoxLayout::TopToBottom, body);
            auto* header = new QHBoxLayout;
            header->setSpacing(0);
            auto* favicon = new SourceFavicon(s, QColor(), 32, card);
            // The tag joins prefix, kind and position, so the third source ends in
            // "source_hero_2". The order of _sources is therefore part of what pairs a favicon
            // with its other end.
            hero::setTag(favicon, _heroPrefix + QStringLiteral("source_hero_") + QString::number(index++));
            header->addWidget(favicon);
            header->addSpacing(12);
            auto name = t.text14;
            name.fontWeight = 600;
            auto* names = new QVBoxLayout;
            names->setSpacing(0);
            names->addWidget(
                new ui::TovikText(s.name.trimmed().isEmpty() ? s.displayWebsite() : s.name.trimmed(), name,
                                  {.maxLines = 1}, card));
            if (!s.displayWebsite().isEmpty()) {
                auto site = t.text12;
                site.color = ui::schemeOf(this).onSurfaceVariant;
                names->addSpacing(2);
                names->addWidget(new ui::TovikText(s.displayWebsite(), site, {.maxLines = 1}, card));
            }
            header->addLayout(names, 1);
            header->addSpacing(8);
            // The same opening as the card's own tap, as a target that says what it does.
            auto* open = ui::TovikAppButton::icon(
                ui::TovikIcon::svg(QStringLiteral("assets/svgs/dots_three_vertical.svg")).withSize(18),
                [this, url = s.url] { openEntry(url); }, {.height = 32});
            open->setParent(card);
            open->setObjectName(QStringLiteral("open-source"));
            open->setToolTip(QStringLiteral("Open source"));
            open->setAccessibleName(QStringLiteral("Open source"));
            header->addWidget(open, 0, Qt::AlignTop);
            card->box()->addLayout(header);
            // Title and description are optional, and the spacing above each is added only with
            // its text, so a missing one leaves no gap.
            if (s.title) {
                auto title = t.text16;
                title.fontWeight = 600;
                card->box()->addSpacing(12);
                card->box()->addWidget(new ui::TovikText(*s.title, title, {.maxLines = 2}, card));
            }
            if (s.description) {
                auto d = t.text14;
                d.height = 1.4;
                card->box()->addSpacing(6);
                card->box()->addWidget(new ui::TovikText(*s.description, d, {.maxLines = 3}, card));
            }
            // The address is captured as a copy, so the tap does not depend on the loop's
            // reference.
            card->setOnTap([this, url = s.url] { openEntry(url); });
            col->addWidget(card);
        }
    } else {
        if (_images.isEmpty())
            col->addWidget(emptyState(QStringLiteral("No images available"),
                                      QStringLiteral("No images available for this answer."), glyph::image,
                                      this, body));
        auto* grid = new QGridLayout;
        grid->setSpacing(12);
        // imageColumns() returns 2 or 3, never 0, so the division and remainder that place the
        // cards below are defined for any width. The count is stored for resizeEvent() to compare
        // with.
        const int columns = imageColumns(std::max(0, width() - 32));
        _builtColumns = columns;
        for (int i = 0; i < _images.size(); ++i) {
            const HomeImage& img = _images[i];
            auto* card = new AnswerFrame(
                [](const core::ColorScheme& c) { return decoration(c.surface, outlineVariantOf(c), 18); },
                QMargins(0, 0, 0, 12), QBoxLayout::TopToBottom, body);
            ui::TovikNetworkImage::Options o;
            // A card loads the thumbnail first and keeps the full image as fallback; the dialog
            // prefers the full image.
            o.src = img.thumbnailUrl;
            o.fallbackSrc = img.imageUrl;
            // One less than the card's own radius of 18, and only at the top, where the picture
            // meets the card's corners.
            o.borderRadius = ui::CornerRadii{17, 17, 0, 0};
            auto* box = new AspectBox(1.35, card);
            box->setObjectName(QStringLiteral("image-picture-box"));
            hero::setTag(box, _heroPrefix + QStringLiteral("image_hero_") + QString::number(i));
            box->setChild(new ui::TovikNetworkImage(o, box));
            card->box()->addWidget(box);
            auto title = t.text14;
            title.fontWeight = 600;
            card->box()->addSpacing(10);
            // A blank title is replaced by the position counted from 1: the image at index 0 is
            // "Image 1".
            const QString shownTitle =
                img.title.trimmed().isEmpty() ? QStringLiteral("Image %1").arg(i + 1) : img.title.trimmed();
            const QString shownDomain = img.domain().isEmpty() ? img.source : img.domain();
            // The texts stand 12 px in from the card's sides (the picture runs edge to edge).
            auto* texts = new QVBoxLayout;
            texts->setContentsMargins(12, 0, 12, 0);
            texts->setSpacing(2);
            card->box()->addLayout(texts);
            texts->addWidget(new ui::TovikText(shownTitle, title, {.maxLines = 1}, card));
            if (!shownDomain.isEmpty()) {
                auto line = t.text12;
                line.color = ui::schemeOf(this).onSurfaceVariant;
                auto* domain = new ui::TovikText(shownDomain, line, {.maxLines = 1}, card);
                domain->setObjectName(QStringLiteral("image-domain"));
                texts->addWidget(domain);
            }
            // The image is copied into the handler together with the title and domain as shown, so
            // the dialog repeats the card's wording, fallbacks included.
            card->setOnTap([this, img, shownTitle, shownDomain] {
                showImageDialog(this, img, shownTitle, shownDomain);
            });
            // Fills row by row: with three columns, index 4 lands in row 1, column 1.
            grid->addWidget(card, i / columns, i % columns);
        }
        col->addLayout(grid);
    }
    // The scroll area stretches the list to at least the viewport's height; the stretch takes the
    // spare room, so a few cards stay at the top at their own height.
    col->addStretch(1);
    // setWidget() deletes the previous list, so no pointer into it may be kept across a rebuild.
    // It also turns on background filling for the new widget, and centreList() reads the widget
    // set here, so both following lines have to come after it.
    _scroll->setWidget(outer);
    centreList();
    outer->setAutoFillBackground(false);  // the scroll area fills what it holds with the window colour
}

// The image dialog: the picture 220 px high, its title and domain, "Close" and, with a
// link, "Visit Source", which opens the link and leaves the dialog open.
void showImageDialog(QWidget* context, const HomeImage& img, const QString& title, const QString& domain) {
    // A coroutine started on the spot. Its arguments are taken by value because they must outlive
    // the caller's references while the dialog is awaited, and the lambda captures nothing because
    // a temporary closure would be gone after the first suspension.
    [](QWidget* context, HomeImage img, QString title, QString domain) -> QCoro::Task<void> {
        std::function<QWidget*()> build = [img, title, domain] {
            ui::TovikNetworkImage::Options o;
            o.src = img.imageUrl.isEmpty() ? img.thumbnailUrl : img.imageUrl;
            o.fallbackSrc = img.thumbnailUrl;
            o.radius = 14;
            auto* picture = new ui::TovikNetworkImage(o);
            picture->setObjectName(QStringLiteral("image-dialog-picture"));
            picture->setFixedHeight(220);
            QList<QWidget*> actions;
            // The handler is empty because closing needs the button itself, which exists only once
            // this call returns; the connection below does the work.
            auto* close = ui::TovikAppButton::outlined(QStringLiteral("Close"), [] {},
                                                       {.borderRadius = ui::CornerRadii::all(10),
                                                        .expand = false,
                                                        .size = ui::TovikAppButtonSize::medium});
            // The button finds its route through itself.
            QObject::connect(close, &QAbstractButton::clicked, close, [close] {
                if (auto* route = ui::ModalRoute::of(close)) route->close();
            });
            actions << close;
            // A link of blanks counts as none, and the dialog then has only "Close".
            const QString link = img.link.trimmed();
            if (!link.isEmpty())
                actions << ui::TovikAppButton::elevated(QStringLiteral("Visit Source"),
                                                        [link] {
                                                            // The launcher runs only if answerWebUrl() yields an
                                                            // address; otherwise the press does nothing.
                                                            if (const auto url = answerWebUrl(link))
                                                                answerUrlLauncher()(*url);
                                                        },
                                                        {.borderRadius = ui::CornerRadii::all(10),
                                                         .expand = false,
                                                         .mouseCursor = Qt::PointingHandCursor,
                                                         .size = ui::TovikAppButtonSize::medium});
            ui::TovikAppDialog::Options d;
            d.title = title;
            if (!domain.isEmpty()) d.message = domain;
            d.showClose = true;
            d.content = picture;
            d.actions = actions;
            d.maxWidth = 460;
            d.inset = QMargins(20, 20, 20, 20);
            d.radius = 22;
            return new ui::TovikAppDialog(std::move(d));
        };
        co_await ui::TovikAppDialog::show(context, std::move(build));
    }(context, img, title, domain);
}

void AnswerSourcesPage::openEntry(const QString& link) {
    // The browser opens beside the window, often behind it: the page says what happened.
    const auto url = answerWebUrl(link);
    if (!url) return;  // nothing to open
    answerUrlLauncher()(*url);
    QString host = url->host();
    // Shortens only the host named in the note; the address has already been launched unchanged.
    if (host.startsWith(QLatin1String("www."))) host = host.mid(4);
    ui::TovikSnackBar::showInfo(this, QStringLiteral("Opening %1 in your browser").arg(host));
}

void AnswerSourcesPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Once laid out, what was tapped on the rail flies to its place here.
    if (_arrived) return;
    _arrived = true;
    // The zero timer waits for the event loop, by which time the cards can have their places. With
    // the page as context the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { hero::arrive(this); });
}

bool AnswerSourcesPage::event(QEvent* e) {
    // The cards' secondary lines carry colours taken when they were built: a new theme builds
    // them again, where the reader was.
    if (e->type() == core::ThemeScope::themeChangedEvent()) {
        // Read before rebuild() replaces the list. A scroll bar clamps a value to its current
        // range, so the new list is sized before the old position is set again.
        const int at = _scroll->verticalScrollBar()->value();
        rebuild();
        _scroll->widget()->adjustSize();
        _scroll->verticalScrollBar()->setValue(at);
    }
    return QWidget::event(e);
}

void AnswerSourcesPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The viewport and the list do not fill their own backgrounds, so this colour is what shows
    // between the cards.
    p.fillRect(rect(), ui::schemeOf(this).surface);
}

void openAnswerSources(QWidget* context, const QList<AnswerSource>& sources, const QList<AnswerImage>& images,
                       AnswerMediaTab tab, const QString& heroPrefix) {
    QList<HomeImage> homeImages;
    for (const auto& i : images) homeImages << HomeImage::fromAnswer(i);
    if (auto* router = core::AppRouter::router()) {
        // No back handler travels with the arguments; makeAnswerSourcesPage() supplies one that
        // pops the router.
        router->push(QStringLiteral("/answer-sources"),
                     AnswerSourcesArgs{SourceTag::fromAnswerList(sources), homeImages, tab, heroPrefix});
        return;
    }
    // The page needs its back handler before the route exists, so both share a holder that is
    // filled once the route is pushed. The QPointer inside turns null when the route is destroyed,
    // and going back then does nothing.
    auto holder = std::make_shared<QPointer<ui::ModalRoute>>();
    auto* page =
        new AnswerSourcesPage(SourceTag::fromAnswerList(sources), homeImages, tab, heroPrefix, [holder] {
            if (*holder) (*holder)->close();
        });
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui::ModalRoute::Options o;
    o.sideInset = 0;
    o.verticalInset = 0;
    *holder = ui::ModalRoute::push(context, page, o);
}

QWidget* makeAnswerSourcesPage(const std::any& extra) {
    AnswerSourcesArgs args;
    // The pointer form of any_cast gives null for an empty or differently typed extra instead of
    // throwing, so such a route shows a page without items.
    if (const auto* given = std::any_cast<AnswerSourcesArgs>(&extra)) args = *given;
    auto* page = new AnswerSourcesPage(args.sources, args.images, args.initialTab, args.heroPrefix, [] {
        // Router and history are checked at the press, not when the page is made; with nothing to
        // pop, the button does nothing further.
        if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
    });
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return page;
}

}  // namespace tovik::answer
