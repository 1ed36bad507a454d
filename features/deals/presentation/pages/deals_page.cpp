/*
 * Shows the store directory and turns clicks and typing into calls on the cubit. The page listens
 * to the cubit's stream and hands each state to the DealsLayout now on show, whose apply renews
 * the parts that changed; input goes the other way, to the cubit, and comes back as a new state.
 * Layouts for different widths share the one cubit, so the choices survive a switch between them.
 * The grid and the search panel both open stores through openDeal, which records the exit click
 * only after the link has opened.
 */
#include "features/deals/presentation/pages/deals_page.h"

#include "core/routes/app_router.h"
#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "core/user/user_provider.h"
#include "features/coins/public/coins_balance_manager.h"
#include "features/coins/public/launch_uri.h"
#include "features/deals/presentation/blocs/deals_cubit.h"
#include "features/deals/presentation/widgets/deals_controls.h"
#include "features/deals/presentation/widgets/deals_grid.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace tovik::deals {
namespace {

// The captions' colours are the theme's of the moment: a theme switch sets them again.
ui::AppTextStyle captionStyle() {
    return ui::AppTypography::textStyle(600, 11, 1.3, 0.5).withColor(ui::schemeOf(nullptr).onSurfaceVariant);
}

QString viewLabelSheet() {
    return QStringLiteral("color:%1;font-size:12px;").arg(ui::schemeOf(nullptr).onSurfaceVariant.name());
}

QString escSheet() {
    return QStringLiteral("color:%1;border:1px solid %2;border-radius:4px;padding:1px 5px;font-size:10px;")
        .arg(ui::schemeOf(nullptr).onSurfaceVariant.name(), ui::schemeOf(nullptr).outlineVariant.name());
}

// Kept to one line without wrapping, because in the wide layout the caption shares its row with
// the letter bar.
ui::TovikText* caption(const QString& text) {
    ui::TovikText::Options o;
    o.maxLines = 1;
    o.wrap = false;
    auto* t = new ui::TovikText(text, captionStyle(), o);
    t->setObjectName(QStringLiteral("deals-filter-label"));
    return t;
}

void leave() {
    // Without a router, or with no page to go back to, this does nothing.
    auto* r = core::AppRouter::router();
    if (r && r->canPop()) r->pop();
}

class IconView : public QWidget {
  public:
    // Painted in the theme's `role`, read at each paint so that a theme switch repaints it right.
    IconView(char32_t glyph, double size, QColor core::ColorScheme::*role)
        : _icon(ui::TovikIcon::material(glyph)), _size(size), _role(role) {
        setFixedSize(int(size), int(size));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        _icon.paint(p, QRectF(rect()), _size, ui::schemeOf(this).*_role);
    }

  private:
    ui::TovikIcon _icon;
    double _size;
    QColor core::ColorScheme::*_role;
};

// A panel with the surface colour, an outline and a soft shadow (the search results).
class Frame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        // The shadow is drawn first and the panel over it. The panel ends 4.5 pixels above the
        // widget's lower edge, which leaves a strip where the shadow shows.
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(core::tokens::shade(20));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 4, -2, 0), 12, 12);
        p.setPen(QPen(s.outlineVariant, 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -4.5), 12, 12);
    }
};

// The compact layout's coins pill: the sidebar badge's count ("0" until one is known).
class CoinsChip : public QWidget {
  public:
    CoinsChip() {
        setObjectName(QStringLiteral("deals-coins-chip"));
        // The coins service is optional: without it _manager stays null and the chip shows "0".
        if (locator().isRegistered<coins::CoinsBalanceManager>()) {
            _manager = locator().get<coins::CoinsBalanceManager>();
            // The listener holds a plain this, so the destructor has to remove it; the manager is
            // shared and may outlive the chip.
            _listener = _manager->coinsBadge.addListener([this] { refresh(); });
        }
        setFixedHeight(34);
        refresh();
    }
    ~CoinsChip() override {
        if (_manager) _manager->coinsBadge.removeListener(_listener);
    }
    QString count() const { return _count; }
    QSize sizeHint() const override {
        // The same bold 13 pixel font as in paintEvent, so that the measured width fits the
        // painted count. The extra 50 leaves room for the coin disc and the space around the text.
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        return QSize(int(QFontMetricsF(f).horizontalAdvance(_count + QStringLiteral("  Coins")) + 50), 34);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        p.setPen(QPen(s.outlineVariant, 1));
        p.setBrush(s.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17, 17);
        p.setPen(Qt::NoPen);
        p.setBrush(core::tokens::color::statusAmber);
        p.drawEllipse(QRectF(6, 6, 22, 22));
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(6, 6, 22, 22), Qt::AlignCenter, QStringLiteral("$"));
        p.setPen(s.onSurface);
        // The width of the count decides where the word after it starts: a count 20 pixels wide
        // puts "Coins" at 58.
        const double w = QFontMetricsF(f).horizontalAdvance(_count);
        p.drawText(QRectF(34, 0, w + 2, height()), Qt::AlignVCenter, _count);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.drawText(QRectF(38 + w, 0, width() - 38 - w, height()), Qt::AlignVCenter, QStringLiteral("Coins"));
    }

  private:
    void refresh() {
        _count = _manager ? _manager->coinsBadge.value().value_or(QStringLiteral("0")) : QStringLiteral("0");
        setAccessibleName(_count + QStringLiteral(" Coins"));
        // A longer count changes the size hint, so the surrounding layout has to be told as well
        // as the painter.
        updateGeometry();
        update();
    }
    std::shared_ptr<coins::CoinsBalanceManager> _manager;
    int _listener = 0;
    QString _count;
};

// filtersOn tells a grid emptied by the choices from a directory without any stores; only the
// first can be helped by another category, and the message says so.
QWidget* emptyState(bool filtersOn) {
    ui::TovikEmptyWidget::Options o;
    o.title = filtersOn ? QStringLiteral("No deals available") : QStringLiteral("No deals found");
    o.message = filtersOn ? QStringLiteral("Try selecting another category or check back later.")
                          : QStringLiteral("There are no deals right now. Check back later.");
    o.icon = ui::TovikIcon::material(0xe54e);  // local_offer
    auto* e = new ui::TovikEmptyWidget(o);
    e->setObjectName(QStringLiteral("deals-empty"));
    auto* holder = new QWidget;
    auto* l = ui::vbox(holder);
    l->addStretch();
    l->addWidget(ui::TovikEmptyWidget::centred(e));
    l->addStretch();
    return holder;
}

QWidget* placeholder(bool compact, int columns) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("deals-shimmer"));
    auto* c = ui::vbox(w, 12, compact ? QMargins(16, 8, 16, 16) : QMargins(32, 8, 32, 16));
    for (int i = 0; i < (compact ? 3 : 2); ++i) {
        auto* bar = new QWidget;
        bar->setFixedHeight(48);
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, ui::schemeOf(nullptr).surfaceContainerLow);
        bar->setPalette(pal);
        c->addWidget(bar);
    }
    auto* grid = new QWidget;
    auto* gl = new QGridLayout(grid);
    gl->setSpacing(compact ? 10 : 14);
    // Compact gives 8 cards in 2 columns, so 4 rows. With 3 columns the wide form gives 9 cards in
    // 3 rows, and card 4 lands in row 1, column 1, counted from 0.
    for (int i = 0; i < (compact ? 8 : columns * 3); ++i) {
        auto* card = new Frame;
        card->setMinimumHeight(compact ? 120 : 140);
        gl->addWidget(card, i / (compact ? 2 : columns), i % (compact ? 2 : columns));
    }
    c->addWidget(grid);
    c->addStretch();
    return w;
}

// The page in one of its width forms. It keeps the state it showed last and compares each new one
// with it, so the search field keeps its text while the grid, the choices or the results change
// around it.
class DealsLayout : public QWidget {
  public:
    DealsLayout(std::shared_ptr<DealsCubit> cubit, bool compact, std::optional<int> columns)
        : _cubit(std::move(cubit)), _compact(compact), _columns(columns) {
        setObjectName(compact ? QStringLiteral("deals-compact") : QStringLiteral("deals-expanded"));
        auto* outer = ui::vbox(this);
        if (compact) {
            ui::TovikAppBar::Options bar;
            bar.title = QStringLiteral("Deals");
            auto* router = core::AppRouter::router();
            // The back arrow appears only when the router has a page to return to.
            bar.automaticallyImplyLeading = router && router->canPop();
            outer->addWidget(new ui::TovikAppBar(bar));
        }
        _body = new QWidget;
        ui::vbox(_body);
        outer->addWidget(_body, 1);
        // The results panel is a child of the layout itself and not of _body, so it floats over
        // the content and stays when build replaces that content.
        _panel = new Frame(this);
        _panel->setObjectName(QStringLiteral("deals-search-panel"));
        ui::vbox(_panel, 0, QMargins(0, 0, 0, 4));
        _panel->hide();
    }
    ~DealsLayout() override = default;

    // Works from the outside in: build makes the slots, then buildChoices and showGrid fill them.
    // _shown is stored last, because every step before it compares with the previous state.
    void apply(const DealsState& s) {
        // Another phase, or a directory that turns from empty to filled or back, needs other
        // widgets; any other change keeps the built page.
        const bool rebuild =
            !_shown || _shown->kind != s.kind || (_shown->deals.isEmpty() != s.deals.isEmpty());
        if (rebuild) build(s);
        if (s.isLoaded() && !s.deals.isEmpty()) {
            const bool choiceChanged = !_shown || _shown->selectedCategory != s.selectedCategory ||
                                       _shown->selectedAlphabet != s.selectedAlphabet ||
                                       _shown->categories != s.categories;
            if (rebuild || choiceChanged) buildChoices(s);
            if (rebuild || _shown->filteredDeals != s.filteredDeals) showGrid(s);
            // Scrolls up only when a loaded directory was already on show; a first fill has no
            // position to come back from.
            if (_shown && _shown->isLoaded() && choiceChanged && _grid) _grid->animateToTop();
            // A hidden panel is skipped, since searchChanged fills it from the current state
            // before showing it.
            if (_panel->isVisible() &&
                (!_shown || _shown->searchResults != s.searchResults || _shown->isSearching != s.isSearching))
                fillPanel(s);
        }
        _shown = s;
    }

    DealsGridView* grid() const { return _grid; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (_grid) _grid->setAvailableWidth(width());
        // The panel sits in no layout, so each change of size has to place it again by hand.
        placePanel();
    }
    bool event(QEvent* e) override {
        // These labels keep the colours they were given when styled, so a theme switch has to
        // style them again. The painted widgets here read the scheme at each paint and need
        // nothing. A label that does not exist at the moment is skipped.
        if (e->type() == core::ThemeScope::themeChangedEvent()) {
            if (_label) _label->setStyle(captionStyle());
            if (_view) _view->setStyleSheet(viewLabelSheet());
            if (_esc) _esc->setStyleSheet(escSheet());
        }
        return QWidget::event(e);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Escape in the editor clears the search in the wide layout, the one that shows the ESC
        // mark. Returning true keeps the key from going on to the editor.
        if (_field && watched == _field->editor() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !_compact) {
            clearSearchField();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    // Makes the widgets for the state's kind and puts them into _body. Loading, failure and an
    // empty directory return early; only a filled directory gets the search field, the choices and
    // the grid, whose contents buildChoices and showGrid add afterwards in apply.
    void build(const DealsState& s) {
        _grid = nullptr;
        _field = nullptr;
        _choices = nullptr;
        _label = nullptr;
        hidePanel();
        auto* content = new QWidget;
        auto* c = ui::vbox(content, 12, _compact ? QMargins(16, 4, 16, 0) : QMargins(32, 16, 32, 0));
        // Title and back button of the wide layout; the compact one has both in its app bar, which
        // is why the calls below depend on _compact.
        const auto heading = [&] {
            auto* router = core::AppRouter::router();
            if (router && router->canPop()) {
                auto* back = ui::TovikAppButton::icon(ui::TovikIcon::material(0xe5c4), [] { leave(); });
                back->setObjectName(QStringLiteral("deals-back"));
                c->addWidget(back, 0, Qt::AlignLeft);
            }
            c->addWidget(new ui::TovikPageHeading(
                QStringLiteral("Deals"), QStringLiteral("Browse stores and cashback offers."), true, 600));
        };
        switch (s.kind) {
            case DealsState::Kind::initial:
            case DealsState::Kind::loading:
                // A layout that fixes no column count shows the placeholder with 3 columns.
                setContent(placeholder(_compact, _columns.value_or(3)));
                return;
            case DealsState::Kind::error: {
                if (!_compact) heading();
                ui::TovikErrorWidget::Options o;
                o.title = QStringLiteral("Something went wrong");
                o.message = s.message;
                o.retry = [cubit = _cubit] { cubit->loadDeals(); };
                o.secondaryLabel = QStringLiteral("Go Back");
                o.secondaryAction = [] { leave(); };
                c->addWidget(ui::TovikErrorWidget::centred(o, QStringLiteral("deals-error")), 1);
                setContent(content);
                return;
            }
            case DealsState::Kind::loaded:
                break;
        }
        if (s.deals.isEmpty()) {
            if (!_compact) heading();
            c->addWidget(emptyState(false), 1);
            setContent(content);
            return;
        }
        if (_compact) {
            c->addWidget(new CoinsChip, 0, Qt::AlignRight);
        } else {
            heading();
        }
        _fieldRow = new QWidget;
        auto* fr = ui::hbox(_fieldRow, 12);
        _field = searchField();
        // The stretch of 3 here and 2 for the dropdown shares out the wide row: at 512 pixels,
        // less the gap of 12, the field gets 300 and the dropdown 200, as far as their own size
        // limits allow.
        fr->addWidget(_field, 3);
        c->addWidget(_fieldRow);
        _choices = new QWidget;
        ui::vbox(_choices, 12);
        c->addWidget(_choices);
        if (!_compact) {
            // The dropdown gets a slot of its own so that buildChoices can replace it without
            // touching the field beside it, where the shopper may be typing.
            _dropdownSlot = new QWidget;
            ui::vbox(_dropdownSlot);
            fr->addWidget(_dropdownSlot, 2);
        }
        _grid = new DealsGridView(
            _compact, _columns, [cubit = _cubit, self = QPointer<DealsLayout>(this)](const DealEntity& d) {
                // openDeal also returns false for a store without a link, and that case stays
                // silent; the message is for a link that was there but did not open. The QPointer
                // covers a layout that has been destroyed by the time openDeal returns.
                if (!openDeal(*cubit, d) && self && !d.redirectLink.isEmpty())
                    ui::TovikSnackBar::showError(self, QStringLiteral("Unable to open link at the moment"));
            });
        _grid->setAvailableWidth(width());
        _gridSlot = new QWidget;
        ui::vbox(_gridSlot);
        c->addWidget(_gridSlot, 1);
        setContent(content);
    }

    void setContent(QWidget* content) {
        ui::replaceContent(_body, content);
        // Keeps the floating panel above whatever was just put into _body.
        _panel->raise();
    }

    // Makes the dropdown, the letter bar and the caption anew, since each of them shows the
    // current choice. Compact stacks all three; the wide form puts the dropdown beside the search
    // field and the caption on one line with the letters.
    void buildChoices(const DealsState& s) {
        if (!_choices) return;
        auto* l = _choices->layout();
        ui::clearLayout(l);
        // The callbacks only tell the cubit. The new choice comes back as a state through apply,
        // which then calls this method again, so the widgets follow the cubit and not the click.
        auto* dropdown =
            dealsCategoryDropdown(s.categories, s.selectedCategory,
                                  [cubit = _cubit](const QString& c) { cubit->selectCategory(c); });
        auto* letters = new DealsAlphabetBar(
            s.selectedAlphabet, [cubit = _cubit](const QString& l) { cubit->selectAlphabet(l); });
        _label = caption(s.filterLabel());
        if (_compact) {
            l->addWidget(dropdown);
            l->addWidget(letters);
            l->addWidget(_label);
        } else {
            ui::replaceContent(_dropdownSlot, dropdown);
            auto* line = new QWidget;
            auto* lr = ui::hbox(line, 16);
            lr->addWidget(_label, 1);
            letters->setMaximumWidth(460);
            lr->addWidget(letters, 0, Qt::AlignRight);
            l->addWidget(line);
        }
    }

    // Switches between the grid and the message for choices without a match. Each is added to the
    // slot when first needed and from then on only hidden or shown, so returning from an empty
    // choice does not need a new grid.
    void showGrid(const DealsState& s) {
        if (!_gridSlot) return;
        auto* l = _gridSlot->layout();
        if (s.filteredDeals.isEmpty()) {
            // The parent tells whether the grid has joined the slot; before that there is nothing
            // to hide.
            if (_grid && _grid->parent() == _gridSlot) _grid->hide();
            if (!_gridEmpty) {
                _gridEmpty = emptyState(true);
                l->addWidget(_gridEmpty);
            }
            _gridEmpty->show();
            return;
        }
        if (_gridEmpty) _gridEmpty->hide();
        // The first showing after build: the grid joins the slot here, in the wide form below the
        // label that names its columns.
        if (_grid->parent() != _gridSlot) {
            if (!_compact) {
                _view = new QLabel;
                _view->setObjectName(QStringLiteral("deals-view-label"));
                _view->setAlignment(Qt::AlignRight);
                _view->setStyleSheet(viewLabelSheet());
                l->addWidget(_view);
            }
            l->addWidget(_grid);
        }
        _grid->show();
        // A new category, letter or search brings fresh cards, which enter again.
        _grid->setDeals(s.filteredDeals,
                        s.selectedCategory + u'_' + s.selectedAlphabet + u'_' + s.searchQuery);
        // The count is asked of the grid because _columns may be empty; with three columns the
        // label reads "View: Grid (3-Col)".
        if (_view) _view->setText(QStringLiteral("View: Grid (%1-Col)").arg(_grid->columnCount()));
    }

    ui::TovikInputField* searchField() {
        ui::TovikInputField::Options f;
        f.hintText = QStringLiteral("Search for stores or products...");
        f.prefix = new IconView(0xe8b6, 20, &core::ColorScheme::onSurfaceVariant);  // search
        f.prefix->setObjectName(QStringLiteral("deals-search-icon"));
        _suffix = new QWidget;
        // The new holder is still empty. Forgetting which suffix was shown makes the showSuffix
        // call below fill it, even if the old field ended in the same state.
        _suffixIsClear.reset();
        ui::hbox(_suffix);
        f.suffix = _suffix;
        f.onChanged = [this](const QString& text) { searchChanged(text); };
        auto* field = new ui::TovikInputField(f);
        field->setObjectName(QStringLiteral("deals-search-field"));
        // Lets eventFilter see the Escape key before the editor does.
        if (field->editor()) field->editor()->installEventFilter(this);
        showSuffix(QString());
        return field;
    }

    // Swaps the end of the field between the clear button and the ESC mark, which only the wide
    // form has. It acts when the text turns from empty to filled or back: typing "a" swaps, and
    // going on to "ab" returns early.
    void showSuffix(const QString& text) {
        if (!_suffix) return;
        const bool clear = !text.isEmpty();
        if (_suffixIsClear && *_suffixIsClear == clear) return;
        _suffixIsClear = clear;
        auto* l = _suffix->layout();
        ui::clearLayout(l);
        if (clear) {
            auto* b =
                ui::TovikAppButton::icon(ui::TovikIcon::material(0xe14c), [this] { clearSearchField(); });
            b->setToolTip(QStringLiteral("Clear"));
            b->setObjectName(QStringLiteral("deals-search-clear"));
            l->addWidget(b);
        } else if (!_compact) {
            auto* esc = new QLabel(QStringLiteral("ESC"));
            esc->setObjectName(QStringLiteral("deals-search-esc"));
            esc->setStyleSheet(escSheet());
            // The label is deleted when the suffix is next cleared; as a QPointer, _esc then turns
            // null and the theme switch skips it.
            _esc = esc;
            l->addWidget(esc);
        }
    }

    void searchChanged(const QString& text) {
        showSuffix(text);
        // The cubit is told before the panel is filled, so that the state read below already
        // carries the busy mark for the new text.
        _cubit->onSearchChanged(text);
        // The same limit of two characters as in the cubit: a shorter text starts no search, so
        // the panel has nothing to show.
        if (text.size() >= 2) {
            // A panel already open is left to apply, which refills it when the results or the busy
            // mark change.
            if (!_panel->isVisible()) {
                fillPanel(_cubit->state());
                placePanel();
                _panel->show();
                _panel->raise();
            }
        } else {
            hidePanel();
        }
    }

    // Ends the search in every place that shows it: the panel, the field, its suffix and the
    // cubit. The panel is hidden once more at the end, so it is closed whatever the calls in
    // between have set off.
    void clearSearchField() {
        hidePanel();
        if (_field) _field->setText(QString());
        showSuffix(QString());
        _cubit->clearSearch();
        hidePanel();
    }

    void fillPanel(const DealsState& s) {
        auto* l = _panel->layout();
        ui::clearLayout(l);
        // The old content went with clearLayout, so the pointer is emptied before the early
        // return; placePanel would otherwise measure a widget that is gone.
        _panelContent = nullptr;
        if (!s.isLoaded()) return;
        _panelContent = dealsSearchPanel(s.searchResults, s.isSearching,
                                         [this](const DealEntity& d) { selectResult(d); });
        l->addWidget(_panelContent);
        placePanel();
    }

    void selectResult(const DealEntity& d) {
        clearSearchField();
        // A link that cannot be opened ends here, silently: the panel is already gone.
        openDeal(*_cubit, d);
    }

    // Puts the panel 52 pixels below the top edge of the search field, in this layout's
    // coordinates. Without a field, as while loading or after a failure, there is nothing to hang
    // it on.
    void placePanel() {
        if (!_field) return;
        const QPoint at = _field->mapTo(this, QPoint(0, 52));
        // Compact leaves 16 pixels on either side, so a layout of 360 gives a panel of 328, but
        // never less than 200. The wide form is always 500.
        const int w = qMax(200, _compact ? width() - 32 : 500);
        // The height follows the content up to a limit of 320, with 4 added for the panel's lower
        // margin: 150 gives 154, while 400 is cut to 320. Content that gives no positive height
        // for the width is measured by its size hint instead.
        const int content = _panelContent ? _panelContent->heightForWidth(w) : 0;
        const int h =
            qMin(320, (content > 0 ? content : (_panelContent ? _panelContent->sizeHint().height() : 0)) + 4);
        _panel->setFixedSize(w, h);
        _panel->move(_compact ? 16 : at.x(), at.y());
    }

    void hidePanel() {
        if (_panel) _panel->hide();
    }

    std::shared_ptr<DealsCubit> _cubit;
    bool _compact;
    // Empty when the layout fixes no column count.
    std::optional<int> _columns;
    QWidget* _body = nullptr;
    Frame* _panel = nullptr;
    // What the panel holds now, kept for measuring; null while it holds nothing.
    QWidget* _panelContent = nullptr;
    QWidget* _fieldRow = nullptr;
    QWidget* _choices = nullptr;
    QWidget* _dropdownSlot = nullptr;
    QWidget* _gridSlot = nullptr;
    QWidget* _gridEmpty = nullptr;
    QWidget* _suffix = nullptr;
    // True for the clear button, false for an empty field, and no value until the current holder
    // has been filled.
    std::optional<bool> _suffixIsClear;
    QPointer<QLabel> _esc;
    QPointer<QLabel> _view;  // goes with the content it sits in when the page is built again
    ui::TovikText* _label = nullptr;
    ui::TovikInputField* _field = nullptr;
    DealsGridView* _grid = nullptr;
    // The state applied last; while it has no value, apply builds everything.
    std::optional<DealsState> _shown;
};

// Joins the cubit to the layout for the current width. The page holds the subscription and closes
// the cubit when it goes, so a cubit given to it should not be used elsewhere afterwards.
class DealsPage : public QWidget {
  public:
    explicit DealsPage(std::shared_ptr<DealsCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("deals-page"));
        auto* l = ui::vbox(this);
        const auto make = [this](bool compact, std::optional<int> columns) {
            return [this, compact, columns]() -> QWidget* {
                auto* layout = new DealsLayout(_cubit, compact, columns);
                // A layout made in the middle of a session takes the current state at once;
                // otherwise it would stay blank until the next change.
                layout->apply(_cubit->state());
                return layout;
            };
        };
        // The three forms are compact, wide with three columns, and wide with the column count
        // left open.
        _adaptive =
            new ui::AppAdaptiveLayout(make(true, std::nullopt), make(false, 3), make(false, std::nullopt));
        l->addWidget(_adaptive);
        _sub = _cubit->stream().listen([self = QPointer<DealsPage>(this)](DealsState s) {
            if (!self) return;
            // Only the layout on show receives the state, and one made later catches up through
            // its factory. The cast also passes over a missing child.
            if (auto* layout = dynamic_cast<DealsLayout*>(self->_adaptive->currentChild())) layout->apply(s);
        });
        // Started last, so that the loading state already finds the layouts and the subscription
        // in place.
        _cubit->loadDeals();
    }
    ~DealsPage() override {
        // Cancelled before the cubit closes, so that closing sends nothing to a page being
        // destroyed.
        _sub.cancel();
        _cubit->close();
    }

  private:
    std::shared_ptr<DealsCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _sub;
};

}  // namespace

// Opens the store's link for the signed-in user and returns whether it opened. An empty link, one
// that does not parse and one that cannot be launched each end it with false, and no click is
// recorded then. With nobody signed in the id is empty and the placeholder is removed from the
// link.
bool openDeal(DealsCubit& cubit, const DealEntity& deal) {
    if (deal.redirectLink.isEmpty()) return false;
    std::optional<QString> userId;
    if (const auto& user = core::UserProvider::currentUser()) userId = user->userId();
    const auto uri = coins::tryParseLaunchUri(deal.buildTrackingUrl(userId));
    if (!uri || !core::openExternalUrl(*uri)) return false;
    cubit.recordExitClick(deal);
    return true;
}

QWidget* makeDealsPage(std::shared_ptr<DealsCubit> cubit) {
    // The page has no parent yet; the caller takes it over and puts it into place.
    return new DealsPage(std::move(cubit));
}

}  // namespace tovik::deals
