#include "rovivod_ai/src/widgets/chat/agent_message_bubble.h"

#include "core/theme/theme_scope.h"
#include "kiv_markdown/widgets/selection_area.h"
#include "platform/paint/color_alpha.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "rovivod_ai/src/presentation/content/reply_copy_texts.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/agent_stream_html_content.h"
#include "rovivod_ai/src/widgets/chat/artifacts_list.h"
#include "rovivod_ai/src/widgets/chat/chat_icons.h"
#include "rovivod_ai/src/widgets/chat/chat_message_layout.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/chat/reply_cards.h"
#include "rovivod_ai/src/widgets/chat/reply_strips.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_card.h"
#include "rovivod_ai/src/widgets/common/agent_avatar_tile.h"
#include "rovivod_ai/src/widgets/common/outlined_box.h"
#include "rovivod_ai/src/widgets/common/shimmer_loading_text.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tovik::rovivod_ai::chat {

namespace {

bool isThinking(const ChatMessage& m) {
    return m.state == AgentActionState::thinking;
}

bool stoppedOnly(const ChatMessage& m) {
    const QString t = text::trim(m.text);
    return m.stopped.value_or(false) && (t.isEmpty() || t == u"Reply stopped."_s);
}

bool showsSteps(const ChatMessage& m) {
    return !m.tools.isEmpty() && !m.stopped.value_or(false);
}

// The answer card's padding, and the menu beside it with the gap before it.
constexpr int kAnswerCardPadding = 18;
constexpr int kAnswerMenuGap = 6;
constexpr int kAnswerMenuSize = 24;

QStringList firstFollowUps(const QStringList& all) {
    QStringList out;
    for (const QString& q : all) {
        if (text::trim(q).isEmpty()) continue;
        out << q;
        if (out.size() == 3) break;
    }
    return out;
}

}  // namespace

bool replyHasText(const ChatMessage& m) {
    return !text::trim(m.text).isEmpty() && m.text != u"Working on it..."_s && m.text != u"Thinking..."_s;
}

QString workingLabel(const ChatMessage& m) {
    const QString status = text::trim(m.statusText.value_or(QString()));
    if (!status.isEmpty()) return status;
    if (!m.text.isEmpty()) return m.text == u"Thinking..."_s ? u"Working on it..."_s : m.text;
    return u"Working on it..."_s;
}

QList<BubbleItem> agentBubbleItems(const ChatMessage& m, bool isNewest) {
    QList<BubbleItem> items;
    const bool thinking = isThinking(m);
    const bool stopped = m.stopped.value_or(false);
    const bool hasOffers = m.shoppingResult && !m.shoppingResult->offers.isEmpty();
    // Apps to connect belong to the newest reply only.
    const bool connect = isNewest && !m.connectRequiredApps.isEmpty() && thinking && !stopped;
    const bool html = m.htmlCodePreview && !text::trim(*m.htmlCodePreview).isEmpty();
    const auto strips = [&] {
        if (!m.sources.isEmpty()) items << BubbleItem::webSources;
        if (hasOffers) items << BubbleItem::shoppingOffers;
        if (connect) items << BubbleItem::connectApps;
    };
    const auto tail = [&] {
        if (html) items << BubbleItem::htmlPreview;
        if (!m.artifacts.isEmpty()) items << BubbleItem::artifacts;
    };
    if (thinking && !replyHasText(m)) {
        items << (showsSteps(m) ? BubbleItem::toolSteps : BubbleItem::workingLine);
        strips();
        if (m.optionPrompt) items << BubbleItem::optionPrompt;
        if (m.permissionRequest) items << BubbleItem::permission;
        tail();
        return items;
    }
    if (thinking && m.tools.isEmpty() && !text::trim(m.statusText.value_or(QString())).isEmpty())
        items << BubbleItem::statusLine;
    if (showsSteps(m)) items << BubbleItem::toolSteps;
    if (replyHasText(m) || stoppedOnly(m)) items << BubbleItem::answerCard;
    strips();
    if (m.permissionRequest) items << BubbleItem::permission;
    if (m.optionPrompt) items << BubbleItem::optionPrompt;
    tail();
    if (!thinking && isNewest && !firstFollowUps(m.followUps).isEmpty()) items << BubbleItem::followUps;
    return items;
}

AgentMessageBubble::AgentMessageBubble(QWidget* parent)
    : QWidget(parent),
      _avatar(new AgentAvatarTile({.shape = _look.shape, .color = _look.color, .size = 22}, 34, 10, this)),
      _columnHost(new QWidget(this)),
      _column(new QVBoxLayout(_columnHost)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* avatarColumn = new QVBoxLayout;
    avatarColumn->setContentsMargins(0, 2, 0, 0);
    avatarColumn->addWidget(_avatar);
    avatarColumn->addStretch(1);
    row->addLayout(avatarColumn);
    row->addWidget(_columnHost, 0, Qt::AlignTop);
    row->addStretch(1);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
}

// Only while a part of it wraps: with none left (a refused card settled beside the steps) its
// layout has no height for a width, and a feed that asked for one laid the reply out 0 high.
bool AgentMessageBubble::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int AgentMessageBubble::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

void AgentMessageBubble::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyWidth();
}

bool AgentMessageBubble::event(QEvent* event) {
    if (event->type() == core::ThemeScope::themeChangedEvent())
        QTimer::singleShot(0, this, [this] { rebuildForTheme(); });
    return QWidget::event(event);
}

// Its parts take their colours when built: a theme change builds them anew, once every widget
// heard of it. The connect card is handed its inputs again, which builds its rows anew; it, the
// artifact list and the option card keep what they hold (an attempt under way, the saved marks,
// the form's height).
void AgentMessageBubble::rebuildForTheme() {
    if (_items.isEmpty()) return;
    if (_answerCard) {
        _column->removeWidget(_answerCard);
        _answerCard->deleteLater();
        _answerCard = nullptr;
        _content = nullptr;
        _errorLine = nullptr;
        _selectionArea = nullptr;
        _selection.clear();
        _answerRefresh = nullptr;
    }
    _steps = nullptr;  // still among the extras: the rebuild drops it
    rebuild();
}

void AgentMessageBubble::applyWidth() {
    const int column = std::max(80, int(ChatMessageLayout::messageWidth(width())));
    if (_columnHost->width() != column) _columnHost->setFixedWidth(column);
    if (_content && _answerCard) {
        // The answer is never wider than the column less the card around it (its padding and the
        // menu beside it). Saying so keeps the layouts' size hints at the width the answer gets:
        // at the width of its longest line they would lay a streaming answer out twice an update.
        // From the card's own measures, not its widths now: those may be of an earlier pass (a
        // reply shown at once kept an answer 20 px narrower than the same reply streamed).
        constexpr int around = 2 * kAnswerCardPadding + kAnswerMenuGap + kAnswerMenuSize;
        _content->setMaximumWidth(std::max(0, column - around));
        _selectionArea->setMaximumWidth(_content->maximumWidth());
        // The card hugs a short answer; the error under it widens it up to the column. Narrower,
        // the error wrapped inside a card the column had measured at its own width, and its
        // second line was cut.
        if (_errorLine) {
            const int line = _errorLine->text().isEmpty()
                                 ? 0
                                 : _errorLine->fontMetrics().horizontalAdvance(_errorLine->text()) + 1;
            _errorLine->setMinimumWidth(std::min(line, _content->maximumWidth()));
        }
    }
}

void AgentMessageBubble::setMessage(const ChatMessage& message, bool isNewest) {
    const bool onlyText = !_items.isEmpty() && isNewest == _newest && [&] {
        ChatMessage a = _message, b = message;
        a.text.clear();
        b.text.clear();
        return a == b;
    }();
    const QList<BubbleItem> items = agentBubbleItems(message, isNewest);
    _message = message;
    _newest = isNewest;
    const ArgbColor argb = message.agentColor.value_or(_look.color);
    AgentMessageAccent::set(this, QColor::fromRgba(argb));
    // Thinking while the reply runs; its end shows the avatar's burst.
    _avatar->setInputs({.shape = message.agentShape.value_or(_look.shape),
                        .color = argb,
                        .size = 22,
                        .actionState = message.state,
                        .followPointer = false});
    if (onlyText && items == _items && _content) {
        // A growing answer: only the streamed content changes.
        _content->setContent(message.text, isThinking(message), message.artifacts);
        if (_answerRefresh) _answerRefresh();
        return;
    }
    _items = items;
    rebuild();
}

void AgentMessageBubble::setAgentLook(const AgentLook& look) {
    if (look == _look) return;
    _look = look;
    // The cards read the accent when they are built.
    _items.clear();
    setMessage(_message, _newest);
}

AgentAvatarWidget* AgentMessageBubble::avatar() const {
    return _avatar->avatar();
}

void AgentMessageBubble::rebuild() {
    for (QWidget* w : _extras) {
        _column->removeWidget(w);
        if (w != _steps && w != _connect && w != _artifactList && w != _optionCard) w->deleteLater();
    }
    _extras.clear();
    if (_answerCard) _column->removeWidget(_answerCard);
    bool keptAnswer = false, keptSteps = false, keptConnect = false, keptArtifacts = false,
         keptOption = false;
    for (BubbleItem item : _items) {
        if (item == BubbleItem::answerCard) {
            if (!_answerCard) _answerCard = buildAnswerCard();
            if (_content) _content->setContent(_message.text, isThinking(_message), _message.artifacts);
            if (_answerRefresh) _answerRefresh();
            _column->addWidget(_answerCard, 0, Qt::AlignLeft);
            _answerCard->show();
            keptAnswer = true;
            continue;
        }
        QWidget* w = nullptr;
        // The step ticker, the connect card, the artifact list and the option card keep their state
        // across updates of the reply: the slide of a new step, a connect attempt, the saved marks,
        // the height moving to the answered form.
        if (item == BubbleItem::toolSteps && _steps) {
            _steps->setSteps(_message.tools, isThinking(_message));
            w = _steps;
        } else if (item == BubbleItem::connectApps && _connect) {
            _connect->setInputs(_message.connectRequiredApps, _connectAction,
                                _message.stopped.value_or(false));
            w = _connect;
        } else if (item == BubbleItem::artifacts && _artifactList) {
            _artifactList->setArtifacts(_message.artifacts);
            w = _artifactList;
        } else if (item == BubbleItem::optionPrompt && _optionCard) {
            _optionCard->setPrompt(*_message.optionPrompt, optionSender());
            w = _optionCard;
        } else {
            w = buildItem(item);
        }
        keptSteps = keptSteps || w == _steps;
        keptConnect = keptConnect || w == _connect;
        keptArtifacts = keptArtifacts || w == _artifactList;
        keptOption = keptOption || w == _optionCard;
        _extras << w;
        _column->addWidget(w);
        w->show();
    }
    if (!keptAnswer && _answerCard) _answerCard->hide();
    const auto drop = [](auto*& w, bool kept) {
        if (!kept && w) {
            w->deleteLater();
            w = nullptr;
        }
    };
    drop(_steps, keptSteps);
    drop(_connect, keptConnect);
    drop(_artifactList, keptArtifacts);
    drop(_optionCard, keptOption);
    applyWidth();
    updateGeometry();
}

void AgentMessageBubble::setConnectAction(ConnectAppAction action) {
    _connectAction = std::move(action);
    if (_connect)
        _connect->setInputs(_message.connectRequiredApps, _connectAction, _message.stopped.value_or(false));
}

QWidget* AgentMessageBubble::buildAnswerCard() {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    auto* host = new QWidget(_columnHost);
    auto* hostColumn = new QVBoxLayout(host);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    hostColumn->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kAnswerMenuGap);
    hostColumn->addLayout(row);
    auto* card = new OutlinedBox(host);
    card->setObjectName(u"answerCard"_s);
    card->setLook({scheme.surface, scheme.outlineVariant, {5, 20, 20, 20}});
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(kAnswerCardPadding, 14, kAnswerCardPadding, 14);
    inner->setSpacing(6);
    _content = new AgentStreamHtmlContent(card);
    connect(_content, &AgentStreamHtmlContent::linkActivated, this,
            [this](const QString& url, const QString& label) {
                emit linkActivated(url, label, _message.artifacts);
            });
    _selectionArea = new markdown::SelectionArea(_content, card);
    _selectionArea->setCopyAction([this] { copySelection(); });
    connect(_selectionArea, &markdown::SelectionArea::selectionChanged, this,
            [this](const QString& text) { _selection = text; });
    inner->addWidget(_selectionArea);
    auto* stoppedText = plainLabel(u"Reply stopped."_s, 14, scheme.onSurface, card);
    stoppedText->setObjectName(u"replyStopped"_s);
    inner->addWidget(stoppedText);
    auto* stoppedBy = new QWidget(card);
    stoppedBy->setObjectName(u"stoppedByUser"_s);
    auto* stoppedRow = new QHBoxLayout(stoppedBy);
    stoppedRow->setContentsMargins(0, 0, 0, 0);
    stoppedRow->setSpacing(4);
    stoppedRow->addWidget(new IconTile(QSize(13, 13), {},
                                       ui::TovikIcon::material(0xef71)  // stop_circle
                                           .withSize(13)
                                           .withColor(paint::withAlpha(scheme.onSurfaceVariant, 0.70)),
                                       stoppedBy));
    stoppedRow->addWidget(
        plainLabel(u"Stopped by user"_s, 11, paint::withAlpha(scheme.onSurfaceVariant, 0.75), stoppedBy));
    stoppedRow->addStretch(1);
    inner->addWidget(stoppedBy);
    auto* error = plainLabel(QString(), 11, scheme.error, card);
    error->setObjectName(u"replyError"_s);
    inner->addWidget(error);
    _errorLine = error;
    row->addWidget(card, 1);
    auto* actions = messageActionsButton(host);
    connect(actions, &QToolButton::clicked, this, [this, actions] {
        QMenu menu(this);
        const QStringList labels = messageActions(_message);
        menu.setMinimumWidth(labels.size() == 2 ? 220 : 168);
        menu.addAction(labels[0], this, &AgentMessageBubble::copyMessage);
        if (labels.size() == 2) menu.addAction(labels[1], this, &AgentMessageBubble::copyRequestId);
        menu.exec(actions->mapToGlobal(QPoint(0, actions->height() + 6)));
    });
    row->addWidget(actions, 0, Qt::AlignTop);
    // The time ends under the card's right edge, past the menu's reserve.
    auto* time = plainLabel(QString(), 11, paint::withAlpha(scheme.onSurfaceVariant, 0.65), host);
    time->setObjectName(u"replyTime"_s);
    time->setWordWrap(false);
    hostColumn->addWidget(time, 0, Qt::AlignRight);
    // The parts that depend on the message are refreshed on every update.
    auto refresh = [this, stoppedText, stoppedBy, error, actions, card, time] {
        const bool only = stoppedOnly(_message);
        _content->setVisible(!only);
        stoppedText->setVisible(only);
        stoppedBy->setVisible(_message.stopped.value_or(false));
        // A long token (an address, an id) wraps inside the card: the narrowest card holds 24
        // characters of the error's size.
        error->setText(breakable(_message.error.value_or(QString()), 24));
        error->setVisible(!error->text().isEmpty());
        applyWidth();
        const bool showsActions = replyHasText(_message) && !only;
        actions->setVisible(showsActions);
        card->setMaximumWidth(only ? 220 : QWIDGETSIZE_MAX);
        const QString timeText = _message.time.value_or(QString());
        time->setText(timeText);
        time->setVisible(!timeText.isEmpty());
        time->setContentsMargins(0, 6, (showsActions ? 30 : 0) + 4, 6);
    };
    _answerRefresh = refresh;
    return host;
}

QStringList AgentMessageBubble::messageActions(const ChatMessage& message) {
    QStringList labels{u"Copy message"_s};
    if (!text::trim(message.id).isEmpty()) labels << u"Copy request ID"_s;
    return labels;
}

void AgentMessageBubble::copyMessage() {
    QPointer<AgentMessageBubble> self(this);
    QApplication::clipboard()->setText(visiblePlainText(_message.text));
    // The bubble may have gone while the clipboard was written.
    if (self) ui::TovikSnackBar::showSuccess(self, u"Text copied to clipboard"_s, 2000ms);
}

void AgentMessageBubble::copySelection() {
    // Quietly: the selection stays in view, so no notice covers it.
    if (text::trim(_selection).isEmpty()) return;
    QApplication::clipboard()->setText(clipboardText(_selection));
}

void AgentMessageBubble::copyRequestId() {
    const QString requestId = text::trim(_message.id);
    if (requestId.isEmpty()) return;
    QPointer<AgentMessageBubble> self(this);
    QApplication::clipboard()->setText(requestId);
    if (self) ui::TovikSnackBar::showSuccess(self, u"Request ID copied to clipboard"_s, 2000ms);
}

std::function<void(const QString&)> AgentMessageBubble::optionSender() {
    return [this, id = _message.id](const QString& option) { emit optionSelected(id, option); };
}

QWidget* AgentMessageBubble::buildItem(BubbleItem item) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    const QColor accent = AgentMessageAccent::colorOf(this);
    switch (item) {
        case BubbleItem::workingLine:
            return new ShimmerLoadingText(workingLabel(_message), 1800, _columnHost);
        case BubbleItem::statusLine:
            return new ShimmerLoadingText(text::trim(_message.statusText.value_or(QString())), 1800,
                                          _columnHost);
        case BubbleItem::toolSteps:
            _steps = new AgentToolStepsList(_message.tools, isThinking(_message), _columnHost);
            return _steps;
        case BubbleItem::webSources:
            return new AgentWebSourcesStrip(_message.sources, _columnHost);
        case BubbleItem::shoppingOffers:
            return new AgentShoppingOffersStrip(*_message.shoppingResult, _columnHost);
        case BubbleItem::connectApps:
            _connect = new AgentConnectRequiredCard(_message.connectRequiredApps, _connectAction,
                                                    _message.stopped.value_or(false), _columnHost);
            return _connect;
        case BubbleItem::optionPrompt:
            _optionCard = new AgentOptionPromptCard(*_message.optionPrompt, optionSender(), _columnHost);
            return _optionCard;
        case BubbleItem::permission: {
            const QString id = _message.id;
            return new AgentPermissionCard(
                *_message.permissionRequest,
                [this, id](PermissionDecision d) { emit permissionDecided(id, d); }, _columnHost);
        }
        case BubbleItem::htmlPreview: {
            auto* holder = new QWidget(_columnHost);
            auto* box = new QVBoxLayout(holder);
            box->setContentsMargins(0, 8, 0, 0);
            box->addWidget(
                new AgentHtmlPreviewCard(*_message.htmlCodePreview, u"Web Page Preview"_s, holder));
            return holder;
        }
        case BubbleItem::artifacts:
            _artifactList = new AgentArtifactsListWidget(_message.artifacts, _columnHost);
            return _artifactList;
        case BubbleItem::followUps: {
            auto* box = new QWidget(_columnHost);
            auto* flow = new ui::FlowLayout(box, 6, 6);
            const auto [bg, fg] = AgentMessageAccent::suggestionColors(accent, scheme);
            // The leading arrow bending back, in the chip's foreground.
            QPixmap arrow(QSize(14, 14) * devicePixelRatioF());
            arrow.setDevicePixelRatio(devicePixelRatioF());
            arrow.fill(Qt::transparent);
            {
                QPainter p(&arrow);
                ui::TovikIcon::material(0xe15e).paint(p, QRectF(0, 0, 14, 14), 14, fg);  // reply
            }
            for (const QString& q : firstFollowUps(_message.followUps)) {
                auto* chip = new QPushButton(QIcon(arrow), q, box);
                chip->setObjectName(u"followUpChip"_s);
                chip->setIconSize(QSize(14, 14));
                chip->setCursor(Qt::PointingHandCursor);
                chip->setStyleSheet(
                    u"QPushButton { border: 1px solid %1; border-radius: 14px; padding: 6px 12px; background: %2; color: %3; }"_s
                        .arg(paint::withAlpha(fg, 0.10).name(QColor::HexArgb), bg.name(QColor::HexArgb),
                             fg.name()));
                connect(chip, &QPushButton::clicked, this, [this, q] { emit followUpChosen(q); });
                flow->addWidget(chip);
            }
            return box;
        }
        case BubbleItem::answerCard:
            break;
    }
    return new QWidget(_columnHost);
}

}  // namespace tovik::rovivod_ai::chat
