#include "ui_kit/components/feedback/tovik_bottom_sheet.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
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

namespace tovik::ui {

namespace {

constexpr int kHandleArea = 48;

class SheetSurface : public QWidget {
  public:
    explicit SheetSurface(TovikBottomSheet* sheet) : _sheet(sheet) {
        sheet->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAccessibleName(QStringLiteral("Bottom sheet"));
    }
    bool hasHeightForWidth() const override { return true; }
    int band() const { return _sheet->look().handle ? kHandleArea : 0; }
    int heightForWidth(int w) const override { return band() + _sheet->heightForWidth(w); }
    QSize sizeHint() const override { return QSize(640, heightForWidth(640)); }

  protected:
    void resizeEvent(QResizeEvent*) override { _sheet->setGeometry(0, band(), width(), height() - band()); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = core::ThemeScope::of(this).scheme;
        p.translate(0, _drag);
        const auto& look = _sheet->look();
        const double r = look.topRadius;
        p.fillPath(roundedPath(QRectF(rect()), CornerRadii{r, r, 0, 0}),
                   look.color ? look.color(s) : s.surface);
        if (!look.handle) return;
        QColor handle = s.onSurfaceVariant;
        handle.setAlphaF(0.4);
        p.fillPath(roundedPath(QRectF((width() - 32) / 2.0, 22, 32, 4), CornerRadii::all(2)), handle);
    }
    void mousePressEvent(QMouseEvent* e) override {
        _dragging = e->position().y() < kHandleArea;
        _from = e->globalPosition().y();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!_dragging) return;
        _drag = qMax(0.0, e->globalPosition().y() - _from);
        _sheet->move(0, band() + qRound(_drag));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!_dragging) return;
        _dragging = false;
        if (_drag > height() / 3.0) {
            if (auto* route = ModalRoute::of(this)) route->close();
            return;
        }
        _drag = 0;
        _sheet->move(0, band());
        update();
    }

  private:
    TovikBottomSheet* _sheet;
    bool _dragging = false;
    double _from = 0;
    double _drag = 0;
};

}  // namespace

TovikBottomSheet::TovikBottomSheet(QWidget* child, std::optional<QString> title, QWidget* parent)
    : QWidget(parent) {
    setContent(child, std::move(title));
}

void TovikBottomSheet::setLook(Look look) {
    _look = std::move(look);
    if (QWidget* surface = parentWidget()) {
        surface->updateGeometry();
        surface->update();
    }
    updateGeometry();
}

void TovikBottomSheet::setContent(QWidget* child, std::optional<QString> title) {
    delete _child;
    delete _title;
    _child = child;
    _title = nullptr;
    if (_child) {
        _child->setParent(this);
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

int TovikBottomSheet::heightForWidth(int width) const {
    int h = 0;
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
    if (!AppTheme::overlayHostOf(context)) co_return std::nullopt;
    auto* sheet = new TovikBottomSheet(nullptr, std::nullopt);
    ModalRoute* route =
        ModalRoute::push(context, new SheetSurface(sheet),
                         ModalRoute::Options{.placement = ModalRoute::Placement::bottom, .enterMs = 250});
    if (!route) co_return std::nullopt;
    // The body is built for the sheet's own context, so that pops from it close the sheet.
    sheet->setContent(builder ? builder(sheet) : nullptr, std::move(title));
    route->relayout();
    auto completion = route->completion();
    std::optional<std::any> result = co_await *completion;
    co_return result;
}

}  // namespace tovik::ui
