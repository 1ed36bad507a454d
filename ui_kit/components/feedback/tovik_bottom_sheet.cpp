/*
 * Builds a modal sheet from two nested widgets: an outer surface that paints the ground, follows
 * the pointer and reports the height, and the inner sheet that lays out title and body. show()
 * pushes the surface as a route, fills the sheet and waits for the route's completion. During a
 * drag the surface keeps two values, a share of the host's height and a downward offset. On
 * release a large enough offset closes the route, and a smaller one returns to zero.
 */
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tovik::ui {

namespace {

constexpr int kHandleArea = 48;

class SheetSurface : public QWidget {
  public:
    explicit SheetSurface(TovikBottomSheet* sheet) : _sheet(sheet) {
        // Taking the sheet as a child lets Qt delete it together with the surface, and lets the
        // sheet reach the surface through parentWidget().
        sheet->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(QStringLiteral("Bottom sheet"));
    }
    bool hasHeightForWidth() const override { return true; }
    int band() const { return _sheet->look().handle ? kHandleArea : 0; }
    int heightForWidth(int w) const override {
        // A share fixes the whole height, handle band included: 0.75 of an 800 px host gives 600
        // px, of which the sheet gets 552. Without an extent the content decides.
        if (const auto share = this->share()) return qRound(*share * hostHeight());
        return band() + _sheet->heightForWidth(w);
    }
    // With an extent: the share the sheet stands at, its initial one until dragged.
    std::optional<double> share() const {
        const auto& extent = _sheet->look().extent;
        if (!extent) return std::nullopt;
        return _share >= 0 ? _share : extent->initial;
    }
    QSize sizeHint() const override { return QSize(640, heightForWidth(640)); }

  protected:
    void resizeEvent(QResizeEvent*) override { _sheet->setGeometry(0, band(), width(), height() - band()); }
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = core::ThemeScope::of(this).scheme;
        // The surface itself stays put during a pull; its painting shifts by the same offset that
        // mouseMoveEvent gives the inner sheet.
        p.translate(0, _drag);
        const auto& look = _sheet->look();
        const double r = look.topRadius;
        p.fillPath(roundedPath(QRectF(rect()), CornerRadii{r, r, 0, 0}),
                   look.color ? look.color(s) : s.surface);
        if (!look.handle) return;
        QColor handle = s.onSurfaceVariant;
        handle.setAlphaF(0.4);
        const double hw = look.handleWidth;
        // A 4 px bar starting at y 22 has its middle at 24, the centre of the 48 px band.
        p.fillPath(roundedPath(QRectF((width() - hw) / 2.0, 22, hw, 4), CornerRadii::all(2)), handle);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The top 48 px start a drag even when the look draws no handle, so a body that draws its
        // own can still be pulled there.
        _dragging = e->position().y() < kHandleArea;
        _from = e->globalPosition().y();
        _fromShare = share().value_or(0);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!_dragging) return;
        const double dy = e->globalPosition().y() - _from;
        if (const auto& extent = _sheet->look().extent; extent && hostHeight() > 0) {
            // Between its bounds the sheet grows and shrinks; below the lower one it follows
            // the pointer down towards dismissal.
            const double wanted = _fromShare - dy / hostHeight();
            // In a 1000 px host, pulling 450 px down from a share of 0.75 wants 0.30: the share
            // stops at 0.4 and the missing 0.1 becomes an offset of 100 px.
            _share = std::clamp(wanted, extent->min, extent->max);
            _drag = qMax(0.0, (extent->min - wanted) * hostHeight());
            if (auto* route = ModalRoute::of(this)) route->relayout();
        } else {
            _drag = qMax(0.0, dy);
        }
        // Comes after relayout(), because a resize of the surface puts the sheet back at band()
        // without the offset.
        _sheet->move(0, band() + qRound(_drag));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!_dragging) return;
        _dragging = false;
        // The limit is a third of the current height, so a 400 px sheet closes once pulled more
        // than 133 px. The offset is kept while closing, so the sheet does not jump up first.
        if (_drag > height() / 3.0) {
            if (auto* route = ModalRoute::of(this)) route->close();
            return;
        }
        _drag = 0;
        _sheet->move(0, band());
        update();
    }

  private:
    int hostHeight() const { return parentWidget() ? parentWidget()->height() : 0; }

    TovikBottomSheet* _sheet;
    bool _dragging = false;
    double _from = 0;
    double _drag = 0;
    double _share = -1;  // the dragged share of the window's height; none yet
    double _fromShare = 0;
};

}  // namespace

TovikBottomSheet::TovikBottomSheet(QWidget* child, std::optional<QString> title, QWidget* parent)
    : QWidget(parent) {
    setContent(child, std::move(title));
}

void TovikBottomSheet::setLook(Look look) {
    _look = std::move(look);
    // The surface reads look() whenever it measures or paints, so it needs no copy, just a
    // geometry request and a repaint.
    if (QWidget* surface = parentWidget()) {
        surface->updateGeometry();
        surface->update();
    }
    updateGeometry();
}

void TovikBottomSheet::setContent(QWidget* child, std::optional<QString> title) {
    // The sheet owns its body and title. The former ones are deleted at once, so pointers to them
    // are dead after this call and the current child must not be passed in again.
    delete _child;
    delete _title;
    _child = child;
    _title = nullptr;
    if (_child) {
        _child->setParent(this);
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        _child->show();
    }
    if (title) {
        const AppTheme* theme = AppTheme::of(this);
        const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
        AppTextStyle style =
            asPublicSans(theme ? theme->textStyles()->text16 : fallback->text16, {.fontWeight = 600});
        style.color = core::ThemeScope::of(this).scheme.onSurface;
        _title = new TovikText(*title, style, this);
        _title->show();
    }
    updateGeometry();
}

std::optional<double> TovikBottomSheet::extentShare() const {
    // SheetSurface has no Q_OBJECT macro, so qobject_cast is not available for it. A sheet under
    // some other parent has no share.
    if (const auto* surface = dynamic_cast<const SheetSurface*>(parentWidget())) return surface->share();
    return std::nullopt;
}

int TovikBottomSheet::heightForWidth(int width) const {
    int h = 0;
    // The 20 px side margins and the 8 px under the title must match resizeEvent. A 24 px title
    // over a 200 px body gives 232.
    if (_title) h += _title->heightForWidth(width - 40) + 8;
    if (_child)
        h += _child->hasHeightForWidth() ? _child->heightForWidth(width) : _child->sizeHint().height();
    return h;
}

QSize TovikBottomSheet::sizeHint() const {
    return QSize(640, heightForWidth(640));
}

void TovikBottomSheet::resizeEvent(QResizeEvent*) {
    int y = 0;
    if (_title) {
        const int h = _title->heightForWidth(width() - 40);
        _title->setGeometry(20, 0, width() - 40, h);
        y = h + 8;
    }
    if (_child) _child->setGeometry(0, y, width(), height() - y);
}

QCoro::Task<std::optional<std::any>> TovikBottomSheet::show(QWidget* context,
                                                            std::function<QWidget*(QWidget*)> builder,
                                                            std::optional<QString> title) {
    // Tested before anything is allocated, so without an overlay host the caller gets an empty
    // result and no widget is created.
    if (!AppTheme::overlayHostOf(context)) co_return std::nullopt;
    auto* sheet = new TovikBottomSheet(nullptr, std::nullopt);
    ModalRoute* route =
        ModalRoute::push(context, new SheetSurface(sheet),
                         ModalRoute::Options{.placement = ModalRoute::Placement::bottom, .enterMs = 250});
    if (!route) co_return std::nullopt;
    // The body is built for the sheet's own context, so that pops from it close the sheet.
    sheet->setContent(builder ? builder(sheet) : nullptr, std::move(title));
    // The route was pushed with an empty sheet, so it has to measure again now that the body
    // exists.
    route->relayout();
    auto completion = route->completion();
    // Neither route nor context is used after this wait, since both may be gone once the sheet has
    // closed.
    std::optional<std::any> result = co_await *completion;
    co_return result;
}

}  // namespace tovik::ui
