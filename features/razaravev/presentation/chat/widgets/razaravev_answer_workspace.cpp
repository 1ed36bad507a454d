/*
 * Shows a research thread in three tabs: its answers, its sources and its artefacts. The workspace
 * fills the three pages from the thread's current state, then listens to its stream and passes
 * each new state on to them. The answer list keeps its widgets as long as message kinds and texts
 * match and replaces them from the first difference on, while the artefacts page rebuilds its body
 * when it is given another list. The tab bar reports taps and is told the selection by
 * selectTab(), which keeps bar and page in step.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_answer_workspace.h"

#include "core/theme/theme_data.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_artefact_card.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_loaded_answer.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_progress_views.h"
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"
#include "features/razaravev/presentation/subpages/sources/razaravev_sources_page.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::razaravev {

// ---- artefacts page -----------------------------------------------------------------------------

RAzaravevArtefactsPage::RAzaravevArtefactsPage(std::shared_ptr<RAzaravevThreadCubit> thread, QWidget* parent)
    : QScrollArea(parent), _thread(std::move(thread)) {
    setObjectName(QStringLiteral("razaravev-artefacts-page"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Builds the empty state at once, so the page has a body before the first state arrives.
    setArtefacts({});
}

void RAzaravevArtefactsPage::setArtefacts(const QList<RAzaravevArtefact>& artefacts) {
    // Compares whether both lists share the same data, not their contents, which is cheap on each
    // state of a stream. Keeping a copy in _artefacts holds that data, so a changed list must have
    // data of its own. An equal list built separately does rebuild the page. _built lets the first
    // call through, since two default-made empty lists count as shared.
    if (_built && artefacts.isSharedWith(_artefacts)) return;
    _built = true;
    _artefacts = artefacts;
    auto* body = new QWidget(this);
    auto* col = ui::vbox(body, 10, QMargins(16, 16, 16, 140));
    if (_artefacts.isEmpty()) {
        ui::TovikEmptyWidget::Options o;
        o.title = QStringLiteral("No files yet");
        o.message = QStringLiteral("Files and charts generated during this session will appear here.");
        o.icon = ui::TovikIcon::material(0xe2c8);  // folder_open
        o.inset = QMargins(24, 48, 24, 48);
        auto* empty = new ui::TovikEmptyWidget(o, body);
        empty->setObjectName(QStringLiteral("razaravev-artefacts-empty"));
        empty->setMaximumWidth(420);
        col->addWidget(empty, 0, Qt::AlignHCenter);
    }
    for (const RAzaravevArtefact& a : _artefacts) col->addWidget(new RAzaravevArtefactCard(a, _thread, body));
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    col->addStretch(1);
    // setWidget() deletes the former body together with its cards, so pointers to old cards must
    // not be kept.
    setWidget(body);
    rzTransparent(this);
}

int RAzaravevArtefactsPage::cardCount() const {
    return widget() ? int(widget()->findChildren<RAzaravevArtefactCard*>().size()) : 0;
}

bool RAzaravevArtefactsPage::showsEmpty() const {
    // Looks for the object name given in setArtefacts(); the two strings must stay the same.
    return widget() && widget()->findChild<QWidget*>(QStringLiteral("razaravev-artefacts-empty"));
}

// ---- answer list --------------------------------------------------------------------------------

RAzaravevAnswerList::RAzaravevAnswerList(std::shared_ptr<RAzaravevThreadCubit> thread,
                                         std::function<void()> onOpenSources, QWidget* parent)
    : QScrollArea(parent), _thread(std::move(thread)), _onOpenSources(std::move(onOpenSources)) {
    setObjectName(QStringLiteral("razaravev-answer-list"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _body = new QWidget(this);
    _column = ui::vbox(_body, 4, QMargins(20, 16, 20, 24));
    // The stretch stays the last item of the column, and show() inserts entries in front of it.
    _column->addStretch(1);
    setWidget(_body);
    rzTransparent(this);
}

QString RAzaravevAnswerList::kindAt(int i) const {
    return i >= 0 && i < _entries.size() ? _entries[i].kind : QString();
}

QWidget* RAzaravevAnswerList::entryAt(int i) const {
    return i >= 0 && i < _entries.size() ? _entries[i].widget : nullptr;
}

// Brings the entries in line with the messages, place by place. Matching entries keep their
// widget, so an answer that is still growing is updated and not created again with each state.
void RAzaravevAnswerList::show(const RAzaravevThreadState& s) {
    QList<RAzaravevArtefact> downloadable;
    for (const RAzaravevArtefact& a : s.artefacts)
        if (a.canDownload()) downloadable.append(a);
    // Downloads belong to the newest answer, so its place must be known before the loop. It stays
    // -1 when there are just prompts.
    qsizetype lastAnswer = -1;
    for (qsizetype i = 0; i < s.messages.size(); ++i)
        if (!s.messages[i].isUser) lastAnswer = i;
    // Counts answers, not messages: for prompt, answer, prompt, answer the two answers get turns 0
    // and 1.
    int turn = 0;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const RAzaravevChatMessage& m = s.messages[i];
        QString kind, key;
        if (m.isUser) {
            kind = QStringLiteral("prompt");
            key = m.text;
        } else if (!m.hasRichAnswer() && !(i == s.messages.size() - 1 && s.isStreaming)) {
            // A finished answer without rich content is shown as plain lines. The last message
            // counts as "loaded" while it streams, even before it has content; if it ends without
            // rich content, its kind changes to "lines" and its widget is replaced.
            kind = QStringLiteral("lines");
            key = m.text;
        } else {
            kind = QStringLiteral("loaded");
            key = QStringLiteral("loaded-") + QString::number(i);
        }
        // The key of a "loaded" entry is not compared, because setTurn() below brings its content
        // up to date. A prompt or plain answer has no such update, so another text means a new
        // widget.
        if (i < _entries.size() &&
            (_entries[i].kind != kind || (kind != QLatin1String("loaded") && _entries[i].key != key))) {
            // A different entry at this place: drop it and the ones after it.
            while (_entries.size() > i) {
                _entries.last().widget->deleteLater();
                _column->removeWidget(_entries.last().widget);
                _entries.removeLast();
            }
        }
        // Earlier rounds filled the places before i, so a missing entry is always the next one and
        // can be appended.
        if (i >= _entries.size()) {
            QWidget* w = nullptr;
            if (kind == QLatin1String("prompt")) {
                w = new RAzaravevPromptHeading(m.text, _body);
            } else if (kind == QLatin1String("lines")) {
                auto* lines = new RAzaravevStreamingAnswer(_body);
                // Splitting an empty text would give one empty line, so it is passed as no lines
                // at all.
                lines->setLines(m.text.isEmpty() ? QStringList() : m.text.split(u'\n'), false);
                w = lines;
            } else {
                w = new RAzaravevLoadedAnswer(_thread, _onOpenSources, _body);
            }
            w->setObjectName(QStringLiteral("razaravev-entry-") + kind);
            _column->insertWidget(_column->count() - 1, w);
            _entries.append({kind, key, w});
        }
        // Runs on each state, also for older answers. When a newer answer arrives, the former one
        // gets an empty list and so gives up its downloads. The cast holds because "loaded"
        // entries are created as RAzaravevLoadedAnswer above.
        if (kind == QLatin1String("loaded"))
            static_cast<RAzaravevLoadedAnswer*>(_entries[i].widget)
                ->setTurn(m, turn, i == lastAnswer ? downloadable : QList<RAzaravevArtefact>(),
                          m.sourceCount);
        if (!m.isUser) ++turn;
    }
    // The thread may have become shorter, for instance after a switch to one with fewer messages;
    // the surplus entries are dropped from the end.
    while (_entries.size() > s.messages.size()) {
        _entries.last().widget->deleteLater();
        _column->removeWidget(_entries.last().widget);
        _entries.removeLast();
    }
}

void RAzaravevAnswerList::scrollToEnd() {
    ++_scrollRequests;
    QPointer<RAzaravevAnswerList> self(this);
    // Waits for the next turn of the event loop, so that the new entries can be laid out before
    // the bar's maximum is read. Read at once, it could still be the old end.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        QScrollBar* bar = self->verticalScrollBar();
        // While text streams in, the view jumps: the end moves with each update and a glide would
        // trail behind it. A running glide is stopped first, or it would go on setting its older
        // values.
        if (self->_thread->state().isStreaming) {
            if (self->_glide) self->_glide->stop();
            bar->setValue(bar->maximum());
            return;
        }
        if (!self->_glide) {
            self->_glide = new QVariantAnimation(self);
            self->_glide->setDuration(180);
            self->_glide->setEasingCurve(QEasingCurve::OutCubic);
            connect(self->_glide, &QVariantAnimation::valueChanged, self,
                    [bar](const QVariant& v) { bar->setValue(v.toInt()); });
        }
        // The animation is made once and used again, so a glide still under way is ended before it
        // gets a new start and end.
        self->_glide->stop();
        self->_glide->setStartValue(bar->value());
        self->_glide->setEndValue(bar->maximum());
        self->_glide->start();
    });
}

// ---- workspace ----------------------------------------------------------------------------------

namespace {

// Paints the three tabs as one rounded bar. A tap doesn't change the selection here; it goes to
// the callback, and the owner answers with setSelected().
class GroupedTabBar : public QWidget {
  public:
    GroupedTabBar(std::function<void(int)> onTap, QWidget* parent)
        : QWidget(parent), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("razaravev-tab-bar"));
        setCursor(Qt::PointingHandCursor);
        layoutTabs();
    }
    void setSelected(int i) {
        _selected = i;
        // The selected tab uses the larger text style, so a change of selection moves the tabs and
        // changes the bar's width.
        layoutTabs();
        update();
    }
    int selected() const { return _selected; }
    QSize sizeHint() const override { return {_width, 44}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& c = ui::schemeOf(this);
        // The half pixel puts the 1 px outline on whole pixels, where it stays sharp.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(c.outlineVariant, 1));
        p.setBrush(c.surfaceContainerLow);
        p.drawRoundedRect(r, 22, 22);
        const auto& s = ui::AppTheme::textStylesOrCompact(this);
        for (int i = 0; i < 3; ++i) {
            const QRectF tab = _tabs[i];
            if (i == _selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(c.surface);
                p.drawRoundedRect(tab, tab.height() / 2, tab.height() / 2);
            }
            p.setFont((i == _selected ? s.text16 : s.text14).font());
            p.setPen(i == _selected ? c.onSurface : c.onSurfaceVariant);
            p.drawText(tab, Qt::AlignCenter, RAzaravevAnswerWorkspace::tabLabel(i));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        for (int i = 0; i < 3; ++i)
            if (_tabs[i].contains(e->position())) _onTap(i);
    }

  private:
    // Each tab is its label's width plus 36. Labels of 50, 60 and 80 px give tabs at 4, 92 and
    // 190, with widths 86, 96 and 116. The last ends at 306 and the bar is 310 wide, so 4 px stay
    // free on both sides.
    void layoutTabs() {
        const auto& s = ui::AppTheme::textStylesOrCompact(this);
        double x = 4;
        for (int i = 0; i < 3; ++i) {
            // Has to pick the same font as paintEvent(), or the labels would not fit the tabs
            // measured for them.
            const QFontMetricsF fm((i == _selected ? s.text16 : s.text14).font());
            const double w = fm.horizontalAdvance(RAzaravevAnswerWorkspace::tabLabel(i)) + 36;
            _tabs[i] = QRectF(x, 4, w, 36);
            x += w + 2;
        }
        _width = int(std::ceil(x + 2));
        setFixedSize(_width, 44);
    }
    std::function<void(int)> _onTap;
    int _selected = 0;
    QRectF _tabs[3];
    int _width = 0;
};

}  // namespace

// The indexes follow the order in which the constructor adds the pages; a change there needs the
// same change here.
QString RAzaravevAnswerWorkspace::tabLabel(int index) {
    switch (index) {
        case 0:
            return QStringLiteral("Answer");
        case 1:
            return QStringLiteral("Sources");
        default:
            return QStringLiteral("Artefacts");
    }
}

RAzaravevAnswerWorkspace::RAzaravevAnswerWorkspace(std::shared_ptr<RAzaravevThreadCubit> thread,
                                                   QWidget* parent)
    : QWidget(parent), _thread(std::move(thread)) {
    setObjectName(QStringLiteral("razaravev-answer-workspace"));
    auto* col = ui::vbox(this, 8, QMargins(0, 8, 0, 0));
    _tabBar = new GroupedTabBar([this](int i) { selectTab(i); }, this);
    col->addWidget(_tabBar, 0, Qt::AlignHCenter);
    _pages = new QStackedWidget(this);
    _answers = new RAzaravevAnswerList(
        _thread, [this] { selectTab(1); }, _pages);
    _sources = new RAzaravevSourcesPage(_pages);
    _artefacts = new RAzaravevArtefactsPage(_thread, _pages);
    _pages->addWidget(_answers);
    _pages->addWidget(_sources);
    _pages->addWidget(_artefacts);
    col->addWidget(_pages, 1);

    // The pages are filled from the present state before listening, so the workspace shows its
    // content without waiting for a change.
    const RAzaravevThreadState now = _thread->state();
    _answers->show(now);
    _sources->setSources(now.sources);
    _artefacts->setArtefacts(now.artefacts);
    // The listener gets just the new state, while onState() needs the one before it as well. This
    // copy is shared with the lambda and moves on with each event.
    auto previous = std::make_shared<RAzaravevThreadState>(now);
    _states = _thread->stream().listen([this, previous](const RAzaravevThreadState& next) {
        const RAzaravevThreadState before = *previous;
        *previous = next;
        onState(before, next);
    });
}

RAzaravevAnswerWorkspace::~RAzaravevAnswerWorkspace() {
    // The listener holds a bare pointer to this widget, so it is cancelled before the members go.
    _states.cancel();
}

int RAzaravevAnswerWorkspace::currentTab() const {
    return _pages->currentIndex();
}

void RAzaravevAnswerWorkspace::selectTab(int index) {
    // An index out of range goes to the nearest tab. The bar is then given the index the page
    // stack really has.
    _pages->setCurrentIndex(std::clamp(index, 0, 2));
    static_cast<GroupedTabBar*>(_tabBar)->setSelected(_pages->currentIndex());
}

void RAzaravevAnswerWorkspace::onState(const RAzaravevThreadState& before,
                                       const RAzaravevThreadState& after) {
    // Switches at the moment streaming starts, not on each state, so the user can open another tab
    // while the answer is still arriving.
    if (!before.isStreaming && after.isStreaming) selectTab(0);
    _answers->show(after);
    _sources->setSources(after.sources);
    _artefacts->setArtefacts(after.artefacts);
    // Comes after show(), so that the end to scroll to includes the new entries.
    if (razaravevShouldScroll(before, after)) _answers->scrollToEnd();
}

}  // namespace tovik::razaravev
