/*
 * Shows a searchable country list and returns the choice to whoever awaits it. Each change of the
 * query rebuilds the filtered countries and the list rows together, and the row delegate, the
 * highlight and the pick all look a country up by its row number. Picking calls the optional
 * callback and, inside a modal route, closes that route with the country as its result. The static
 * entry point chooses between a bottom sheet and a dialog by window width, awaits either, and
 * unpacks that result.
 */
#include "ui_kit/components/country/tovik_country_picker.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/components/dialogs/dialog_parts.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tovik::ui {

namespace {

// One dense row: flag, name (bold for the current country), dial code.
class CountryRowDelegate : public QStyledItemDelegate {
  public:
    CountryRowDelegate(const TovikCountryPicker* picker, QObject* parent)
        : QStyledItemDelegate(parent), _picker(picker) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(200, 44); }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& scheme = core::ThemeScope::of(_picker).scheme;
        const auto& styles = AppTheme::textStylesOrCompact(_picker);
        const int row = index.row();
        // The row indexes the picker's own vector, not the item's data, so a row beyond it is
        // skipped.
        if (row < 0 || row >= _picker->filtered().size()) return;
        const CountryInfo& c = _picker->filtered()[row];
        // Being current takes precedence over hover, so the current row keeps its wash under the
        // mouse.
        const bool current = row == _picker->selectedRow();
        const QRectF r = option.rect;
        // The view uses the same painter for its other rows, so the render hint and whatever the
        // text drawing sets must be undone.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (current) {
            QColor wash = scheme.primary;
            wash.setAlphaF(0.08);
            p->fillRect(r, wash);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor wash = scheme.onSurface;
            wash.setAlphaF(0.04);
            p->fillRect(r, wash);
        }
        paintSingleLine(*p, QRectF(r.left() + 16, r.top(), 32, r.height()), c.flag(), styles.text21,
                        scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
        AppTextStyle name = styles.text14;
        name.fontWeight = current ? 600 : 400;
        // The dial code's width includes its 16 px right margin, and the name gets what is left:
        // in a row 388 wide with a 30 px code, 388 - 56 - 46 = 286.
        const double dialWidth = textWidth(c.dialCode(), styles.text14) + 16;
        paintSingleLine(*p, QRectF(r.left() + 56, r.top(), r.width() - 56 - dialWidth, r.height()), c.name(),
                        name, scheme.onSurface, Qt::AlignLeft | Qt::AlignVCenter);
        paintSingleLine(*p, QRectF(r.right() - dialWidth, r.top(), dialWidth - 16, r.height()), c.dialCode(),
                        styles.text14, scheme.onSurfaceVariant, Qt::AlignRight | Qt::AlignVCenter);
        p->restore();
    }

  private:
    const TovikCountryPicker* _picker;
};

}  // namespace

TovikCountryPicker::TovikCountryPicker(std::optional<CountryInfo> country,
                                       std::function<void(const CountryInfo&)> onPick, QWidget* parent)
    : QWidget(parent), _country(std::move(country)), _onPick(std::move(onPick)) {
    auto* column = ui::vbox(this, 12, QMargins(16, 16, 16, 8));
    _query = new QLineEdit(this);
    _query->setObjectName(QStringLiteral("country-search"));
    _query->setPlaceholderText(QStringLiteral("Search country or code"));
    _query->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    _query->setClearButtonEnabled(true);
    _query->setMinimumHeight(44);
    column->addWidget(_query);
    _list = new QListWidget(this);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(true);
    // The delegate belongs to the list but reads its rows and the current country from the picker.
    _list->setItemDelegate(new CountryRowDelegate(this, _list));
    _list->viewport()->setAutoFillBackground(false);
    column->addWidget(_list, 1);
    _empty = new TovikText(QStringLiteral("No countries found"), AppTextStyle{},
                           TovikText::Options{.alignment = Qt::AlignHCenter}, this);
    column->addWidget(_empty, 1);
    connect(_query, &QLineEdit::textChanged, this, [this] { onQueryChanged(); });
    connect(_query, &QLineEdit::returnPressed, this, [this] {
        // Return takes the first match, so a search can be finished without the mouse.
        if (!_filtered.isEmpty()) pick(0);
    });
    connect(_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(_list->row(item)); });
    // The first filling takes the same path as a typed change, so the list and the empty message
    // start out consistent.
    onQueryChanged();
    restyle();
    _query->setFocus();
    ModalRoute::focusOnOpen(_query);
}

void TovikCountryPicker::onQueryChanged() {
    // Item i of the list and _filtered[i] must stay the same country, as pick() and the delegate
    // rely on the row alone. Sorting or hiding items in the list by itself would break that.
    _filtered = CountryCatalog::filter(_query->text());
    _list->clear();
    for (const CountryInfo& c : _filtered) {
        auto* item = new QListWidgetItem(c.name(), _list);
        // Lets assistive technology announce the dial code, which is otherwise only painted by the
        // delegate.
        item->setData(Qt::AccessibleTextRole, c.name() + QLatin1Char(' ') + c.dialCode());
    }
    const bool empty = _filtered.isEmpty();
    // Exactly one of the two is shown, and both have the same stretch, so the message takes the
    // list's place.
    _list->setVisible(!empty);
    _empty->setVisible(empty);
}

bool TovikCountryPicker::showsEmptyMessage() const {
    return _filtered.isEmpty();
}

// Gives -1 when there is no current country or the query has filtered it out; the delegate then
// highlights no row.
int TovikCountryPicker::selectedRow() const {
    if (!_country) return -1;
    for (int i = 0; i < _filtered.size(); ++i)
        if (_filtered[i] == *_country) return i;
    return -1;
}

void TovikCountryPicker::pick(int row) {
    if (row < 0 || row >= _filtered.size()) return;
    // Copied, so the choice stays valid even if the callback changes the query and with it
    // _filtered.
    const CountryInfo chosen = _filtered[row];
    if (_onPick) _onPick(chosen);
    if (ModalRoute::of(this)) popRoute(this, std::any(chosen));  // never the page below an embedded picker
}

// Runs once from the constructor and again whenever event() sees a change of styles, so it sets
// each colour anew from the theme.
void TovikCountryPicker::restyle() {
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    _empty->setStyle(asPublicSans(styles.text14, {.color = scheme.onSurfaceVariant, .fontWeight = 300}));
    _query->setFont(styles.text14.font());
    _query->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 12px; padding: 0 12px 0 4px;"
                       " color: %2; background: transparent; }"
                       "QLineEdit:focus { border-color: %3; }")
            .arg(scheme.outlineVariant.name(QColor::HexArgb), scheme.onSurface.name(QColor::HexArgb),
                 scheme.primary.name(QColor::HexArgb)));
    QPalette pal = _query->palette();
    pal.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
    _query->setPalette(pal);
    // The search glyph before the text.
    if (_query->actions().isEmpty()) {
        const TovikIcon icon = TovikIcon::material(MaterialIcons::search);
        QImage glyph(40, 40, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is turned into a pixmap.
            QPainter p(&glyph);
            icon.paint(p, QRectF(0, 0, 40, 40), 36, scheme.onSurfaceVariant);
        }
        _query->addAction(QIcon(QPixmap::fromImage(glyph)), QLineEdit::LeadingPosition);
    }
}

bool TovikCountryPicker::event(QEvent* e) {
    if (AppTheme::changesStyles(e)) restyle();
    // The event goes on to the base class in either case; restyling doesn't consume it.
    return QWidget::event(e);
}

// Yields the picked country, or nothing if no route could be opened. The pickers made here get no
// callback, so the choice travels only as the route's result.
QCoro::Task<std::optional<CountryInfo>> TovikCountryPicker::show(QWidget* context,
                                                                 std::optional<CountryInfo> current) {
    QWidget* host = AppTheme::overlayHostOf(context);
    // Without a host the width counts as 800 and, for a sheet, the height as 600.
    const int width = host ? host->window()->width() : 800;
    std::optional<std::any> result;
    if (opensAsSheet(width)) {
        // A sheet takes 85 % of the window's height: 680 in a window 800 high.
        const int height = host ? int(host->window()->height() * 0.85) : 600;
        // Built before the await: GCC 12 destroys the captures of a lambda made inside a co_await
        // expression twice (here the current country's strings).
        std::function<QWidget*(QWidget*)> build = [current, height](QWidget*) {
            auto* picker = new TovikCountryPicker(current);
            picker->setFixedHeight(height);
            return picker;
        };
        result = co_await TovikBottomSheet::show(context, std::move(build));
    } else {
        auto* picker = new TovikCountryPicker(current);
        picker->setMaximumSize(420, 560);
        picker->setMinimumSize(320, 420);
        // Its ground painted in the theme in effect at each paint: a colour fixed when it opened stayed
        // light under a switch to a dark theme, whose light names then stood on it unread.
        auto self = std::make_shared<QPointer<QWidget>>();
        // The colour function needs the card it is passed to, which doesn't exist yet. It
        // therefore shares a pointer that is filled in right after construction, and which becomes
        // null when the card is deleted.
        auto* card = new dialog_parts::Box([self] {
            return BoxDecoration{.color = core::ThemeScope::of(*self).scheme.surface, .radii = CornerRadii::all(16)};
        });
        *self = card;
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picker);
        ModalRoute::Options options;
        options.maxWidth = 420;
        ModalRoute* route = ModalRoute::push(context, card, options);
        if (!route) co_return std::nullopt;
        // Held in a local, so the wait doesn't reach through the route pointer while the dialog
        // closes.
        auto completion = route->completion();
        result = co_await *completion;
    }
    // pick() wraps a CountryInfo in the std::any, so the type asked for here has to stay the same
    // as there.
    co_return result ? routeValue<CountryInfo>(*result) : std::nullopt;
}

}  // namespace tovik::ui
