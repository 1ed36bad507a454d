/*
 * Shows the parts of a reply that have a drawn form: a card that switches between a preview and
 * its source code, a drawing rendered from SVG text, and an image taken from an HTML tag. The card
 * keeps its pages in a stack, and showCode() sets the visible page, the page size policies and the
 * two pills together. The drawing and the image report a height for a given width, so new content
 * is followed by updateGeometry() to have the layout ask again. Images arrive either at once from
 * a data address or later from the network, where a generation counter discards results that are
 * out of date.
 */
#include "rovivod_ai/src/widgets/chat/segment_previews.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/regex/regex.h"
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

constexpr char32_t kGlyphVisibility = 0xe8f4;
constexpr char32_t kGlyphCode = 0xe86f;
constexpr char32_t kGlyphContentCopy = 0xe14d;
constexpr char32_t kGlyphCheck = 0xe5ca;
constexpr char32_t kGlyphBrokenImage = 0xe3ad;
const QColor kCodePanel(0x17, 0x18, 0x18);
const QColor kCodeText(0xE2, 0xE8, 0xF0);
const QColor kCopiedGreen(0x10, 0xB9, 0x81);

IconTile* glyphTile(char32_t codePoint, double size, QColor color, QWidget* parent) {
    // Rounded up, so that a fractional size still fits in its box.
    const int box = int(std::ceil(size));
    return new IconTile(QSize(box, box), {},
                        ui::TovikIcon::material(codePoint).withSize(size).withColor(color), parent);
}

// The card's copy button: only its glyph, on the kit's plain round button without ink or ring.
ui::TovikRoundIconButton* glyphButton(QWidget* parent) {
    ui::TovikRoundIconButton::Look look;
    look.disc = ui::TovikRoundIconButton::Disc::plain;
    look.box = QSize(28, 28);
    look.iconSize = 15;
    look.hoverInk = 0;
    look.pressInk = 0;
    look.focusRing = false;
    // Made without an icon; CodePanel sets it through setCopied(), both at the start and after a
    // copy.
    return new ui::TovikRoundIconButton(ui::TovikIcon(), look, {}, {}, parent);
}

void setGlyph(ui::TovikRoundIconButton* button, char32_t codePoint, QColor color) {
    button->setIcon(ui::TovikIcon::material(codePoint).withSize(15).withColor(color));
    // The callback gives one colour whatever state the button is in.
    button->setIconColor([color](const QAbstractButton*) { return color; });
}

}  // namespace

char32_t previewIconGlyph(const QString& name) {
    // Built once, on the first call. An unknown name gets the same glyph as "schema".
    static const QHash<QString, char32_t> glyphs = {
        {u"pentagon"_s, 0xeb50}, {u"table_chart"_s, 0xe265}, {u"account_tree"_s, 0xe97a},
        {u"html"_s, 0xeb7e},     {u"bar_chart"_s, 0xe26b},   {u"map"_s, 0xe55b},
        {u"schema"_s, 0xe4fd},
    };
    return glyphs.value(name, 0xe4fd);
}

// The "Preview" and "Code" pills of a card's tab switch.
class TabPillButton final : public QAbstractButton {
  public:
    TabPillButton(const QString& label, char32_t icon, QWidget* parent)
        : QAbstractButton(parent), _glyph(icon) {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        _fade.setObjectName(u"pillFade"_s);
        _fade.setDuration(150);
        connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _fill = v.toDouble();
            update();
        });
    }
    void setSelected(bool selected) {
        if (selected == _selected) return;
        _selected = selected;
        // The fill fades between the tabs; a pill not on screen yet takes its state at once.
        _fade.stop();
        if (isVisible()) {
            // Starts from the share now shown, so a change in mid-fade turns back without a jump:
            // at 0.4 the fill goes from 0.4 to 0.
            _fade.setStartValue(_fill);
            _fade.setEndValue(selected ? 1.0 : 0.0);
            _fade.start();
        } else {
            _fill = selected ? 1.0 : 0.0;
        }
        update();
    }
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override {
        // Left padding 8, icon 12, gap 4, the text and right padding 8; paintEvent() uses the same
        // offsets.
        return {8 + 12 + 4 + QFontMetrics(labelFont()).horizontalAdvance(text()) + 8,
                4 + std::max(12, QFontMetrics(labelFont()).height()) + 4};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_fill > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::withAlpha(scheme.surfaceContainerHighest, 0.70 * _fill));
            p.drawRoundedRect(rect(), 6, 6);
        }
        // Icon and text change colour at once; only the fill behind them fades.
        const QColor color = _selected ? scheme.onSurface : scheme.onSurfaceVariant;
        ui::TovikIcon::material(_glyph).paint(p, QRectF(8, (height() - 12) / 2.0, 12, 12), 12, color);
        p.setFont(labelFont());
        p.setPen(color);
        p.drawText(rect().adjusted(8 + 12 + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

  private:
    QFont labelFont() const {
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        return f;
    }
    char32_t _glyph;
    bool _selected = false;
    double _fill = 0;  // share of the selected fill shown
    // A member that also has this button as its parent: members are destroyed before the base
    // class deletes its children, and the animation then leaves the parent's list, so it is not
    // deleted twice.
    QVariantAnimation _fade{this};
};

// ---- card

PreviewCodeTabsCard::PreviewCodeTabsCard(QString title, QString icon, QString code, QWidget* preview,
                                         bool showTabs, QWidget* parent)
    : QWidget(parent), _preview(preview), _code(code) {
    // Set before the early return below, so the form without tabs carries the icon's name too.
    setProperty("previewIcon", icon);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This form has no title, stack or code panel, which is why the other methods test those
    // pointers. Without tabs and without a preview the full card is still built, showing the code
    // alone.
    if (!showTabs && _preview) {
        // Tables: the preview alone.
        _preview->setParent(this);
        column->addWidget(_preview);
        return;
    }
    const auto& scheme = core::ThemeScope::of(this).scheme;
    setObjectName(u"previewCard"_s);
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The rule names the object, so the border and background do not spread to the widgets inside;
    // object name and selector must stay the same.
    setStyleSheet(u"#previewCard { border: 1px solid %1; border-radius: 12px; background: %2; }"_s.arg(
        paint::withAlpha(scheme.outlineVariant, 0.65).name(QColor::HexArgb),
        scheme.surfaceContainerLow.name()));
    // Keeps the content off the 1-pixel border. The inner corners use a radius of 11 for the same
    // reason: 12 less the border.
    column->setContentsMargins(1, 1, 1, 1);

    auto* header = new QWidget(this);
    header->setObjectName(u"previewHeader"_s);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        u"#previewHeader { background: %1; border-bottom: 1px solid %2; border-top-left-radius: 11px; "
        "border-top-right-radius: 11px; }"_s.arg(
            paint::withAlpha(scheme.surfaceContainerHighest, 0.55).name(QColor::HexArgb),
            paint::withAlpha(scheme.outlineVariant, 0.50).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(0);
    row->addWidget(glyphTile(previewIconGlyph(icon), 15, scheme.onSurfaceVariant, header));
    row->addSpacing(6);
    _title = new QLabel(title, header);
    _title->setTextFormat(Qt::PlainText);
    QFont f = _title->font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    _title->setFont(f);
    QPalette tp = _title->palette();
    tp.setColor(QPalette::WindowText, scheme.onSurface);
    _title->setPalette(tp);
    // The title's own length is ignored, so a long one does not widen the card; it gets whatever
    // the row has left.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    // With nothing to preview there is nothing to switch, so both tab pointers stay unset.
    if (_preview) {
        row->addSpacing(8);
        auto* tabs = new QWidget(header);
        tabs->setObjectName(u"tabSwitch"_s);
        tabs->setAttribute(Qt::WA_StyledBackground);
        tabs->setStyleSheet(u"#tabSwitch { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
            paint::withAlpha(scheme.surface, 0.70).name(QColor::HexArgb),
            paint::withAlpha(scheme.outlineVariant, 0.45).name(QColor::HexArgb)));
        auto* pills = new QHBoxLayout(tabs);
        pills->setContentsMargins(2, 2, 2, 2);
        pills->setSpacing(2);
        _previewTab = new TabPillButton(u"Preview"_s, kGlyphVisibility, tabs);
        _codeTab = new TabPillButton(u"Code"_s, kGlyphCode, tabs);
        pills->addWidget(_previewTab);
        pills->addWidget(_codeTab);
        connect(_previewTab, &QAbstractButton::clicked, this, [this] { showCode(false); });
        connect(_codeTab, &QAbstractButton::clicked, this, [this] { showCode(true); });
        row->addWidget(tabs);
    }
    column->addWidget(header);

    _stack = new QStackedWidget(this);
    _codePanel = new CodePanel(code, _stack);
    if (_preview) {
        auto* surface = new QWidget(_stack);
        surface->setObjectName(u"previewSurface"_s);
        surface->setAttribute(Qt::WA_StyledBackground);
        surface->setStyleSheet(
            u"#previewSurface { background: %1; border-bottom-left-radius: 11px; "
            "border-bottom-right-radius: 11px; }"_s.arg(scheme.surface.name()));
        auto* l = new QVBoxLayout(surface);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(_preview);
        // The preview has to be added first: showCode() takes index 0 as the preview whenever
        // there is one.
        _stack->addWidget(surface);
    }
    _stack->addWidget(_codePanel);
    column->addWidget(_stack);
    // Comes last, since it needs both pages and the pills in place. It opens on the preview, or on
    // the code if there is none.
    showCode(!_preview);
}

QString PreviewCodeTabsCard::title() const {
    return _title ? _title->text() : QString();
}

// Updates the title and the code only; the preview widget is not touched, so its owner has to give
// it the new content. The visible tab stays as it is.
void PreviewCodeTabsCard::setContent(const QString& title, const QString& code) {
    if (_title && _title->text() != title) _title->setText(title);
    _code = code;
    if (_codePanel) _codePanel->setCode(code);
}

bool PreviewCodeTabsCard::showsCode() const {
    return _stack && _stack->currentWidget() == _codePanel;
}

void PreviewCodeTabsCard::showCode(bool code) {
    if (!_stack) return;
    // Without a preview the code page is shown even when the preview is asked for.
    _stack->setCurrentIndex(code || !_preview ? _stack->indexOf(_codePanel) : 0);
    // The stack takes the height of the page it shows, not of the tallest.
    for (int i = 0; i < _stack->count(); ++i) {
        // A stacked layout leaves out the height of a page whose vertical policy is Ignored.
        // Without this a short preview would be given the height of a long code page. The
        // horizontal policy stays Preferred, so the widths of both pages still count.
        QWidget* page = _stack->widget(i);
        page->setSizePolicy(QSizePolicy::Preferred,
                            page == _stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    // The pills follow the page actually shown, not the argument.
    if (_previewTab) _previewTab->setSelected(!showsCode());
    if (_codeTab) _codeTab->setSelected(showsCode());
    _stack->updateGeometry();
    updateGeometry();
}

// ---- code panel

CodePanel::CodePanel(const QString& code, QWidget* parent)
    : QWidget(parent), _text(new QPlainTextEdit(this)), _copy(glyphButton(this)) {
    setObjectName(u"codePanel"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The same dark panel in every theme.
    setStyleSheet(
        u"#codePanel { background: %1; border-bottom-left-radius: 11px; "
        "border-bottom-right-radius: 11px; }"_s.arg(kCodePanel.name()));
    auto* l = new QVBoxLayout(this);
    // The 36 at the top leaves room for the copy button, which lies outside the layout and reaches
    // from y = 4 to 32.
    l->setContentsMargins(12, 36, 12, 12);
    l->addWidget(_text);
    _text->setReadOnly(true);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _text->setFrameShape(QFrame::NoFrame);
    _text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(u"monospace"_s);
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    _text->setFont(mono);
    _text->setStyleSheet(u"QPlainTextEdit { background: transparent; color: %1; }"_s.arg(kCodeText.name()));
    // Without the document's own margin, the text height is the line count times the line spacing,
    // as sizeHint() reckons.
    _text->document()->setDocumentMargin(0);
    connect(static_cast<QAbstractButton*>(_copy), &QAbstractButton::clicked, this, &CodePanel::copyCode);
    // Gives the button its first glyph and tooltip.
    setCopied(false);
    setCode(code);
}

void CodePanel::setCode(const QString& code) {
    // Setting the same text again would lose the reader's selection and scroll position.
    if (code == _code && !_text->document()->isEmpty()) return;
    _code = code;
    _text->setPlainText(code);
    updateGeometry();
}

QSize CodePanel::sizeHint() const {
    // Lines do not wrap, so one block is one line. With a spacing of 15, 10 lines give 36 + 156 +
    // 12 = 204, while 20 lines give 354 and are held at 320. The 36 and 12 repeat the layout's
    // margins and must change with them.
    const int lines = std::max(1, _text->document()->blockCount());
    const int body = lines * QFontMetrics(_text->font()).lineSpacing() + 6;
    // At most 320 high; a longer code scrolls inside the panel.
    return {200, std::min(320, 36 + body + 12)};
}

void CodePanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The button is placed by hand, 4 pixels from the top right corner, and raised so that the
    // text field cannot cover it.
    _copy->move(width() - 4 - _copy->width(), 4);
    _copy->raise();
}

void CodePanel::setCopied(bool copied) {
    _copied = copied;
    setGlyph(static_cast<ui::TovikRoundIconButton*>(_copy), copied ? kGlyphCheck : kGlyphContentCopy,
             copied ? kCopiedGreen : kCodeText);
    _copy->setToolTip(copied ? u"Copied!"_s : u"Copy code"_s);
}

void CodePanel::copyCode() {
    // Copies the whole stored code, whatever part of it is selected.
    QApplication::clipboard()->setText(_code);
    setCopied(true);
    // Skipped when the panel has gone meanwhile (the timer goes with it).
    QTimer::singleShot(2000, this, [this] { setCopied(false); });
}

// ---- drawing

SvgPreviewBody::SvgPreviewBody(const QString& svg, QWidget* parent)
    : QWidget(parent), _renderer(new QSvgRenderer(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The layout asks heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSvg(svg);
}

void SvgPreviewBody::setSvg(const QString& svg) {
    if (svg == _svg) return;
    _svg = svg;
    _renderer->load(svg.toUtf8());
    updateGeometry();
    update();
}

bool SvgPreviewBody::isValidDrawing() const {
    return _renderer->isValid();
}

// At a width of 300 the inner width is 272, so a 400 x 200 drawing is 136 high and the box 164. A
// 100 x 50 drawing keeps its size and needs 78. One of 400 x 2000 would need 1388 and is held at
// 320. An invalid or empty drawing gets 80, enough for the message.
int SvgPreviewBody::heightForWidth(int width) const {
    // A white box the full width, inset 14, at most 320 high.
    const QSizeF s = _renderer->isValid() ? QSizeF(_renderer->defaultSize()) : QSizeF();
    if (s.width() <= 0 || s.height() <= 0) return 80;
    const double inner = std::max(1, width - 28);
    const double drawn = std::min(inner, s.width()) * s.height() / s.width();
    return std::clamp(int(std::ceil(drawn)) + 28, 28, 320);
}

QSize SvgPreviewBody::sizeHint() const {
    return {300, heightForWidth(300)};
}

void SvgPreviewBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRectF inner = QRectF(rect()).adjusted(14, 14, -14, -14);
    if (!_renderer->isValid()) {
        p.setPen(QColor(0x64, 0x74, 0x8B));
        p.drawText(inner, Qt::AlignCenter, u"This drawing could not be shown."_s);
        return;
    }
    // Scaled to fit and centred; never blown up past its own size.
    const QSizeF s = _renderer->defaultSize();
    // When the height was capped, the drawing shrinks further here: 400 x 2000 in an inner box of
    // 272 x 292 becomes 58.4 x 292. One smaller than the box returns to its own size in the next
    // line.
    QSizeF target = s.scaled(inner.size(), Qt::KeepAspectRatio);
    if (target.width() > s.width() && s.width() > 0) target = s;
    const QPointF origin(inner.x() + (inner.width() - target.width()) / 2,
                         inner.y() + (inner.height() - target.height()) / 2);
    _renderer->render(&p, QRectF(origin, target));
}

// ---- image

std::optional<QString> htmlTagAttribute(const QString& tag, const QString& name) {
    // The name is matched as plain letters, so "src" also finds "data-src".
    QString escaped;
    // The name goes into a pattern, so one with any other character is refused rather than read as
    // pattern syntax.
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_') return std::nullopt;
        escaped += c;
    }
    // The closing quote must match the opening one, so alt="it's" yields it's. A value without
    // quotes is not found. An empty value comes back as an empty string, an absent attribute as
    // none.
    const auto m = Regex(escaped + uR"(\s*=\s*(["'])(.*?)\1)"_s, u"is"_s).exec(tag, 0);
    if (!m) return std::nullopt;
    return m->captured(2).trimmed();
}

// Everything after the first comma is taken as Base64; the part before it is not checked for an
// encoding. An address whose data is in another form therefore usually fails to decode and gives
// none.
std::optional<QByteArray> decodeImageDataUri(const QString& address) {
    if (!address.startsWith(u"data:image"_s)) return std::nullopt;
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0 || comma == address.size() - 1) return std::nullopt;
    QByteArray base64;
    for (QChar c : QStringView(address).mid(comma + 1)) {
        // White space is dropped, since the strict decoding below would reject data broken over
        // several lines. A character outside Latin-1 becomes a zero byte and makes the decoding
        // fail.
        if (!c.isSpace()) base64 += char(c.toLatin1());
    }
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

HtmlImageBlock::HtmlImageBlock(const QString& tag, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Hidden before the tag is read: for a tag without an address setTag() returns early, as the
    // stored address is empty too, and never reaches its own setVisible().
    hide();
    setTag(tag);
}

bool HtmlImageBlock::showsBrokenImage() const {
    // Asks for the panel's own hidden flag, not isVisible(), which would be false as long as a
    // parent is not on screen and would give the wrong height.
    return _broken && !_broken->isHidden();
}

// Builds the panel on first use and reuses it later; the label is refreshed on each call, so
// setTag() can call this again just for a new alternative text. An empty label leaves the glyph
// alone.
void HtmlImageBlock::showBroken() {
    _image = QImage();
    if (!_broken) {
        const auto& scheme = core::ThemeScope::of(this).scheme;
        _broken = new QWidget(this);
        _broken->setObjectName(u"brokenImage"_s);
        _broken->setAttribute(Qt::WA_StyledBackground);
        _broken->setStyleSheet(u"#brokenImage { background: %1; border-radius: 10px; }"_s.arg(
            scheme.surfaceContainerHighest.name()));
        auto* row = new QHBoxLayout(_broken);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(8);
        row->addWidget(glyphTile(kGlyphBrokenImage, 18, scheme.onSurfaceVariant, _broken));
        auto* text = new QLabel(_broken);
        text->setObjectName(u"brokenImageLabel"_s);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        QFont f = text->font();
        f.setPixelSize(12);
        text->setFont(f);
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
        text->setPalette(pal);
        row->addWidget(text);
        row->addStretch(1);
    }
    auto* text = _broken->findChild<QLabel*>(u"brokenImageLabel"_s);
    text->setText(_label);
    text->setVisible(!_label.isEmpty());
    _broken->show();
    // The panel is in no layout of this widget, so it is fitted by hand here and in resizeEvent().
    _broken->setGeometry(rect());
    updateGeometry();
    update();
}

void HtmlImageBlock::setTag(const QString& tag) {
    if (tag == _tag) return;
    _tag = tag;
    const QString address = htmlTagAttribute(tag, u"src"_s).value_or(QString());
    _label = htmlTagAttribute(tag, u"alt"_s).value_or(QString());
    // A selection over the reply reads the image as its alternative text.
    const QString alt = _label.trimmed();
    setProperty("selectionText", alt.isEmpty() ? QVariant() : QVariant(alt));
    // Only other parts of the tag changed, so the image or the load under way is kept.
    if (address == _address) {
        if (showsBrokenImage()) showBroken();  // the label may have changed
        return;
    }
    _address = address;
    // Marks loads still under way as out of date; each compares its own number when it finishes.
    const int generation = ++_generation;
    _image = QImage();
    if (_broken) _broken->hide();
    // An absent or empty address shows nothing.
    setVisible(!_address.isEmpty());
    updateGeometry();
    if (_address.isEmpty()) return;
    if (const auto bytes = decodeImageDataUri(_address)) {
        // A data address is settled at once. Bytes that decode but are no readable image show the
        // broken panel.
        if (_image.loadFromData(*bytes) && !_image.isNull()) {
            updateGeometry();
            update();
        } else {
            showBroken();
        }
        return;
    }
    // Not a data address, or one whose Base64 is invalid: it is loaded as a network address.
    QPointer<HtmlImageBlock> self(this);
    // The lambda captures nothing on purpose: the closure is gone at the end of this statement,
    // while the coroutine may still be waiting. Parameters are copied into the coroutine's own
    // frame and stay valid after the wait.
    [](QPointer<HtmlImageBlock> self, QString address, int generation) -> QCoro::Task<void> {
        QImage image;
        try {
            // A failed load leaves the image null and is handled below like an empty result.
            image = co_await ui::NetworkImageProvider::instance().load(QUrl(address), 0);
        } catch (const std::exception&) {
        }
        // After the wait the widget may be gone or may have been given another address; either way
        // this result must not be shown.
        if (!self || self->_generation != generation) co_return;
        if (image.isNull()) {
            self->showBroken();
            co_return;
        }
        self->_image = image;
        self->updateGeometry();
        self->update();
    }(self, _address, generation);
}

int HtmlImageBlock::heightForWidth(int width) const {
    if (showsBrokenImage()) {
        auto* row = _broken->layout();
        // A wrapped label makes the panel's height depend on the width; with the glyph alone the
        // size hint is enough.
        return row->hasHeightForWidth() ? row->totalHeightForWidth(width) : _broken->sizeHint().height();
    }
    if (_image.isNull() || _image.width() <= 0) return 0;  // nothing while it loads
    // The size is divided by the pixel ratio: 800 x 600 pixels at a ratio of 2 count as 400 x 300,
    // which gives 150 at a width of 200. The width is not taken beyond the image's own, and the
    // height stops at 360.
    const QSizeF s = QSizeF(_image.size()) / _image.devicePixelRatio();
    return std::min(360, int(std::ceil(std::min<double>(width, s.width()) * s.height() / s.width())));
}

QSize HtmlImageBlock::sizeHint() const {
    const int w = _image.isNull() ? 200 : int(_image.width() / _image.devicePixelRatio());
    return {w, heightForWidth(w)};
}

void HtmlImageBlock::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (_broken) _broken->setGeometry(rect());
}

void HtmlImageBlock::paintEvent(QPaintEvent*) {
    // The broken panel is a child and paints itself.
    if (showsBrokenImage() || _image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Under the height cap the image is narrower than the widget: 400 x 1200 in a box of 400 x 360
    // is drawn 120 x 360 at the left. The corners are clipped on this fitted area, not on the
    // widget, so that they follow the image.
    const QRectF target = ui::fittedRect(QSizeF(_image.size()) / _image.devicePixelRatio(), QRectF(rect()),
                                         ui::BoxFit::contain, Qt::AlignLeft | Qt::AlignVCenter);
    QPainterPath clip;
    clip.addRoundedRect(target, 12, 12);
    p.setClipPath(clip);
    p.drawImage(target, _image);
}

}  // namespace tovik::rovivod_ai::chat
