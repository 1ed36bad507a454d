#include "features/answer/widgets/answer_prompt_rail.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/regex/regex.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::answer {
namespace {

constexpr int kWidth = 232, kTile = 40, kHeader = 60;

// A tile's target: drawn by the rail, it only takes the click, the focus and the name.
class TileButton final : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::schemeOf(this).primary, 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

bool isGeneratedPicture(const QString& html) {
    static const Regex image(u"<\\s*img\\b"_qs, u"i"_qs);
    static const Regex structure(u"<\\s*(?:h[1-6]|ul|ol|table)\\b"_qs, u"i"_qs);
    return image.test(html, 0) && !structure.test(html, 0) && answerPlainText(html).size() < 500;
}

}  // namespace

QString answerPromptKindLabel(AnswerPromptKind kind) {
    switch (kind) {
        case AnswerPromptKind::image:
            return QStringLiteral("Image");
        case AnswerPromptKind::video:
            return QStringLiteral("Video");
        case AnswerPromptKind::text:
            break;
    }
    return QStringLiteral("Answer");
}

AnswerPromptKind answerPromptKindOf(bool playableVideo, const QString& html, const QString& query,
                                    AnswerPromptTool tool) {
    const QString q = query.trimmed().toLower();
    const QString h = html.toLower();
    if (tool == AnswerPromptTool::imageToVideo) return AnswerPromptKind::video;
    if (q.startsWith(u"image to video") || playableVideo) return AnswerPromptKind::video;
    if (h.contains(u"<video") || h.contains(u"data-video-id=")) return AnswerPromptKind::video;
    if (tool == AnswerPromptTool::createImage || tool == AnswerPromptTool::editImage)
        return AnswerPromptKind::image;
    for (const char* p : {"create an image", "create image", "edit an image", "edit image"})
        if (q.startsWith(QLatin1String(p))) return AnswerPromptKind::image;
    if (isGeneratedPicture(html)) return AnswerPromptKind::image;
    return AnswerPromptKind::text;
}

AnswerPromptRail::AnswerPromptRail(QList<AnswerPromptLibraryItem> items, std::function<void(int)> onSelect,
                                   QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("answer-prompt-rail"));
    setFixedWidth(kWidth);
    placeTileButtons();
}

void AnswerPromptRail::placeTileButtons() {
    while (_tileButtons.size() > _items.size()) delete _tileButtons.takeLast();
    while (_tileButtons.size() < _items.size()) {
        const int index = int(_tileButtons.size());
        auto* b = new TileButton(this);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QAbstractButton::clicked, this, [this, index] { select(index); });
        _tileButtons << b;
    }
    for (int i = 0; i < _items.size(); ++i) {
        QAbstractButton* b = _tileButtons[i];
        b->setAccessibleName(QStringLiteral("Prompt %1, %2").arg(i + 1).arg(_items[i].title));
        b->setToolTip(_items[i].title);
        const QRect r = tileRect(i);
        b->setGeometry(r);
        b->setVisible(!r.isEmpty());
    }
}

void AnswerPromptRail::setItems(QList<AnswerPromptLibraryItem> items) {
    const bool grew = items.size() != _items.size();
    _items = std::move(items);
    updateGeometry();
    if (grew) revealActive();
    placeTileButtons();
    update();
}

int AnswerPromptRail::activeIndex() const {
    return _items.isEmpty() ? 0 : std::clamp(_active, 0, int(_items.size()) - 1);
}

void AnswerPromptRail::setActiveIndex(int index) {
    if (index == _active) return;
    _active = index;
    revealActive(true);
}

int AnswerPromptRail::listHeight() const {
    return std::max(48, height() - kHeader - 8);
}

void AnswerPromptRail::revealActive(bool animate) {
    // Keeps the active tile in the middle of the list, measured on the rail's own height: a rail
    // sized after the scroll was taken must not keep an offset its list no longer needs. A new
    // active tile is scrolled to in 220 ms, easing out.
    const int listH = listHeight();
    const int total = int(_items.size()) * kTile;
    const int target =
        std::clamp(activeIndex() * kTile + kTile / 2 - listH / 2, 0, std::max(0, total - listH));
    if (_scrollMotion) _scrollMotion->stop();
    const int ms = animate ? AnswerMotion::duration(220) : 0;
    if (ms <= 0 || target == _scroll) {
        _scroll = target;
        placeTileButtons();
        update();
        return;
    }
    if (!_scrollMotion) {
        _scrollMotion = new QVariantAnimation(this);
        _scrollMotion->setEasingCurve(QEasingCurve::OutCubic);
        connect(_scrollMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _scroll = v.toInt();
            placeTileButtons();
            update();
        });
    }
    _scrollMotion->setDuration(ms);
    _scrollMotion->setStartValue(_scroll);
    _scrollMotion->setEndValue(target);
    _scrollMotion->start();
}

void AnswerPromptRail::resizeEvent(QResizeEvent*) {
    revealActive();
}

QRect AnswerPromptRail::tileRect(int index) const {
    return QRect(8, kHeader + index * kTile - _scroll, width() - 16, kTile)
        .intersected(QRect(0, kHeader, width(), listHeight()));
}

void AnswerPromptRail::select(int index) {
    if (_onSelect && index >= 0 && index < _items.size()) _onSelect(index);
}

QSize AnswerPromptRail::sizeHint() const {
    return {kWidth, std::min(300, kHeader + 8 + int(_items.size()) * kTile)};
}

void AnswerPromptRail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    const auto& t = textStylesOf(this);
    p.setPen(QPen(paint::scaleAlpha(outlineVariantOf(s), 0.7), 1));
    p.setBrush(s.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    auto title = t.text16;
    title.fontWeight = 600;
    ui::paintSingleLine(p, QRectF(14, 10, width() - 28, 22), QStringLiteral("Prompts"), title, s.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
    ui::paintSingleLine(p, QRectF(14, 32, width() - 28, 18), QStringLiteral("List of prompts in this chat"),
                        t.text12, s.primary, Qt::AlignLeft | Qt::AlignVCenter);
    p.setClipRect(QRect(0, kHeader, width(), height() - kHeader - 4));
    const int active = activeIndex();
    for (int i = 0; i < _items.size(); ++i) {
        const QRectF tile(8, kHeader + i * kTile - _scroll, width() - 16, kTile);
        const bool isActive = i == active;
        if (isActive) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(s.primary, 0.08));
            p.drawRoundedRect(tile, 8, 8);
        }
        const QColor line = i <= active ? s.primary : paint::scaleAlpha(outlineVariantOf(s), 0.9);
        const double cx = tile.left() + 12;
        if (i > 0) p.fillRect(QRectF(cx - 0.75, tile.top(), 1.5, 9), line);
        if (i < _items.size() - 1)
            p.fillRect(QRectF(cx - 0.75, tile.bottom() - 9, 1.5, 9), i < active ? s.primary : line);
        const QRectF circle(cx - 11, tile.center().y() - 11, 22, 22);
        p.setPen(QPen(isActive || i < active ? s.primary : outlineVariantOf(s), 1.5));
        p.setBrush(isActive ? s.primary : s.surface);
        p.drawEllipse(circle);
        auto num = t.text12;
        num.fontWeight = 600;
        ui::paintSingleLine(p, circle, QString::number(i + 1), num,
                            isActive ? s.onPrimary : (i < active ? s.primary : variantOf(s)));
        auto label = t.text14;
        label.fontWeight = isActive ? 600 : 500;
        ui::paintSingleLine(p, QRectF(tile.left() + 36, tile.top(), tile.width() - 40, tile.height()),
                            _items[i].title, label, isActive ? s.onSurface : variantOf(s),
                            Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void AnswerPromptRail::mouseReleaseEvent(QMouseEvent* e) {
    const int y = int(e->position().y()) - kHeader + _scroll;
    if (e->position().y() < kHeader || y < 0) return;
    select(y / kTile);
}

void AnswerPromptRail::wheelEvent(QWheelEvent* e) {
    const int listH = listHeight();
    const int total = int(_items.size()) * kTile;
    if (_scrollMotion) _scrollMotion->stop();
    _scroll = std::clamp(_scroll - e->angleDelta().y() / 2, 0, std::max(0, total - listH));
    placeTileButtons();
    update();
}

void showAnswerPromptLibrary(QWidget* context, std::function<void(int)> onSelect,
                             QList<AnswerPromptLibraryItem> items) {
    ui::TovikBottomSheet::show(context, [items, onSelect](QWidget* sheet) -> QWidget* {
        auto* list = new QWidget;
        auto* col = new QVBoxLayout(list);
        col->setContentsMargins(16, 12, 16, 16);
        col->setSpacing(8);
        const auto& t = textStylesOf(sheet);
        auto title = t.text16;
        title.fontWeight = 600;
        col->addWidget(new ui::TovikText(QStringLiteral("Prompts"), title, list));
        col->addWidget(new ui::TovikText(QStringLiteral("List of prompts in this chat"), t.text12, list));
        QPointer<QWidget> guard(sheet);
        for (int i = 0; i < items.size(); ++i) {
            auto* row = new AnswerFrame(
                [](const core::ColorScheme& s) { return decoration(s.surface, outlineVariantOf(s), 14); },
                QMargins(12, 10, 12, 10), QBoxLayout::TopToBottom, list);
            auto st = t.text14;
            st.fontWeight = 600;
            row->box()->addWidget(
                new ui::TovikText(QStringLiteral("%1  %2   · %3")
                                      .arg(i + 1)
                                      .arg(items[i].title, answerPromptKindLabel(items[i].kind)),
                                  st, {.maxLines = 1}, row));
            if (!items[i].preview.isEmpty())
                row->box()->addWidget(new ui::TovikText(items[i].preview, t.text12, {.maxLines = 2}, row));
            row->setOnTap([guard, onSelect, i] {
                if (auto* route = guard ? ui::ModalRoute::of(guard) : nullptr) route->close();
                QTimer::singleShot(0, [onSelect, i] {
                    if (onSelect) onSelect(i);
                });
            });
            col->addWidget(row);
        }
        auto* scroll = new QScrollArea;
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(int(sheet->window()->height() * 0.6));
        return scroll;
    });
}

}  // namespace tovik::answer
