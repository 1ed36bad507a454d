/*
 * Lays out one answer as a column of four sections, video, research, revealed text and tail, and
 * reconfigures them in place on each setInput() instead of rebuilding the card. The input and the
 * reading label are stored first, because the callbacks given to the reveal read both members when
 * it builds or updates a piece of text. The tail is then picked from three keyed widgets, two of
 * which come with a callback that carries new data into an existing widget. Callers fill the video
 * slot themselves, and it has to be filled before setInput() for the video to count as content.
 */
#include "features/answer/widgets/answer_synthesis_card.h"

#include "features/answer/widgets/answer_html_document.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_html_reveal.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_turn.h"
#include "features/answer/widgets/answer_turn_cards.h"

#include <QPainter>

namespace tovik::answer {
namespace {

class Divider final : public QWidget {
  public:
    // Eight empty pixels above a one-pixel line: paintEvent() fills only y = 8, so the two must
    // change together.
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(9); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 8, width(), 1), paint::scaleAlpha(outlineVariantOf(ui::schemeOf(this)), 0.45));
    }
};

class ActionsTail final : public QWidget {
  public:
    ActionsTail(AnswerActionsInput input, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new Divider(this));
        actions = new AnswerActions(std::move(input), this);
        column->addWidget(actions);
    }
    // Public so that the tail's update callback can hand a new input to the bar without rebuilding
    // the tail.
    AnswerActions* actions;
};

class ProgressTail final : public QWidget {
  public:
    ProgressTail(const QString& label, int gap, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, gap, 16, 0);
        panel = new AnswerProgressPanel(label, this);
        column->addWidget(panel);
    }
    AnswerProgressPanel* panel;
};

}  // namespace

AnswerSynthesisCard::AnswerSynthesisCard(QWidget* parent)
    : AnswerFrame([](const core::ColorScheme& s) { return decoration(s.surface, outlineVariantOf(s), 18); },
                  QMargins(0, 14, 0, 8), QBoxLayout::TopToBottom, parent) {
    _video = new AnswerSwap(this);
    _research = new AnswerSwap(this);
    _reveal = new AnswerHtmlReveal([this](const QString& piece) {
        // The reading label is withheld while a progress label is set, since it is not refreshed
        // during that time and could belong to earlier HTML.
        return buildAnswerTurn(
            {piece, _input.progressLabel ? QString() : _readLabel, _input.isPicture, _input.onAskSelection},
            _reveal);
    });
    _reveal->setUpdater([this](QWidget* view, const QString& piece) {
        // Must pass the same values as the builder above, or a piece would look different when
        // updated than when built.
        return updateAnswerTurn(view, {piece, _input.progressLabel ? QString() : _readLabel, _input.isPicture,
                                       _input.onAskSelection});
    });
    _reveal->setParent(this);
    _tail = new AnswerSwap(this);
    auto* textBox = new QWidget(this);
    auto* textColumn = new QVBoxLayout(textBox);
    textColumn->setContentsMargins(16, 0, 16, 0);
    textColumn->addWidget(_reveal);
    box()->addWidget(_video);
    box()->addWidget(_research);
    box()->addWidget(textBox);
    box()->addWidget(_tail);
}

void AnswerSynthesisCard::setInput(AnswerSynthesisInput input) {
    _input = std::move(input);
    const bool hasText = !_input.html.trimmed().isEmpty();
    // A video alone is enough to bring up the actions once the answer is done, even with no text.
    const bool hasBody = hasText || _input.hasResearch || _video->child();
    if (!(_input.isTextPrompt && hasText && !_input.hasResearch)) {
        // Both are reset together: a null HTML copy makes the next eligible call take the label
        // afresh.
        _readLabel.clear();
        _readLabelHtml.clear();
    } else if (_input.progressLabel) {
        // Not shown while the answer streams: taken once it ends, not on every step.
    } else if (_readLabelHtml.isNull() || _readLabelHtml != _input.html) {
        _readLabel = answerReadLabel(_input.html);
        _readLabelHtml = _input.html;
    }
    box()->setContentsMargins(0, 14, 0, _input.progressLabel ? 16 : 8);

    if (!_input.hasResearch && hasText) {
        _reveal->show();
        _reveal->setInput(_input.html, _input.progressLabel.has_value());
    } else {
        // Research takes the place of the text, so the reveal is emptied as well as hidden and is
        // given no old answer to keep.
        _reveal->setInput(QString(), false);
        _reveal->hide();
    }

    if (_input.progressLabel) {
        const QString label = *_input.progressLabel;
        const int gap = hasBody ? 16 : 14;
        _tail->show<ProgressTail>(
            QStringLiteral("answer-progress"), [&] { return new ProgressTail(label, gap, nullptr); },
            [&](ProgressTail* t) { t->panel->setLabel(label); });
    } else if (_input.isDone && hasBody) {
        AnswerActionsInput a;
        // A whole parse of the answer: taken when a button first asks for it, not when the stream
        // ends.
        a.plainTextOf = [html = _input.html] { return answerCopyText(html); };
        a.prompt = _input.prompt;
        a.html = _input.html;
        a.chatId = _input.chatId;
        a.turnIndex = _input.turnIndex;
        a.likeStatus = _input.likeStatus;
        a.showCopy = _input.showCopy;
        a.showLike = _input.showLike;
        a.showDislike = _input.showDislike;
        a.showListen = _input.showListen;
        a.showDownload = _input.showDownload;
        a.onLikeStatus = _input.onLikeStatus;
        _tail->show<ActionsTail>(
            QStringLiteral("answer-actions"), [&] { return new ActionsTail(a, nullptr); },
            [&](ActionsTail* t) { t->actions->setInput(a); });
    } else {
        _tail->show<QWidget>(QStringLiteral("answer-tail-empty"), [] { return new QWidget; });
    }
    updateGeometry();
}

QString AnswerSynthesisCard::tailIdentity() const {
    return _tail->key();
}

AnswerActions* AnswerSynthesisCard::actions() const {
    // The key doubles as a type tag: ActionsTail is what setInput() shows under it, which makes
    // the static_cast below valid.
    if (_tail->key() != u"answer-actions") return nullptr;
    return static_cast<ActionsTail*>(_tail->child())->actions;
}

}  // namespace tovik::answer
