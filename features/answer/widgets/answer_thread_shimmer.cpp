/*
 * Paints two empty cards and lays shimmering bars over them, with the source row's own placeholder
 * in between, to fill the place of a conversation. The height comes from the constants below plus
 * that placeholder's height; painting, bar placement and heightForWidth() work from the same sums,
 * so a changed spacing has to reach all of them. A theme change rebuilds the bars, because they
 * get their colours when they are created.
 */
#include "features/answer/widgets/answer_thread_shimmer.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_style.h"

#include <QEvent>
#include <QPainter>

namespace tovik::answer {
namespace {

constexpr int kPad = 16;
constexpr double kQuestionBars[] = {0.92, 0.58};
constexpr double kAnswerBars[] = {1.0, 0.96, 0.88, 1.0, 0.74, 0.52};
constexpr int kQuestionBar = 18, kQuestionGap = 8, kAnswerBar = 14, kAnswerGap = 12;
// 16 * 2 + 2 * 18 + 8 = 76, and the answer card below comes to 32 + 84 + 60 = 176. The counts 2
// and 6 match the lengths of the bar arrays above.
constexpr int kQuestionHeight = kPad * 2 + 2 * kQuestionBar + kQuestionGap;
constexpr int kAnswerHeight = kPad * 2 + 6 * kAnswerBar + 5 * kAnswerGap;
// The source placeholder brings its own side margins; it stands out over ours by them.
constexpr int kSourceSide = 16;

}  // namespace

AnswerThreadShimmer::AnswerThreadShimmer(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Loading conversation"));
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // Has to exist before buildBars(), which ends by placing this widget along with the bars.
    _sources = new AnswerSourceShimmer(this);
    buildBars();
}

void AnswerThreadShimmer::buildBars() {
    qDeleteAll(_bars);
    _bars.clear();
    const auto& s = ui::schemeOf(this);
    const auto bar = [&](int) {
        shimmer::AppShimmer::Options o;  // no fixed size: the layout sets each bar's box
        o.radius = 6;
        o.baseColor = o.backgroundColor = highestOf(s);
        o.highlightColor = s.surface;
        auto* w = new shimmer::AppShimmer(o, this);
        w->show();
        _bars << w;
    };
    for (int i = 0; i < 2; ++i) bar(kQuestionBar);
    for (int i = 0; i < 6; ++i) bar(kAnswerBar);
    // Called directly because a theme change brings no resize of its own, and the new bars have no
    // box until this runs.
    resizeEvent(nullptr);
}

bool AnswerThreadShimmer::event(QEvent* e) {
    // The bars' colours are the theme's: a switch builds them anew.
    if (e->type() == core::ThemeScope::themeChangedEvent()) buildBars();
    return QWidget::event(e);
}

QRectF AnswerThreadShimmer::questionCard() const {
    return {0.5, 0.5, width() - 1.0, kQuestionHeight - 1.0};
}

QRectF AnswerThreadShimmer::answerCard() const {
    // With a source row 100 high the card starts at 76 + 12 + 100 + 14 = 202.
    const int top = kQuestionHeight + 12 + _sources->sizeHint().height() + 14;
    return {0.5, top + 0.5, width() - 1.0, kAnswerHeight - 1.0};
}

int AnswerThreadShimmer::heightForWidth(int) const {
    return kQuestionHeight + 12 + _sources->sizeHint().height() + 14 + kAnswerHeight;
}

QSize AnswerThreadShimmer::sizeHint() const {
    return {600, heightForWidth(600)};
}

void AnswerThreadShimmer::resizeEvent(QResizeEvent*) {
    const int inner = std::max(0, width() - 2 * kPad);
    int y = kPad;
    for (int i = 0; i < 2; ++i) {
        _bars[i]->setGeometry(kPad, y, int(inner * kQuestionBars[i]), kQuestionBar);
        y += kQuestionBar + kQuestionGap;
    }
    _sources->setGeometry(-kSourceSide, kQuestionHeight + 12, width() + 2 * kSourceSide,
                          _sources->sizeHint().height());
    // The truncation drops the half pixel that answerCard() adds for its border, giving the card's
    // whole-pixel top.
    y = int(answerCard().top()) + kPad;
    for (int i = 0; i < 6; ++i) {
        // Answer bars start at index 2, after the two question bars that buildBars() adds first.
        _bars[2 + i]->setGeometry(kPad, y, int(inner * kAnswerBars[i]), kAnswerBar);
        y += kAnswerBar + kAnswerGap;
    }
}

QList<QRect> AnswerThreadShimmer::barRects() const {
    QList<QRect> out;
    for (QWidget* b : _bars) out << b->geometry();
    return out;
}

void AnswerThreadShimmer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::schemeOf(this);
    p.setBrush(s.surface);
    p.setPen(QPen(paint::scaleAlpha(s.primary, 0.2), 1));
    p.drawRoundedRect(questionCard(), 18, 18);
    p.setPen(QPen(outlineVariantOf(s), 1));
    p.drawRoundedRect(answerCard(), 18, 18);
}

}  // namespace tovik::answer
