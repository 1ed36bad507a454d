/*
 * Presents the prompts of a conversation in two ways: a rail painted by hand, with buttons laid
 * over its tiles, and a bottom sheet of cards. In the rail, _scroll places the painted tiles, the
 * buttons and the hit tests alike, so code that changes it must also call placeTileButtons() and
 * update(). A click on a tile goes through select() to the callback, while the sheet closes its
 * route first and calls back later. The functions at the top sort a turn into video, image or
 * text, and the memo keeps their findings while an answer grows.
 */
#include "features/answer/widgets/answer_prompt_rail.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_motion.h"
#include "features/answer/widgets/answer_style.h"
#include "platform/regex/regex.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_bottom_sheet.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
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
        // Without focus nothing is drawn, so the tile painted by the rail underneath shows through
        // unchanged.
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::schemeOf(this).primary, 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

bool hasStructure(const QString& html) {
    // The word boundary keeps longer tag names out: "<h2 class" matches, "<header" does not. Being
    // static, the pattern is built once.
    static const Regex structure(u"<\\s*(?:h[1-6]|ul|ol|table)\\b"_qs, u"i"_qs);
    return structure.test(html, 0);
}

bool isGeneratedPicture(const QString& html) {
    static const Regex image(u"<\\s*img\\b"_qs, u"i"_qs);
    // An image alone is not enough: an answer with headings, lists or tables, or with 500 or more
    // characters of plain text, is taken as text that happens to hold a picture.
    return image.test(html, 0) && !hasStructure(html) && answerPlainText(html).size() < 500;
}

bool hasVideo(QStringView html) {
    return html.contains(u"<video", Qt::CaseInsensitive) ||
           html.contains(u"data-video-id=", Qt::CaseInsensitive);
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

// The order of the tests settles ties: video wins over image, and image over text. A turn made
// with the createImage tool is therefore still a video when its html holds a video marker.
AnswerPromptKind answerPromptKindOf(bool playableVideo, const QString& html, const QString& query,
                                    prompt_bar::AnswerPromptTool tool) {
    // Trimmed and lower-cased so that the prefix tests ignore case and leading spaces: "  Create
    // Image of a cat" counts as an image request, while "please create image" does not match here.
    const QString q = query.trimmed().toLower();
    if (tool == prompt_bar::AnswerPromptTool::imageToVideo) return AnswerPromptKind::video;
    if (q.startsWith(u"image to video") || playableVideo) return AnswerPromptKind::video;
    // Looked for without a lower-case copy: the page asks for every turn on every state.
    if (hasVideo(html)) return AnswerPromptKind::video;
    if (tool == prompt_bar::AnswerPromptTool::createImage || tool == prompt_bar::AnswerPromptTool::editImage)
        return AnswerPromptKind::image;
    for (const char* p : {"create an image", "create image", "edit an image", "edit image"})
        if (q.startsWith(QLatin1String(p))) return AnswerPromptKind::image;
    if (isGeneratedPicture(html)) return AnswerPromptKind::image;
    return AnswerPromptKind::text;
}

// Gives the same kind as answerPromptKindOf(), but remembers two facts about the html between
// calls. One memo is meant to follow one turn, since its fields describe the last text it was
// given.
AnswerPromptKind AnswerPromptKindMemo::of(bool playableVideo, const QString& html, const QString& query,
                                          prompt_bar::AnswerPromptTool tool) {
    // Text that does not begin with what was read before is a different answer, so both facts are
    // worked out afresh. Text of equal length that passes this test is the same text and needs no
    // new scan.
    if (_html.isEmpty() || !html.startsWith(_html)) {
        _video = hasVideo(html);
        _notPicture = hasStructure(html);
    } else if (html.size() != _html.size()) {
        // A marker may straddle where the last reading stopped.
        const qsizetype from = std::max<qsizetype>(0, _html.size() - 16);
        // The longer marker, "data-video-id=", has 14 characters, so at most 13 of a split one lie
        // before the old end, and stepping back 16 covers it. With 100 characters read before and
        // 150 now, the scan starts at 84.
        _video = _video || hasVideo(QStringView(html).mid(from));
        // Both only ever turn true as the text grows.
        _notPicture = _notPicture || hasStructure(html);
    }
    _html = html;
    // The marker has already been found, so true takes its place and the html need not be passed
    // on to be searched again.
    if (_video) return answerPromptKindOf(true, QString(), query, tool);
    // Structure rules out a generated picture, so an empty text gives the same result without the
    // image test reading the answer. The tool and the query can still make the turn an image.
    return answerPromptKindOf(playableVideo, _notPicture ? QString() : html, query, tool);
}

AnswerPromptRail::AnswerPromptRail(QList<AnswerPromptLibraryItem> items, std::function<void(int)> onSelect,
                                   QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("answer-prompt-rail"));
    setFixedWidth(kWidth);
    placeTileButtons();
}

// Matches the number of buttons to the items, then refreshes their names, tooltips and places. It
// has to run after a change of items, scroll offset or size, or clicks and focus rings would land
// away from the painted tiles.
void AnswerPromptRail::placeTileButtons() {
    while (_tileButtons.size() > _items.size()) delete _tileButtons.takeLast();
    while (_tileButtons.size() < _items.size()) {
        // The captured index stays right because buttons are added and removed at the end of the
        // list only, so a button never changes its position in it.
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
        // A tile scrolled out of the list has an empty rectangle. Hiding its button also takes it
        // out of the tab order.
        b->setVisible(!r.isEmpty());
    }
}

void AnswerPromptRail::setItems(QList<AnswerPromptLibraryItem> items) {
    // True for a shorter list as well as a longer one: both change the range of the scroll, so the
    // offset is taken again. With an equal count the offset is kept and just the titles are
    // refreshed.
    const bool grew = items.size() != _items.size();
    _items = std::move(items);
    updateGeometry();
    if (grew) revealActive();
    placeTileButtons();
    update();
}

int AnswerPromptRail::activeIndex() const {
    // _active may lie outside the list, so readers go through this clamp: an active index of 5
    // with three items gives 2. An empty list gives 0, which is then no valid item index.
    return _items.isEmpty() ? 0 : std::clamp(_active, 0, int(_items.size()) - 1);
}

void AnswerPromptRail::setActiveIndex(int index) {
    // The index is stored as given, without clamping. One set before its item has arrived takes
    // effect when setItems() brings that item.
    if (index == _active) return;
    _active = index;
    revealActive(true);
}

int AnswerPromptRail::listHeight() const {
    // The height left under the header less 8 px at the bottom, but at least 48, so that a very
    // low rail still has a list to measure against.
    return std::max(48, height() - kHeader - 8);
}

void AnswerPromptRail::revealActive(bool animate) {
    // Keeps the active tile in the middle of the list, measured on the rail's own height: a rail
    // sized after the scroll was taken must not keep an offset its list no longer needs. A new
    // active tile is scrolled to in 220 ms, easing out.
    const int listH = listHeight();
    const int total = int(_items.size()) * kTile;
    // With a rail 300 high the list has 232 px. Ten tiles make 400 px, so the offset may run from
    // 0 to 168. Tile 5 gives 200 + 20 - 116 = 104 and sits in the middle; tile 9 gives 264, held
    // at 168, and tile 0 gives -96, held at 0.
    const int target =
        std::clamp(activeIndex() * kTile + kTile / 2 - listH / 2, 0, std::max(0, total - listH));
    // A run still under way would go on writing _scroll and undo the offset set below.
    if (_scrollMotion) _scrollMotion->stop();
    const int ms = animate ? AnswerMotion::duration(220) : 0;
    // Reduced motion makes the duration 0, so the jump happens here at once. The same path serves
    // a target that is already reached, where the buttons and the active mark still need
    // refreshing.
    if (ms <= 0 || target == _scroll) {
        _scroll = target;
        placeTileButtons();
        update();
        return;
    }
    // Made at the first animated scroll and used again afterwards, so the handler is connected
    // once. It moves the buttons at each step of the animation, which keeps the click targets on
    // the painted tiles.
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
    // Starts from the present offset, even one left halfway by a stopped run, so the list does not
    // jump.
    _scrollMotion->setStartValue(_scroll);
    _scrollMotion->setEndValue(target);
    _scrollMotion->start();
}

void AnswerPromptRail::resizeEvent(QResizeEvent*) {
    // The middle of the list moves with the height, so the offset is taken again, without
    // animation.
    revealActive();
}

// Cuts the tile to the list area, so a button never reaches into the header. Tile 2 at a scroll of
// 100 would start at 60 + 80 - 100 = 40; after the cut it runs from 60 to 80.
QRect AnswerPromptRail::tileRect(int index) const {
    return QRect(8, kHeader + index * kTile - _scroll, width() - 16, kTile)
        .intersected(QRect(0, kHeader, width(), listHeight()));
}

void AnswerPromptRail::select(int index) {
    // The bounds test matters because tileAt() can return an index past the last item, for a tap
    // in the empty space under the tiles.
    if (_onSelect && index >= 0 && index < _items.size()) _onSelect(index);
}

QSize AnswerPromptRail::sizeHint() const {
    // Three items ask for 60 + 8 + 120 = 188 px. From six items on the height stays at 300 and the
    // list scrolls.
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
    // Without the clip, tiles scrolled upwards would be painted over the title and the line under
    // it.
    p.setClipRect(QRect(0, kHeader, width(), height() - kHeader - 4));
    const int active = activeIndex();
    for (int i = 0; i < _items.size(); ++i) {
        // The whole tile, not the cut one of tileRect(), so that circle and label keep their
        // places while the tile is partly out of view.
        const QRectF tile(8, kHeader + i * kTile - _scroll, width() - 16, kTile);
        const bool isActive = i == active;
        if (isActive) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(s.primary, 0.08));
            p.drawRoundedRect(tile, 8, 8);
        }
        const QColor line = i <= active ? s.primary : paint::scaleAlpha(outlineVariantOf(s), 0.9);
        const double cx = tile.left() + 12;
        // The connecting line leaves room for the circle: 9 px above, 22 px of circle and 9 px
        // below fill the 40 px tile. The first tile has no piece above it and the last none below.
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

int AnswerPromptRail::tileAt(QPointF at) const {
    // Turns a height in the widget into one in the scrolled list: at 130 with a scroll of 20 this
    // gives 90, and 90 / 40 is tile 2.
    const int y = int(at.y()) - kHeader + _scroll;
    if (!rect().contains(at.toPoint()) || at.y() < kHeader || y < 0) return -1;
    return y / kTile;
}

// A tap on the rail itself (a tile's button takes its own): the left button pressed and let go on
// one tile. A tile's button passes on what it does not take (another button, a press dragged off
// it), which is no tap.
void AnswerPromptRail::mousePressEvent(QMouseEvent* e) {
    // A press with another button stores -1, so it also cancels a left press that was waiting for
    // its release.
    _pressedTile = e->button() == Qt::LeftButton ? tileAt(e->position()) : -1;
}

void AnswerPromptRail::mouseReleaseEvent(QMouseEvent* e) {
    const int tile = e->button() == Qt::LeftButton ? tileAt(e->position()) : -1;
    const bool tap = tile >= 0 && tile == _pressedTile;
    // Cleared before the callback runs and whether or not this was a tap, so one press leads to
    // one selection at most.
    _pressedTile = -1;
    if (tap) select(tile);
}

void AnswerPromptRail::wheelEvent(QWheelEvent* e) {
    const int listH = listHeight();
    const int total = int(_items.size()) * kTile;
    // The wheel takes over from a running animation, which would otherwise overwrite the new
    // offset at its next step.
    if (_scrollMotion) _scrollMotion->stop();
    // A usual wheel notch reports 120, which moves the list by 60 px, one and a half tiles.
    // Turning the wheel up gives a positive delta and lowers the offset.
    _scroll = std::clamp(_scroll - e->angleDelta().y() / 2, 0, std::max(0, total - listH));
    placeTileButtons();
    update();
}

namespace {

// A number or a kind on the badge colours: the container pair, which the themes leave to the
// primary pair.
class LibraryBadge final : public QWidget {
  public:
    LibraryBadge(QString text, ui::AppTextStyle style, QWidget* parent) : QWidget(parent) {
        const auto& scheme = ui::schemeOf(parent);
        style.color = scheme.onPrimary;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 3, 8, 3);
        _text = new ui::TovikText(std::move(text), style, {.maxLines = 1, .wrap = false}, this);
        row->addWidget(_text);
        // The fixed policy holds the badge at the size of its text and margins, so spare width in
        // the row goes to the title.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return _text->text(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::schemeOf(this).primary);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

  private:
    ui::TovikText* _text;
};

// 40 x 4, fully rounded, in the divider colour; the drag itself goes to the sheet under it.
class DragHandle final : public QWidget {
  public:
    explicit DragHandle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("drag-handle"));
        setFixedSize(40, 4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& theme = ui::themeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.dividerColor.isValid() ? theme.dividerColor : outlineVariantOf(theme.scheme));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

// The sheet's first row: a drag handle, the title and the line under it.
QWidget* libraryHeader(QWidget* sheet) {
    const auto& theme = ui::themeOf(sheet);
    const auto& t = textStylesOf(sheet);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("prompt-library-header"));
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 4);
    col->setSpacing(4);
    auto* handle = new DragHandle(header);
    col->addWidget(handle, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    auto title = t.text16;
    title.fontWeight = 600;
    if (theme.text.bodyLarge.color.isValid()) title.color = theme.text.bodyLarge.color;
    col->addWidget(new ui::TovikText(QStringLiteral("Prompts"), title, header));
    auto line = t.text12;
    line.color = theme.scheme.primary;
    col->addWidget(new ui::TovikText(QStringLiteral("List of prompts in this chat"), line, header));
    return header;
}

// Item n: a pressable card with the number badge, the title and its kind's badge, and the preview.
QWidget* libraryRow(QWidget* sheet, int n, const AnswerPromptLibraryItem& item, std::function<void()> onTap) {
    const auto& t = textStylesOf(sheet);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto bold14 = t.text14;
    bold14.fontWeight = 600;
    auto bold12 = t.text12;
    bold12.fontWeight = 600;
    auto* number = new LibraryBadge(QString::number(n), bold14, content);
    number->setObjectName(QStringLiteral("number-badge"));
    top->addWidget(number, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the title the free width, which pushes the kind badge to the right
    // edge of the card.
    top->addWidget(new ui::TovikText(item.title, bold14, {.maxLines = 1, .wrap = false}, content), 1,
                   Qt::AlignVCenter);
    auto* kind = new LibraryBadge(answerPromptKindLabel(item.kind), bold12, content);
    kind->setObjectName(QStringLiteral("kind-badge"));
    top->addWidget(kind, 0, Qt::AlignVCenter);
    col->addLayout(top);
    // An empty preview adds no widget, so the card does not keep spacing and a blank line for it.
    if (!item.preview.isEmpty()) {
        auto preview = t.text12;
        preview.color = variantOf(ui::schemeOf(sheet));
        col->addWidget(new ui::TovikText(item.preview, preview, {.maxLines = 2}, content));
    }
    ui::TovikCard::Options o;
    // The card as a whole takes the tap; the badges and texts inside it have no handler of their
    // own.
    o.onTap = std::move(onTap);
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 12, 10);
    o.pressedScale = 0.97;
    o.decorationOf = [](const core::ColorScheme& s) {
        return decoration(s.surface, outlineVariantOf(s), 14);
    };
    auto* card = new ui::TovikCard(content, std::move(o));
    card->setObjectName(QStringLiteral("prompt-library-row"));
    card->setAccessibleName(QStringLiteral("Prompt %1, %2").arg(n).arg(item.title));
    return card;
}

}  // namespace

void showAnswerPromptLibrary(QWidget* context, std::function<void(int)> onSelect,
                             QList<AnswerPromptLibraryItem> items) {
    // The choice is made once the sheet has gone, and only while the page that asked still stands.
    QPointer<QWidget> page(context);
    // The builder holds its own copies of the items and the callback, so it does not depend on the
    // arguments of this call staying alive.
    ui::TovikBottomSheet::show(context, [items, onSelect, page](QWidget* sheet) -> QWidget* {
        // The page's own ground with 24 px top corners; the header row draws the handle.
        if (auto* bottom = qobject_cast<ui::TovikBottomSheet*>(sheet)) {
            ui::TovikBottomSheet::Look look;
            look.topRadius = 24;
            look.handle = false;
            // The colour function may outlive the sheet, so it holds a QPointer and falls back to
            // the scheme's background when the sheet is gone or its theme has no valid page
            // colour.
            look.color = [ground = QPointer<QWidget>(sheet)](const core::ColorScheme& s) {
                const QColor page = ground ? ui::themeOf(ground).pageBackground : QColor();
                return page.isValid() ? page : s.background;
            };
            bottom->setLook(std::move(look));
        }
        auto* list = new QWidget;
        auto* col = new QVBoxLayout(list);
        col->setContentsMargins(16, 12, 16, 16);
        col->setSpacing(8);
        col->addWidget(libraryHeader(sheet));
        // The row handlers hold the sheet weakly too: a tap that comes after its destruction finds
        // null and skips the closing.
        QPointer<QWidget> guard(sheet);
        for (int i = 0; i < items.size(); ++i)
            col->addWidget(libraryRow(sheet, i + 1, items[i], [guard, onSelect, page, i] {
                // Closing comes first, and the callback waits for a later turn of the event loop,
                // so it does not run inside the click handler of a row that is being closed.
                if (auto* route = guard ? ui::ModalRoute::of(guard) : nullptr) route->close();
                if (!page) return;
                // With the page as its context object, the timer call is dropped when the page is
                // destroyed before it fires.
                QTimer::singleShot(0, page, [onSelect, i] {
                    if (onSelect) onSelect(i);
                });
            }));
        // Takes up spare height, so a few rows stay together at the top instead of being spread
        // out.
        col->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setWidget(list);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Neither the viewport nor the list fills its background, so the colour of the sheet shows
        // behind the cards.
        scroll->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        // In a window 900 px high the list takes up to 540 px, and longer lists scroll inside
        // that. The limit is worked out once, when the sheet is built.
        scroll->setMaximumHeight(int(sheet->window()->height() * 0.6));
        return scroll;
    });
}

}  // namespace tovik::answer
