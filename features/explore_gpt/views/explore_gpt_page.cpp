/*
 * Lays out the Explore page: a wide and a compact app bar, a header for narrow windows and a
 * scrolling grid with a card for each tool in the cubit's state. The grid is thrown away and built
 * anew by rebuild() on construction, on a resize and on a new cubit state, so cards hold no state
 * worth keeping. A tap runs openTool(), which pushes the tool's route, or for the drive first
 * shows a dialog and passes the chosen section to chooseDriveSection(). Both ways end in the one
 * push callback, which falls back to the application's router when the caller gives none.
 */
#include "features/explore_gpt/views/explore_gpt_page.h"

#include "core/routes/app_router.h"
#include "platform/paint/smooth_painter.h"
#include "platform/router/router.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_round_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tovik::explore_gpt {
namespace {

// The page's labels show their texts as they are.
QLabel* text(const QString& t, int weight, double size, const QString& name, QWidget* parent) {
    QLabel* l = ui::namedLabel(t, weight, size, name, parent);
    // QLabel otherwise guesses the format and would render a text that looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The icon tile: the tool's gradient with its initial, drawn in white.
class IconTile : public QWidget {
  public:
    IconTile(const GptToolItem& item, QWidget* parent) : QWidget(parent), _item(item) {
        setFixedSize(48, 48);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QLinearGradient g(0, 0, 48, 48);
        g.setColorAt(0, _item.gradientStart);
        g.setColorAt(1, _item.gradientEnd);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), 14, 14);
        // An icon asset takes precedence; the initial is drawn just for a tool whose asset name is
        // empty.
        if (!_item.iconAsset.isEmpty()) {
            ui::TovikIcon::svg(_item.iconAsset).paint(p, QRectF(rect()), 24, Qt::white);
        } else {
            p.setPen(Qt::white);
            p.setFont(ui::AppTypography::textStyle(700, 20, 1, 0).font());
            p.drawText(rect(), Qt::AlignCenter, _item.title.left(1));
        }
    }

  private:
    GptToolItem _item;
};

// At most `lines` lines of `width`, the last one ending with an ellipsis when the text goes on.
QString elidedLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString out;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        // The text ended before the permitted number of lines; an empty text comes back empty.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // Just the last permitted line is elided, and just when text remains after it. The elision
        // is given all of the remaining text, not the part that fits, because otherwise it would
        // find nothing to cut and add no ellipsis.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            out += QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        else
            out += part;
    }
    layout.endLayout();
    return out;
}

// An outlined card with a faint shadow, in the theme's colours at paint time so a theme switch
// needs no rebuild.
class ExploreCard final : public QAbstractButton {
  public:
    explicit ExploreCard(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves; paintEvent reads
        // underMouse() and would otherwise show an old border.
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& scheme = ui::schemeOf(this);
        // The inset keeps border and shadow inside the widget, where painting is clipped. For a
        // card 195 px high the box runs from y = 1 to 192, and the shadow, moved down by up to 2
        // px, ends at 194.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1, -1.5, -3);
        for (int i = 1; i <= 2; ++i) {  // the shadow, two soft steps below the card
            QColor s = scheme.shadow;
            s.setAlphaF(0.035);
            p.setPen(Qt::NoPen);
            p.setBrush(s);
            p.drawRoundedRect(box.translated(0, i), 18, 18);
        }
        p.setBrush(scheme.brightness == core::Brightness::dark ? scheme.surfaceContainer
                                                               : scheme.surfaceContainerLowest);
        QColor border = scheme.outlineVariant;
        // Keyboard focus gets the same stronger border as the pointer, so the card can be found
        // without a mouse.
        if (underMouse() || hasFocus()) border = scheme.outline;
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(box, 18, 18);
    }
};

// Builds one card of a given width and a fixed height, which keeps the grid's rows even. The
// tool's id is stored in the "toolId" property and the object name is what cards() searches for,
// so both have to stay in step with their readers.
QWidget* card(const GptToolItem& item, int width, QWidget* parent, std::function<void()> onTap) {
    auto* c = new ExploreCard(parent);
    c->setObjectName(QStringLiteral("explore-gpt-card"));
    c->setProperty("toolId", item.id);
    c->setAccessibleName(item.title);
    c->setFixedSize(width, 195);
    auto* col = ui::vbox(c, 8, QMargins(14, 14, 14, 14));
    col->addWidget(new IconTile(item, c));
    auto* tag = text(item.tagLine, 600, 10, QStringLiteral("card-tag"), c);
    QColor tint = item.accentColor;
    tint.setAlphaF(0.15);
    // The background needs the HexArgb form, since the plain name() leaves out the alpha: 15 %
    // opacity becomes the leading pair 26 in "#26rrggbb".
    tag->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:6px;padding:2px 6px;")
                           .arg(item.accentColor.name(), tint.name(QColor::HexArgb)));
    // Keeps the tag's background as wide as its text instead of stretching across the card.
    tag->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    col->addWidget(tag, 0, Qt::AlignLeft);
    col->addWidget(text(item.title, 600, 16, QStringLiteral("card-title"), c));
    auto* d = text(item.description, 300, 12, QStringLiteral("card-description"), c);
    d->setWordWrap(true);
    d->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is made with the full text first because its font is needed to measure the lines.
    // 28 is the sum of the card's side margins, so a card of 280 px wraps its description at 252
    // px, to three lines at most.
    d->setText(elidedLines(item.description, d->font(), width - 28, 3));
    col->addWidget(d);
    col->addStretch();
    QObject::connect(c, &QAbstractButton::clicked, c, std::move(onTap));
    return c;
}

namespace icons = ui::MaterialIcons;

// The drive's mark: a 76 px violet disc with a white cloud-upload icon.
class CloudDisc final : public QWidget {
  public:
    explicit CloudDisc(QWidget* parent) : QWidget(parent) { setFixedSize(76, 76); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7c, 0x3a, 0xed));
        p.drawEllipse(rect());
        ui::TovikIcon::material(icons::cloudUpload).paint(p, QRectF(rect()), 36, Qt::white);
    }
};

// The small dot before the compact header's caption.
class Dot final : public QWidget {
  public:
    Dot(QColor color, QWidget* parent) : QWidget(parent), _color(color) { setFixedSize(6, 6); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

  private:
    QColor _color;
};

}  // namespace

// A section's index equals its position in this list, and it also picks the dialog's icon, serves
// as the dialog's result and becomes the tab in the pushed location. Reordering the list means
// changing all of these together.
const QList<GptDriveSection>& gptDriveSections() {
    static const QList<GptDriveSection> sections = {{0, "home", "Home"},
                                                    {1, "my_drive", "My Drive"},
                                                    {2, "shared_with_me", "Shared\nwith me"},
                                                    {3, "trash", "Trash"}};
    return sections;
}

// Shows the dialog and suspends until it has closed, then reports the choice. A section button
// closes the route with its index as an int, while the close button passes no value and so leads
// to no call of onChoice. The parameters live in the coroutine's frame, so callers may let go of
// their own copies.
QCoro::Task<void> showGptDriveDialog(QWidget* context, std::function<void(int, QString)> onChoice) {
    auto builder = [context = QPointer<QWidget>(context)] {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("gpt-drive-dialog"));
        auto* col = new QVBoxLayout(content);
        // The handlers hold a guarded pointer and look the route up when clicked, because the
        // content is not yet inside a route while it is being built. Once the content is gone a
        // click does nothing.
        QPointer<QWidget> self = content;
        const auto closeWith = [self](std::optional<std::any> v) {
            if (self)
                if (auto* r = ui::ModalRoute::of(self)) r->close(std::move(v));
        };
        auto* closeRow = new QHBoxLayout;
        closeRow->addStretch();
        ui::TovikAppButton::Options round;
        round.width = 36;
        round.height = 36;
        round.borderRadius = ui::CornerRadii::all(18);
        auto* close = ui::TovikAppButton::icon(
            ui::TovikIcon::material(icons::close).withSize(20), [closeWith] { closeWith(std::nullopt); },
            round);
        close->setParent(content);
        close->setObjectName(QStringLiteral("gpt-drive-close"));
        close->setToolTip(QStringLiteral("Close"));
        close->setAccessibleName(QStringLiteral("Close"));
        closeRow->addWidget(close);
        col->addLayout(closeRow);
        col->addWidget(new CloudDisc(content), 0, Qt::AlignHCenter);
        auto* title = text(QStringLiteral("GPT Drive"), 600, 21, QStringLiteral("gpt-drive-title"), content);
        title->setAlignment(Qt::AlignCenter);
        col->addWidget(title);
        // Catalogue entry 0 is the drive, so the dialog repeats the description of its card.
        auto* body =
            text(GptToolItem::catalog()[0].description, 300, 14, QStringLiteral("gpt-drive-text"), content);
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        col->addWidget(body);
        auto* divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        divider->setStyleSheet(
            QStringLiteral("background:%1;border:none;").arg(ui::schemeOf(context).outlineVariant.name()));
        col->addWidget(divider);
        auto* row = new QHBoxLayout;
        // Ordered like gptDriveSections(): the section's index selects the icon, and the remainder
        // keeps the lookup within these four.
        const char32_t sectionIcons[] = {icons::home, icons::creditCard, icons::people, icons::deleteBin};
        for (const auto& s : gptDriveSections()) {
            auto* b = new ui::TovikRoundButton(s.label, sectionIcons[s.index % 4],
                                               ui::TovikRoundButton::Look::outlined, 56, content);
            b->setObjectName(QStringLiteral("gpt-drive-section"));
            b->setProperty("category", s.category);
            QObject::connect(b, &QAbstractButton::clicked, content,
                             [closeWith, s] { closeWith(std::any(s.index)); });
            row->addWidget(b, 0, Qt::AlignTop);
        }
        col->addLayout(row);
        ui::TovikAppDialog::Options o;
        o.content = content;
        o.maxWidth = 380;
        o.radius = 28;
        return static_cast<QWidget*>(new ui::TovikAppDialog(o));
    };
    // It fades in while it grows from 94 % to its full size.
    QCoro::Task<std::optional<std::any>> shown = ui::TovikAppDialog::show(context, builder, true, 0.94);
    const std::optional<std::any> result = co_await shown;
    // Anything but an int counts as no choice; the type check comes before the cast, which would
    // throw on another type.
    if (!result || result->type() != typeid(int)) co_return;
    const int index = std::any_cast<int>(*result);
    // The index is turned back into its section to recover the category: 2 gives onChoice(2,
    // "shared_with_me"). An index outside the list matches nothing and is dropped.
    for (const auto& s : gptDriveSections())
        if (s.index == index && onChoice) onChoice(s.index, s.category);
}

// Builds both bars and the header once; resizeEvent() later decides which are visible. The page
// closes the cubit when it is destroyed, so the caller should hand over one that nothing else
// still needs.
ExploreGptPage::ExploreGptPage(std::shared_ptr<ExploreGptCubit> cubit,
                               std::function<void(const QString&, std::any)> push, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _push(std::move(push)) {
    setObjectName(QStringLiteral("explore-gpt-page"));
    setAccessibleName(QStringLiteral("Explore GPTs"));
    // The router is looked up at each push rather than kept, and a push without a router does
    // nothing.
    if (!_push)
        _push = [](const QString& location, std::any extra) {
            if (auto* r = core::AppRouter::router()) r->push(location, std::move(extra));
        };
    auto* outer = ui::vbox(this, 0);
    const QString tagline =
        QStringLiteral("Explore powerful tools that elevate your workflow, organize work, and adapt to you.");
    {
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Explore GPTs");
        // The compact bar is made before the description and inset are set on the shared options,
        // so it takes the title alone. In the compact layout the tagline stands in the header
        // instead.
        _compactBar = new ui::TovikAppBar(bar, this);
        _compactBar->setObjectName(QStringLiteral("explore-app-bar-compact"));
        bar.description = tagline;
        bar.horizontalInset = 32;
        _wideBar = new ui::TovikAppBar(bar, this);
        _wideBar->setObjectName(QStringLiteral("explore-app-bar"));
        outer->addWidget(_compactBar);
        outer->addWidget(_wideBar);
    }
    auto* col = ui::vbox(nullptr, 8, QMargins(20, 8, 20, 16));
    outer->addLayout(col, 1);
    _header = new QWidget(this);
    auto* hcol = new QVBoxLayout(_header);
    hcol->setContentsMargins(0, 4, 0, 4);
    const QColor accent = GptToolItem::catalog()[0].accentColor;
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    auto* dot = new Dot(accent, _header);
    captionRow->addWidget(dot, 0, Qt::AlignVCenter);
    auto* caption =
        text(QStringLiteral("NEXT-GEN INTELLIGENCE"), 600, 11, QStringLiteral("explore-caption"), _header);
    QFont spaced = caption->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    caption->setFont(spaced);
    caption->setStyleSheet(QStringLiteral("color:%1;").arg(accent.name()));
    captionRow->addWidget(caption);
    captionRow->addStretch();
    hcol->addLayout(captionRow);
    auto* headline = text(tagline, 600, 16, QStringLiteral("explore-headline"), _header);
    headline->setWordWrap(true);
    hcol->addWidget(headline);
    col->addWidget(_header);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    col->addWidget(_scroll, 1);
    // Later states redraw the grid through this subscription; the call after it draws the state
    // the cubit already has.
    _states = _cubit->stream().listen([this](const ExploreGptState&) { rebuild(); });
    rebuild();
}

ExploreGptPage::~ExploreGptPage() {
    // The subscription ends first, so that closing the cubit cannot call rebuild() on a page being
    // destroyed.
    _states.cancel();
    _cubit->close();
}

// Finds the cards of the current grid by object name. The pointers go stale at the next rebuild,
// so ask again after a resize or a change of the tools.
QList<QWidget*> ExploreGptPage::cards() const {
    QList<QWidget*> out;
    if (auto* w = _scroll->widget()) out = w->findChildren<QWidget*>(QStringLiteral("explore-gpt-card"));
    return out;
}

void ExploreGptPage::openTool(const GptToolItem& item) {
    if (item.id == u"gpt_drive") {
        // The dialog outlives this call, and the page may be destroyed while it is open; the
        // guarded pointer then drops the choice.
        QPointer<ExploreGptPage> self = this;
        showGptDriveDialog(this, [self](int index, QString category) {
            if (self) self->chooseDriveSection(index, category);
        });
        return;
    }
    _push(item.route, std::any());
}

// Passes the choice twice, in the location's query and in the extra map. Index 2 with
// "shared_with_me" gives "/gpt-drive?tab=2&category=shared_with_me" and a map holding the same two
// values.
void ExploreGptPage::chooseDriveSection(int index, const QString& category) {
    _push(gptDriveLocation(index, category),
          QVariantMap{{QStringLiteral("initialIndex"), index}, {QStringLiteral("category"), category}});
}

void ExploreGptPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Qt delivers a resize event before a widget is first shown, so the right bar is chosen before
    // anything is visible.
    _wideBar->setVisible(!isCompact());
    _compactBar->setVisible(isCompact());
    _header->setVisible(isCompact());
    rebuild();
}

void ExploreGptPage::rebuild() {
    const bool compact = isCompact();
    const int available = std::max(200, width() - 40 - 16);  // the page's margins and a scroll bar
    const int gap = compact ? 12 : 16;
    // A gap is added to the available width because n columns need only n - 1 gaps. A page 1100 px
    // wide has 1044 available, and 1060 / 296 gives 3 columns; at 600 px it is 560 / 296, a single
    // column.
    const int columns = compact ? 2 : std::max(1, (available + gap) / (280 + gap));
    // Wide cards stop at 280 px, while compact ones share the full width: at 599 px, 543 available
    // less one gap of 12 gives two cards of 265. The 10000 simply lifts the limit.
    const int cardWidth = std::min(compact ? 10000 : 280, (available - (columns - 1) * gap) / columns);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    int i = 0;
    // The handler copies the item, since the card lives on after this loop and the cubit's list
    // may be replaced meanwhile. Cards fill row by row: with 3 columns, tool 7 goes to row 2,
    // column 1.
    for (const auto& item : _cubit->state().tools) {
        layout->addWidget(card(item, cardWidth, grid, [this, item] { openTool(item); }), i / columns,
                          i % columns, Qt::AlignLeft | Qt::AlignTop);
        ++i;
    }
    // An empty row below the cards and an empty column to their right take the spare space, so the
    // cards stay packed at the top left. Ten tools in 3 columns end in row 3, and row 4 stretches.
    layout->setRowStretch(i / columns + 1, 1);
    layout->setColumnStretch(columns, 1);
    // The scroll area takes ownership of the new grid and deletes the one before it, along with
    // its cards.
    _scroll->setWidget(grid);
    _columns = columns;
}

}  // namespace tovik::explore_gpt
