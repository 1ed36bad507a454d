/*
 * Shows a web page in a live preview: a header with navigation, title and layout pills above a web
 * view in a frame. Navigation and layout choices go to the page's cubit, which works the web view
 * through PreviewWebViewController. The view's signals are fed back to the cubit, and a state it
 * emits leads applyState to have the header and the viewport read the cubit again. The cubit must
 * therefore exist before both of them, and the page starts listening only after they are built.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/router/route.h"
#include "platform/router/router.h"
#include "rovivod_ai/src/presentation/web_preview/html_preview_cubit.h"
#include "rovivod_ai/src/presentation/web_preview/web_preview_pages.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_chrome_colors.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/webview/app_web_view_page.h"
#include "ui_kit/webview/preview/preview_scheme.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWebEngineHistory>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace html_preview_detail {

namespace {

constexpr QRgb kOrange = 0xFFEA580C;
constexpr QRgb kGreen = 0xFF10B981;
constexpr char32_t kBackIcon = 0xe5c4, kForwardIcon = 0xe5c8, kRefreshIcon = 0xe5d5, kCloseIcon = 0xe5cd;

const RovivodChromeColors& chromeOf(const QWidget* w) {
    return RovivodChromeColors::of(*core::ThemeScope::refOf(w));
}

// Takes the style by value, so the shared text style of the theme is not changed.
ui::AppTextStyle styled(ui::AppTextStyle style, int weight, QColor color) {
    style.fontWeight = weight;
    style.color = color;
    return style;
}

// Builds a button without a parent; the layout it is added to gives it one. An empty action stands
// for an unavailable button: it gets a faint icon and no press effect. Both are worked out before
// the action is moved into the button, since it is not to be read afterwards.
QWidget* toolbarButton(const QString& tooltip, char32_t glyph, std::function<void()> action, int size,
                       int iconSize, bool framed, const core::ColorScheme& scheme) {
    ui::TovikAppButton::Options o;
    o.width = size;
    o.height = size;
    o.borderRadius = ui::CornerRadii::all(8);
    o.enableScaleEffect = static_cast<bool>(action);
    if (framed) {
        o.backgroundColor = scheme.surfaceContainerLow;
        o.outlineColor = paint::withAlpha(scheme.outlineVariant, 0.55);
    }
    const QColor color = action ? scheme.onSurface : paint::withAlpha(scheme.onSurfaceVariant, 0.38);
    auto* button = ui::TovikAppButton::icon(
        ui::TovikIcon::material(glyph).withSize(iconSize).withColor(color), std::move(action), o);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// A rounded box in the low surface colour with an outline, holding a row of children.
class ClusterBox : public QWidget {
  public:
    ClusterBox(int padding, QWidget* parent) : QWidget(parent) {
        row = new QHBoxLayout(this);
        row->setContentsMargins(padding, padding, padding, padding);
        row->setSpacing(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Open to HeaderBar, which inserts and replaces the children through it.
    QHBoxLayout* row;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = ui::schemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(path, scheme.surfaceContainerLow);
        p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, 0.55), 1));
        p.drawPath(path);
    }
};

// One choice of the layout switcher. Two things describe its state: the checked flag, which
// switches the icon colour, text colour and label weight at once, and _selection, running from 0
// to 1, which fades the raised background.
class LayoutOptionPill : public QAbstractButton {
  public:
    LayoutOptionPill(HtmlPreviewLayout layout, QWidget* parent) : QAbstractButton(parent), layout(layout) {
        setToolTip(layoutInfo(layout).tooltip);
        setAccessibleName(layoutInfo(layout).label);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        _fade = new QVariantAnimation(this);
        _fade->setDuration(160);
        _fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _selection = v.toDouble();
            update();
        });
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setSelected(bool selected) {
        // When the flag already matches and no fade is running, _selection is simply brought in
        // line. Otherwise a fade starts from the present value, so a pill turned off when it had
        // reached 0.4 fades from 0.4 and does not jump to 1 first.
        if (isChecked() == selected && _fade->state() != QAbstractAnimation::Running) {
            _selection = selected ? 1 : 0;
            return;
        }
        setChecked(selected);
        _fade->stop();
        _fade->setStartValue(_selection);
        _fade->setEndValue(selected ? 1.0 : 0.0);
        _fade->start();
        // The label is heavier when selected, 600 against 500, so the width the pill asks for can
        // change.
        updateGeometry();
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(labelStyle().font());
        // A 40 px label gives 10 + 15 + 5 + 40 + 10 = 80. paintEvent places the icon at the same
        // 10 px, 1 for the inset of the box and 9 inside it.
        return {10 + 15 + 5 + fm.horizontalAdvance(layoutInfo(layout).label) + 10,
                std::max(15, fm.height()) + 10};
    }
    // Tells HeaderBar which layout the pill stands for. The name hides QWidget::layout() within
    // this class.
    const HtmlPreviewLayout layout;

  protected:
    ui::AppTextStyle labelStyle() const {
        return styled(ui::AppTheme::textStylesOrCompact(this).text12, isChecked() ? 600 : 500, QColor());
    }
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = ui::schemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (_selection > 0) {
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(0, 1).adjusted(-1, -1, 1, 1), 8, 8);
            // A scheme without a shadow colour falls back to black. The alpha follows the fade:
            // halfway through it is 0.04.
            p.fillPath(shadow, paint::withAlpha(scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black),
                                                0.08 * _selection));
            QPainterPath fill;
            fill.addRoundedRect(box, 7, 7);
            p.fillPath(fill, paint::withAlpha(scheme.surface, _selection));
        }
        const QColor muted = scheme.onSurfaceVariant;
        const QColor iconColor = isChecked() ? QColor::fromRgba(kOrange) : muted;
        const QRectF icon(box.left() + 9, box.center().y() - 7.5, 15, 15);
        ui::TovikIcon::material(layoutInfo(layout).icon).paint(p, icon, 15, iconColor);
        p.setFont(labelStyle().font());
        p.setPen(isChecked() ? scheme.onSurface : muted);
        p.drawText(QRectF(icon.right() + 5, box.top(), box.right() - icon.right() - 5, box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, layoutInfo(layout).label);
    }

  private:
    QVariantAnimation* _fade;
    double _selection = 0;
};

// The 6 px status dot of the title block.
class StatusDot : public QWidget {
  public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }
    // Plain data: whoever changes it must call update() as well, as HeaderBar::apply does.
    QColor color = QColor::fromRgba(kOrange);

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(rect());
    }
};

class TitleBlock : public QWidget {
  public:
    explicit TitleBlock(QWidget* parent) : QWidget(parent) {
        const auto& styles = ui::AppTheme::textStylesOrCompact(this);
        const auto& scheme = ui::schemeOf(this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        title = new ui::TovikText(QString::fromLatin1(kHtmlPreviewDefaultTitle),
                                  styled(styles.text14, 600, scheme.onSurface),
                                  ui::TovikText::Options{.maxLines = 1, .wrap = false}, this);
        column->addWidget(title);
        auto* status = new QHBoxLayout;
        status->setSpacing(5);
        dot = new StatusDot(this);
        status->addWidget(dot, 0, Qt::AlignVCenter);
        status->addWidget(
            new ui::TovikText(u"Live Web Preview"_s, styled(styles.text11, 400, scheme.onSurfaceVariant),
                              ui::TovikText::Options{.maxLines = 1, .wrap = false}, this),
            1);
        column->addLayout(status);
        // With the Ignored policy a long title does not widen the header; the block takes the
        // space its stretch is given.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    ui::TovikText* title;
    StatusDot* dot;
};

// The 2 px line under the header: progress while loading (moving until the first report), else
// empty space.
class ProgressLine : public QWidget {
  public:
    explicit ProgressLine(QWidget* parent) : QWidget(parent) {
        setFixedHeight(2);
        _phase = new QVariantAnimation(this);
        _phase->setStartValue(0.0);
        _phase->setEndValue(1.0);
        _phase->setDuration(1200);
        // A loop count of -1 repeats until stop() is called, which set() does as soon as there is
        // progress to show or loading ends.
        _phase->setLoopCount(-1);
        connect(_phase, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    void set(bool loading, double progress) {
        _loading = loading;
        _progress = progress;
        const bool moving = loading && !(progress > 0);
        // A running sweep is left alone, because starting it again at a further report would throw
        // the bar back to the left edge.
        if (moving && _phase->state() != QAbstractAnimation::Running) _phase->start();
        if (!moving) _phase->stop();
        update();
    }
    bool isIndeterminate() const { return _loading && !(_progress > 0); }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!_loading) return;
        QPainter p(this);
        const QColor orange = QColor::fromRgba(kOrange);
        if (_progress > 0) {
            // Progress is a fraction: 0.4 fills 400 px of a 1000 px line, and values above 1 are
            // cut to the full width.
            p.fillRect(QRectF(0, 0, width() * std::min(_progress, 1.0), height()), orange);
        } else {
            const double t = _phase->currentValue().toDouble();
            const double w = width() * 0.3;
            // The bar enters from beyond the left edge and leaves at the right. On a 1000 px line
            // it is 300 wide and starts at -300, is at -300 + 1300 * 0.5 = 350 halfway, and ends
            // at 1000.
            p.fillRect(QRectF(-w + (width() + w) * t, 0, w, height()), orange);
        }
    }

  private:
    QVariantAnimation* _phase;
    bool _loading = true;
    double _progress = 0;
};

QWidget* verticalDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 22);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(u"background: %1;"_s.arg(
        paint::withAlpha(ui::schemeOf(parent).outlineVariant, 0.6).name(QColor::HexArgb)));
    return line;
}

// Deletes the layout items and nested layouts but leaves the widgets alive with their parent,
// because arrange() puts those same widgets into a new layout.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

}  // namespace

// Order matters here: rebuildNavigation needs _navigation, and arrange needs the column layout and
// each part it places. Reload is added after the first rebuildNavigation call, so it follows Back
// and Forward.
HeaderBar::HeaderBar(AgentHtmlPreviewPage* page, QWidget* parent) : QWidget(parent), _page(page) {
    const auto& scheme = ui::schemeOf(this);
    auto* navigation = new ClusterBox(2, this);
    _navigation = navigation;
    rebuildNavigation();
    navigation->row->addWidget(toolbarButton(
        u"Reload"_s, kRefreshIcon, [page] { page->cubit().reload(page->document()); }, 30, 17, false,
        scheme));
    _title = new TitleBlock(this);
    auto* switcher = new ClusterBox(3, this);
    _switcher = switcher;
    for (HtmlPreviewLayout layout : kHtmlPreviewLayouts) {
        auto* pill = new LayoutOptionPill(layout, switcher);
        // A click only tells the cubit. The other pills learn of the change when apply() runs on
        // the new state.
        connect(pill, &QAbstractButton::clicked, this, [page, layout] { page->cubit().setLayout(layout); });
        switcher->row->addWidget(pill);
        _pills << pill;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area leaves the switcher at its own size, so it can scroll when the window is
    // narrower; apply() has to adjust that size itself.
    scroll->setWidgetResizable(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    scroll->viewport()->setAutoFillBackground(false);
    _switcherScroll = scroll;
    _divider = verticalDivider(this);
    _close = toolbarButton(
        u"Close"_s, kCloseIcon, [page] { page->close(); }, 34, 18, true, scheme);
    _progress = new ProgressLine(this);
    auto* column = new QVBoxLayout(this);
    // Keeps the children off the last pixel row, where paintEvent draws the border line.
    column->setContentsMargins(0, 0, 0, 1);  // the bottom border
    column->setSpacing(0);
    arrange(true);
    apply();
}

// Replaces Back or Forward when its availability has changed. A button's action and colour are
// settled when it is made, so it has to be built anew; _builtBack and _builtForward remember what
// the present buttons were built for, which spares them on states that change something else.
void HeaderBar::rebuildNavigation() {
    const HtmlPreviewState& s = _page->cubit().state();
    const auto& scheme = ui::schemeOf(this);
    auto* row = static_cast<ClusterBox*>(_navigation)->row;
    AgentHtmlPreviewPage* page = _page;
    if (!_backButton || _builtBack != s.canGoBack) {
        QWidget* old = _backButton;
        _backButton =
            toolbarButton(u"Back"_s, kBackIcon,
                          s.canGoBack ? std::function<void()>([page] { page->cubit().goBack(); }) : nullptr,
                          30, 17, false, scheme);
        if (old) {
            // The new button takes the old one's place in the row, so the order stays Back,
            // Forward, Reload. deleteLater keeps the old button until control returns to the event
            // loop, even if this runs from within its own click.
            row->replaceWidget(old, _backButton);
            old->deleteLater();
        } else {
            row->insertWidget(0, _backButton);
        }
        _builtBack = s.canGoBack;
    }
    if (!_forwardButton || _builtForward != s.canGoForward) {
        QWidget* old = _forwardButton;
        _forwardButton = toolbarButton(
            u"Forward"_s, kForwardIcon,
            s.canGoForward ? std::function<void()>([page] { page->cubit().goForward(); }) : nullptr, 30, 17,
            false, scheme);
        if (old) {
            row->replaceWidget(old, _forwardButton);
            old->deleteLater();
        } else {
            row->insertWidget(1, _forwardButton);
        }
        _builtForward = s.canGoForward;
    }
}

// Places the same widgets in one row when wide, or with the switcher on a scrolling second line
// when narrow. _arranged lets the first call through, when _wide does not yet describe a real
// arrangement; after that only a change of mode does any work.
void HeaderBar::arrange(bool wide) {
    if (_arranged && wide == _wide) return;
    _arranged = true;
    _wide = wide;
    auto* column = static_cast<QVBoxLayout*>(layout());
    clearLayout(column);
    auto* scroll = static_cast<QScrollArea*>(_switcherScroll);
    // Takes the switcher back from the scroll area, which otherwise goes on owning it and showing
    // it inside itself.
    if (scroll->widget()) scroll->takeWidget();
    auto* content = new QVBoxLayout;
    // Room on the leading side for the window's own buttons.
    content->setContentsMargins(80, 8, 12, 8);
    content->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    if (wide) {
        // Changing the parent hides a widget, which is why _switcher->show() is called further
        // down.
        _switcher->setParent(this);
        row->addWidget(_navigation);
        row->addSpacing(12);
        row->addWidget(_title, 1);
        row->addSpacing(12);
        row->addWidget(_switcher);
        row->addSpacing(10);
        row->addWidget(_divider);
        row->addSpacing(10);
        row->addWidget(_close);
        _switcherScroll->hide();
        _divider->show();
        _switcher->show();
        content->addLayout(row);
    } else {
        row->addWidget(_navigation);
        row->addSpacing(10);
        row->addWidget(_title, 1);
        row->addSpacing(8);
        row->addWidget(_close);
        _divider->hide();
        content->addLayout(row);
        scroll->setWidget(_switcher);
        // A widget given to a scroll area that is already visible stays hidden until it is shown
        // explicitly.
        _switcher->show();
        // Leaves room for the horizontal scroll bar below the pills, so that it does not cover
        // them when it appears.
        scroll->setFixedHeight(_switcher->sizeHint().height() +
                               scroll->horizontalScrollBar()->sizeHint().height());
        content->addWidget(scroll);
        _switcherScroll->show();
    }
    column->addLayout(content);
    column->addWidget(_progress);
}

// Brings the header in line with the cubit's current state. It can run at any time after
// construction, since it compares or overwrites and does not count on what changed.
void HeaderBar::apply() {
    const HtmlPreviewState& s = _page->cubit().state();
    rebuildNavigation();
    auto* title = static_cast<TitleBlock*>(_title);
    // A title of nothing but spaces counts as missing and gives the default one; any other is
    // shown untrimmed.
    const QString text =
        s.pageTitle.trimmed().isEmpty() ? QString::fromLatin1(kHtmlPreviewDefaultTitle) : s.pageTitle;
    title->title->setText(text);
    title->dot->color = QColor::fromRgba(s.isLoading ? kOrange : kGreen);
    title->dot->update();
    for (QWidget* w : _pills) {
        auto* pill = static_cast<LayoutOptionPill*>(w);
        pill->setSelected(pill->layout == s.layout);
    }
    // Pills change width with their selection, and inside the scroll area no layout resizes the
    // switcher.
    _switcher->adjustSize();
    static_cast<ProgressLine*>(_progress)->set(s.isLoading, s.loadProgress);
}

QString HeaderBar::shownTitle() const {
    return static_cast<TitleBlock*>(_title)->title->text();
}

bool HeaderBar::backEnabled() const {
    return _backButton && _backButton->isEnabled();
}

bool HeaderBar::forwardEnabled() const {
    return _forwardButton && _forwardButton->isEnabled();
}

// Returns null when no pill was built for the layout.
QWidget* HeaderBar::layoutPill(HtmlPreviewLayout layout) const {
    for (QWidget* w : _pills)
        if (static_cast<LayoutOptionPill*>(w)->layout == layout) return w;
    return nullptr;
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chromeOf(this).headerBackground);
    p.fillRect(QRect(0, height() - 1, width(), 1), paint::withAlpha(ui::schemeOf(this).outlineVariant, 0.6));
}

void HeaderBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At 840 px the header is in one row, at 839 in two. Calling this on each resize costs little,
    // as arrange() returns at once while the mode stays the same.
    arrange(width() >= 840);
}

namespace {

// The frame's fill and border; the web view sits inside the border.
class ViewportFrame : public QWidget {
  public:
    explicit ViewportFrame(QWidget* parent) : QWidget(parent) {}
    double radius = 0;
    double border = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = ui::schemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A pen is centred on its path, so the path is inset by half the border to keep the whole
        // stroke inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius,
                            radius);
        p.fillPath(path, scheme.surface);
        if (border > 0) {
            p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, 0.75), border));
            p.drawPath(path);
        }
    }
};

class Veil : public QWidget {
  public:
    explicit Veil(QWidget* parent) : QWidget(parent) {
        auto* centre = new QVBoxLayout(this);
        centre->addWidget(new ui::TovikSpinner(14, QColor::fromRgba(kOrange), this), 0, Qt::AlignCenter);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), paint::withAlpha(ui::schemeOf(this).surface, 0.3));
    }
};

class Badge : public QWidget {
  public:
    explicit Badge(QWidget* parent) : QWidget(parent) {}
    HtmlPreviewLayout layout = HtmlPreviewLayout::web;
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {10 + 13 + 6 + fm.horizontalAdvance(layoutInfo(layout).badge) + 10,
                std::max(13, fm.height()) + 8};
    }
    // Hides QWidget::font(), so that sizeHint and paintEvent measure and draw with the same font.
    QFont font() const {
        return styled(ui::AppTheme::textStylesOrCompact(this).text11, 600, QColor()).font();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = ui::schemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        p.fillPath(path, scheme.surface);
        p.setPen(QPen(paint::withAlpha(scheme.outlineVariant, 0.6), 1));
        p.drawPath(path);
        const QRectF icon(10, height() / 2.0 - 6.5, 13, 13);
        ui::TovikIcon::material(layoutInfo(layout).icon).paint(p, icon, 13, QColor::fromRgba(kOrange));
        p.setFont(font());
        p.setPen(scheme.onSurfaceVariant);
        p.drawText(QRectF(icon.right() + 6, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   layoutInfo(layout).badge);
    }
};

}  // namespace

// Takes the web view's holder into the frame. The veil is created after that, which puts it above
// the holder. _from and _to start out equal, so the first placement does not move; their width is
// corrected by resizeEvent once the body has its real size.
ViewportBody::ViewportBody(AgentHtmlPreviewPage* page, QWidget* webViewGate, QWidget* parent)
    : QWidget(parent), _page(page), _gate(webViewGate) {
    _frame = new ViewportFrame(this);
    _gate->setParent(_frame);
    _veil = new Veil(_frame);
    _badge = new Badge(this);
    _badge->hide();
    _layout = page->cubit().state().layout;
    _from = _to = metricsFor(_layout);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(220);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _t = v.toDouble();
        place();
    });
    apply();
}

// Gives the margins in the order left, top, right, bottom, then the frame's width. A layout
// without a frame width gets the default Metrics.
ViewportBody::Metrics ViewportBody::metricsFor(HtmlPreviewLayout layout) const {
    const auto& info = layoutInfo(layout);
    if (!info.frameWidth) return {};
    return {12, 12, 12, 16, frameWidthFor(layout, width())};
}

// Turns metrics into a rectangle for the body's current size, centred across; a negative width
// means the full inner width. In a 1000 by 800 body, margins of 12, 12, 12, 16, a width of 400 and
// a badge 23 high give left 12 + (976 - 400) / 2 = 300, top 12 + 23 + 10 = 45 and height 784 - 45
// = 739. Room for the badge depends on _layout and not on the metrics passed in.
QRectF ViewportBody::frameAt(const Metrics& m) const {
    const QRectF inner = QRectF(rect()).adjusted(m.left, m.top, -m.right, -m.bottom);
    double top = inner.top();
    if (layoutInfo(_layout).frameWidth) top += _badge->sizeHint().height() + 10;
    const double w = m.width < 0 ? inner.width() : std::min(m.width, inner.width());
    return QRectF(inner.left() + (inner.width() - w) / 2, top, std::max(0.0, w),
                  std::max(0.0, inner.bottom() - top));
}

// Where the frame will come to rest, while frameRect() tells where it is at the moment, perhaps in
// mid-animation.
QRect ViewportBody::targetFrameRect() const {
    return frameAt(_to).toAlignedRect();
}

QRect ViewportBody::frameRect() const {
    return _frame->geometry();
}

bool ViewportBody::showsVeil() const {
    // isHidden() reports the veil's own setting; isVisible() would also be false while the page
    // itself is not on screen.
    return !_veil->isHidden();
}

QString ViewportBody::badgeText() const {
    return _badge->isHidden() ? QString() : layoutInfo(static_cast<Badge*>(_badge)->layout).badge;
}

void ViewportBody::apply() {
    const HtmlPreviewState& s = _page->cubit().state();
    _veil->setVisible(s.isLoading);
    // States that change only loading or the title skip this block, so they do not disturb a
    // running animation.
    if (s.layout != _layout) {
        // From where the frame is now to the new layout's place.
        const double t = _t;
        // The margins are blended at the present step, and the width is the frame's real one, so a
        // switch made in mid-animation starts from there. A left margin going from 12 to 0 is 6 at
        // the halfway point.
        Metrics now{_from.left + (_to.left - _from.left) * t, _from.top + (_to.top - _from.top) * t,
                    _from.right + (_to.right - _from.right) * t,
                    _from.bottom + (_to.bottom - _from.bottom) * t, double(_frame->width())};
        _layout = s.layout;
        _from = now;
        _to = metricsFor(_layout);
        static_cast<Badge*>(_badge)->layout = _layout;
        _badge->setVisible(layoutInfo(_layout).frameWidth.has_value());
        // Set back before place() runs below, so the frame is first laid out at the start of the
        // new move and not at its end.
        _t = 0;
        _animation->stop();
        _animation->start();
    }
    place();
    update();
}

// Sets the frame, the web view, the veil and the badge for the current step. Both ends are
// computed from the body's present size, so a resize during the animation is taken in. Position
// and size glide, while corner radius and border switch to the new layout's values at once.
void ViewportBody::place() {
    const double t = _t;
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    const QRectF target = frameAt(_to);
    const QRectF start = frameAt(_from);
    QRectF r(lerp(start.left(), target.left()), lerp(start.top(), target.top()),
             lerp(start.width(), target.width()), lerp(start.height(), target.height()));
    auto* frame = static_cast<ViewportFrame*>(_frame);
    const auto& info = layoutInfo(_layout);
    frame->radius = info.cornerRadius;
    frame->border = info.borderWidth.value_or(0);
    frame->setGeometry(r.toAlignedRect());
    // Rounded up to whole pixels, so a border of 1.5 insets the web view by 2 and stays uncovered.
    const int inset = int(std::ceil(frame->border));
    const QRect inside = frame->rect().adjusted(inset, inset, -inset, -inset);
    _gate->setGeometry(inside);
    _veil->setGeometry(inside);
    if (info.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(inside.size())),
                            std::max(0.0, info.cornerRadius - inset),
                            std::max(0.0, info.cornerRadius - inset));
        // The frame's rounding does not clip its children, so the view's holder is cut by a mask
        // in its own coordinates. The radius shrinks with the inset: 16 with an inset of 2 gives
        // 14.
        _gate->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    } else {
        // Without this, the rounded mask of the layout before would go on cutting the corners.
        _gate->clearMask();
    }
    if (!_badge->isHidden()) {
        const QSize b = _badge->sizeHint();
        // The 10 px above the frame match the 10 that frameAt adds below the badge's height.
        _badge->setGeometry(int(r.center().x() - b.width() / 2.0), int(r.top() - 10 - b.height()), b.width(),
                            b.height());
    }
    // The body itself paints the shadow around the frame, so it has to be repainted when the frame
    // moves.
    update();
}

void ViewportBody::paintEvent(QPaintEvent*) {
    const bool framed = layoutInfo(_layout).frameWidth.has_value();
    QPainter p(this);
    p.fillRect(rect(), framed ? chromeOf(this).viewportBackdrop : ui::schemeOf(this).surface);
    if (!framed) return;
    // A soft shadow under the frame (blur 24, 8 down), drawn in rings.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(_frame->geometry()).translated(0, 8);
    const QColor shadow = chromeOf(this).viewportShadow;
    const double radius = layoutInfo(_layout).cornerRadius;
    for (int i = 12; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(frame.adjusted(-i, -i, i, i), radius + i, radius + i);
        QColor c = shadow;
        // The rings overlap, so the alpha builds up towards the frame. The outermost has the
        // weight 1 - 12/13 = 1/13 and the innermost 12/13; together they come to 6, and 6/12 lets
        // the shadow reach about half of its colour's own alpha.
        c.setAlphaF(shadow.alphaF() / 12.0 * (1.0 - i / 13.0));
        p.fillPath(ring, c);
    }
}

void ViewportBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The frame's width can depend on the body's. At rest _from follows, so that both ends agree;
    // during an animation it keeps the starting point and only the goal moves.
    _to = metricsFor(_layout);
    if (_animation->state() != QAbstractAnimation::Running) _from = _to;
    place();
}

}  // namespace html_preview_detail

namespace {

// The holder's view of the page's web view; a view that has gone answers by throwing.
class PreviewWebViewController : public HtmlPreviewController {
  public:
    explicit PreviewWebViewController(ui::PreviewWebView* view) : _view(view) {}
    QCoro::Task<bool> canGoBack() override { co_return view()->history()->canGoBack(); }
    QCoro::Task<bool> canGoForward() override { co_return view()->history()->canGoForward(); }
    // Through the history: the view's own back and forward actions go by action states that
    // the preview page does not keep up to date.
    QCoro::Task<void> goBack() override {
        view()->history()->back();
        co_return;
    }
    QCoro::Task<void> goForward() override {
        view()->history()->forward();
        co_return;
    }
    QCoro::Task<QUrl> currentUrl() override { co_return view()->url(); }
    QCoro::Task<void> loadDocument(QString html) override {
        view()->showDocument(html);
        co_return;
    }
    QCoro::Task<void> reloadPage() override {
        view()->reload();
        co_return;
    }

  private:
    ui::PreviewWebView* view() const {
        if (!_view) throw std::runtime_error("the preview's web view is gone");
        return _view;
    }
    QPointer<ui::PreviewWebView> _view;
};

// Chromium names a page without a title by its address; the preview keeps its own title then.
QString previewDocumentTitle(const QWebEngineView* view, const QString& title) {
    const QString url = view->url().toString();
    if (title == url || title == view->url().toString(QUrl::StripTrailingSlash) ||
        title.startsWith(QString::fromLatin1(ui::kPreviewScheme) + u':'))
        return {};
    return title;
}

}  // namespace

AgentHtmlPreviewPage::Services AgentHtmlPreviewPage::defaultServices() {
    Services s;
    s.openExternal = [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        // Other schemes, file for example, are dropped without a message.
        if (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s)
            QDesktopServices::openUrl(url);
    };
    s.pop = [](QWidget* page) { ui::popRoute(page); };
    return s;
}

// The cubit is made in the initialiser list because HeaderBar and ViewportBody read its state in
// their constructors.
AgentHtmlPreviewPage::AgentHtmlPreviewPage(QString html, QWidget* parent, Services services)
    : QWidget(parent),
      _document(prepareHtmlPreviewDocument(html)),
      _services(std::move(services)),
      _cubit(std::make_unique<HtmlPreviewCubit>()) {
    setFocusPolicy(Qt::StrongFocus);
    auto* scaffold = new QWidget;
    auto* column = new QVBoxLayout(scaffold);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<AgentHtmlPreviewPage> self(this);
    // The builder calls back for the web view, so the page is held through a QPointer; if it has
    // gone, an empty widget is returned in place of a view.
    auto* gate = new ui::UiKitWebViewEnvironmentBuilder(
        [self](QWidget*, const std::optional<ui::WebViewEnvironment>&) -> QWidget* {
            return self ? self->makeWebView() : new QWidget;
        },
        ui::windowsInAppWebViewEnvironment);
    auto* theme = new ui::AppTheme(scaffold, this);
    _header = new html_preview_detail::HeaderBar(this, scaffold);
    _viewport = new html_preview_detail::ViewportBody(this, gate, scaffold);
    column->addWidget(_header);
    column->addWidget(_viewport, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(theme);
    const auto alive = _lifetime.token();
    // Listening starts after _header and _viewport are set, as applyState uses both. The state
    // passed in is ignored, since they read it from the cubit.
    _states = _cubit->stream().listen([this, alive](const HtmlPreviewState&) {
        if (alive) applyState();
    });
}

AgentHtmlPreviewPage::~AgentHtmlPreviewPage() {
    // The lifetime ends first, so a callback that arrives during the rest of the teardown finds
    // its token expired and leaves the cubit alone. The child widgets go later, in QWidget's
    // destructor, after the members.
    _lifetime.end();
    _states.cancel();
    _cubit->close();
}

ui::PreviewWebView* AgentHtmlPreviewPage::webView() const {
    return _view;
}

// Creates the web view and ties it to the cubit. The signals are connected and the controller is
// set before the document is shown, so the first load already reports its start, progress and
// title.
QWidget* AgentHtmlPreviewPage::makeWebView() {
    _view = new ui::PreviewWebView;
    ui::PreviewWebPage* page = _view->previewPage();
    page->setBackgroundColor(Qt::white);
    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    // A copy of the function is captured, so the link handler does not depend on the page object.
    const auto openExternal = _services.openExternal;
    page->setExternalLinkHandler([openExternal](const QUrl& url) {
        if (openExternal) openExternal(url);
    });
    HtmlPreviewCubit* cubit = _cubit.get();
    QPointer<ui::PreviewWebView> view = _view;
    connect(_view, &QWebEngineView::titleChanged, this, [cubit, view](const QString& title) {
        cubit->onTitleChanged(previewDocumentTitle(view, title));
    });
    connect(_view, &QWebEngineView::loadStarted, this, [cubit] { cubit->onLoadStart(); });
    connect(_view, &QWebEngineView::urlChanged, this, [cubit] { cubit->syncNavigationState(); });
    connect(_view, &QWebEngineView::loadProgress, this,
            [cubit](int percent) { cubit->onProgressChanged(percent); });
    const auto alive = _lifetime.token();
    // After a failed load the error is reported and the title is still asked for, so onLoadStop
    // follows in both cases as long as the view and the page exist.
    connect(_view, &QWebEngineView::loadFinished, this, [cubit, view, alive](bool ok) {
        if (!ok) cubit->onReceivedError();
        if (!view) return;
        // The document's own title: Chromium would answer a page without one with its address.
        view->page()->runJavaScript(u"document.title"_s, [cubit, alive](const QVariant& title) {
            if (alive) cubit->onLoadStop(title.toString());
        });
    });
    _cubit->setController(std::make_shared<PreviewWebViewController>(_view));
    _view->showDocument(_document);
    return _view;
}

void AgentHtmlPreviewPage::applyState() {
    _header->apply();
    _viewport->apply();
}

// Hands the cubit a way to leave the page and lets it decide on its use. The callback holds a
// QPointer because it may run after the page has gone. close(), in contrast, pops the route
// without asking the cubit.
void AgentHtmlPreviewPage::requestBack() {
    QPointer<AgentHtmlPreviewPage> self(this);
    _cubit->handleBack([self] {
        if (self && self->_services.pop) self->_services.pop(self);
    });
}

void AgentHtmlPreviewPage::close() {
    if (_services.pop) _services.pop(this);
}

void AgentHtmlPreviewPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // The key is consumed here, so the parent does not act on the same press.
        requestBack();
        return;
    }
    QWidget::keyPressEvent(e);
}

QWidget* AgentHtmlPreviewPage::fromRoute(const RouteState& state) {
    // The pointer form of any_cast gives null, not an exception, when the route carries nothing or
    // another type; the page then opens with an empty document.
    const auto* args = std::any_cast<AgentHtmlPreviewArgs>(&state.extra);
    return new AgentHtmlPreviewPage(args ? args->html : QString());
}

}  // namespace tovik::rovivod_ai::chat
