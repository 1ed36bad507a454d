#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/page/assistant_title_bar.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::gpt_improve {

using assistant_kit::addPressScale;
using assistant_kit::paintGlyph;
using assistant_kit::PictureView;
using assistant_kit::plainLabel;
using assistant_kit::readPhotoAtWidth;
using assistant_kit::releasePressScale;
using assistant_kit::RoundButton;
using assistant_kit::runGlide;
using assistant_kit::SelectionGlide;

namespace {

namespace glyph {
constexpr char32_t cut = 0xe14e, hd = 0xe052, blur = 0xe3a5, brush = 0xe3ae, sparkle = 0xe65f,
                   history = 0xe889, historyOff = 0xf17d, refresh = 0xe5d5, compare = 0xe3b9, split = 0xf06d,
                   download = 0xe2c4, upload = 0xe2c6, addPhoto = 0xe43e, eye = 0xe8f4, close = 0xe5cd,
                   bin = 0xe872, check = 0xe86c, arrows = 0xe915, chevronLeft = 0xe5cb, chevronRight = 0xe5cc,
                   back = 0xe5e0, broken = 0xe3ad;
}

const QColor kBlue(QRgb(0x0183FF));

char32_t glyphOf(ImproveToolType t) {
    switch (t) {
        case ImproveToolType::removeBackground:
            return glyph::cut;
        case ImproveToolType::improveQuality:
            return glyph::hd;
        case ImproveToolType::blurBackground:
            return glyph::blur;
        case ImproveToolType::aiEdit:
            return glyph::brush;
        case ImproveToolType::createImage:
            return glyph::sparkle;
    }
    return glyph::sparkle;
}

struct ToolTexts {
    QColor accent;
    QString tag, card, dockTitle, dockText, upload, uploadSub, processing, busy;
};
ToolTexts textsOf(ImproveToolType t) {
    switch (t) {
        case ImproveToolType::removeBackground:
            return {QColor(QRgb(0xF43F5E)),
                    "1-TAP CUTOUT",
                    "Isolate subjects with clean edge detection",
                    "Background Cutout",
                    "Isolate your subject with clean edges or solid backdrop.",
                    "Upload photo to remove background",
                    "Drag & drop to get a clean transparent cutout",
                    "Removing background...",
                    "Removing Background..."};
        case ImproveToolType::improveQuality:
            return {kBlue,
                    "4X ULTRA HD",
                    "Restore faces, textures & super-resolve",
                    "Resolution & Clarity",
                    "AI upscaling and facial detail enhancement.",
                    "Upload photo to upscale & enhance 4x",
                    "Enhance details, sharpen faces & remove noise",
                    "Enhancing image quality...",
                    "Enhancing Quality..."};
        case ImproveToolType::blurBackground:
            return {QColor(QRgb(0x14B8A6)),
                    "STUDIO BOKEH",
                    "DSLR depth of field & optical lens blur",
                    "Portrait Depth & Focus",
                    "Produce authentic depth-of-field blur behind the subject.",
                    "Upload photo to apply studio blur",
                    "Add natural optical bokeh to any portrait or product",
                    "Applying depth blur...",
                    "Applying Blur..."};
        case ImproveToolType::aiEdit:
            return {QColor(QRgb(0x8B5CF6)),
                    "MAGIC INPAINT",
                    "Modify & replace elements using prompt text",
                    "Smart Prompt Editing",
                    "Instruct the AI to retouch or edit specific details.",
                    "Upload base image for AI editing",
                    "Select an image, then describe what to change",
                    "Applying AI prompt edits...",
                    "Applying AI Edits..."};
        case ImproveToolType::createImage:
            return {QColor(QRgb(0xF59E0B)),
                    "TEXT TO IMAGE",
                    "Generate brand new imagery from your prompt",
                    "Text to Image Generation",
                    "Generate photorealistic images from textual descriptions.",
                    "",
                    "",
                    "Generating AI artwork...",
                    "Generating Artwork..."};
    }
    return {};
}

const core::ColorScheme& schemeOf(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

QWidget* badge(ImproveToolType tool, bool dark) {
    auto* w = new QLabel;
    w->setTextFormat(Qt::PlainText);
    w->setText(labelOf(tool));
    w->setStyleSheet(
        QStringLiteral("QLabel{background:%1;color:%2;border-radius:12px;padding:5px 10px 5px 10px;"
                       "font-weight:600}")
            .arg(dark ? QStringLiteral("rgba(0,0,0,170)") : QStringLiteral("rgba(255,255,255,235)"),
                 dark ? QStringLiteral("white") : QStringLiteral("#1E1F2B")));
    w->setAccessibleName(QStringLiteral("tool-badge"));
    return w;
}

class Syncable : public QWidget {
  public:
    virtual void sync(const GptImproveState& s) = 0;
};

// ---- Tool selector -----------------------------------------------------------------------------
class ToolCard final : public QPushButton {
  public:
    explicit ToolCard(ImproveToolType t) : _tool(t) {
        setFixedSize(230, 122);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(labelOf(t));
        setObjectName(QStringLiteral("improve-tool"));
        setProperty("selection", 0.0);
        setAttribute(Qt::WA_Hover);
        // Selection and hover change over 180 ms.
        for (const auto& [animation, value] :
             {std::pair{&_selecting, &_sel}, std::pair{&_hovering, &_hover}}) {
            animation->setDuration(180);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            QObject::connect(animation, &QVariantAnimation::valueChanged, this,
                             [this, value](const QVariant& v) {
                                 *value = v.toDouble();
                                 setProperty("selection", _sel);
                                 update();
                             });
        }
    }
    ImproveToolType tool() const { return _tool; }
    void setSelected(bool on) {
        if (on == _selected) return;
        const bool first = !_painted;
        _selected = on;
        glide(_selecting, _sel, on ? 1.0 : 0.0, first);
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            glide(_hovering, _hover, e->type() == QEvent::HoverEnter ? 1.0 : 0.0, false);
        return QPushButton::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        _painted = true;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        const ToolTexts t = textsOf(_tool);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        const auto mix = [](const QColor& a, const QColor& b, double k) {
            return QColor::fromRgbF(
                a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                a.blueF() + (b.blueF() - a.blueF()) * k, a.alphaF() + (b.alphaF() - a.alphaF()) * k);
        };
        // A faint shadow while hovered, a soft accent glow while selected.
        QColor halo = mix(QColor(0, 0, 0, 0), QColor(0, 0, 0, 14), _hover * (1 - _sel));
        halo = mix(
            halo,
            [&] {
                QColor g = t.accent;
                g.setAlphaF(0.18);
                return g;
            }(),
            _sel);
        if (halo.alpha() > 0) {
            p.setPen(QPen(halo, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(-0.5, 0.5, 0.5, 1.5), 17, 17);
        }
        const QColor rest = mix(s.outlineVariant, s.outline, _hover);
        p.setPen(QPen(mix(rest, t.accent, _sel), 1 + _sel));
        p.setBrush(mix(s.surface, s.surfaceContainerLow, _hover * (1 - _sel)));
        p.drawRoundedRect(r, 16, 16);
        const QColor ink = _selected ? t.accent : s.onSurfaceVariant;
        QColor tint = t.accent;
        tint.setAlphaF(_selected ? 0.16 : 0.0);
        const QRectF tile(r.left() + 12, r.top() + 12, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(_selected ? tint : s.surfaceContainerLow);
        p.drawRoundedRect(tile, 8, 8);
        paintGlyph(p, glyphOf(_tool), tile, 18, ink);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.72);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const QRectF tag(tile.right() + 8, tile.top() + 7, QFontMetricsF(f).horizontalAdvance(t.tag) + 14,
                         18);
        QColor tagFill = t.accent;
        tagFill.setAlphaF(_selected ? 0.12 : 0.0);
        p.setBrush(_selected ? tagFill : s.surfaceContainerLow);
        p.drawRoundedRect(tag, 9, 9);
        p.setPen(ink);
        p.drawText(tag, Qt::AlignCenter, t.tag);
        if (_selected)
            paintGlyph(p, glyph::check, QRectF(r.right() - 30, tile.top() + 6, 20, 20), 18, t.accent);
        QFont title = font();
        title.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(title);
        p.setPen(s.onSurface);
        const QFontMetrics tm(title);
        p.drawText(QRectF(r.left() + 12, tile.bottom() + 8, r.width() - 24, tm.height()), Qt::AlignLeft,
                   tm.elidedText(labelOf(_tool), Qt::ElideRight, int(r.width() - 24)));
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.82);
        p.setFont(small);
        p.setPen(s.onSurfaceVariant);
        p.drawText(QRectF(r.left() + 12, tile.bottom() + 10 + tm.height(), r.width() - 24, 34),
                   Qt::AlignLeft | Qt::TextWordWrap, t.card);
    }

  private:
    void glide(QVariantAnimation& animation, double& value, double to, bool jump) {
        animation.stop();
        if (jump) {
            value = to;
            setProperty("selection", _sel);
            update();
            return;
        }
        animation.setStartValue(value);
        animation.setEndValue(to);
        animation.start();
    }
    ImproveToolType _tool;
    bool _selected = false;
    bool _painted = false;
    double _sel = 0, _hover = 0;
    QVariantAnimation _selecting, _hovering;
};

class ModeSelector final : public Syncable {
  public:
    explicit ModeSelector(std::shared_ptr<GptImproveCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("improve-selector"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        auto* head = new QHBoxLayout;
        auto* tag = plainLabel(QStringLiteral("✦ CHOOSE AI WORKFLOW"), 0.8, QFont::DemiBold);
        tag->setWordWrap(false);
        tag->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(this).primary)));
        head->addWidget(tag);
        head->addStretch(1);
        head->addWidget(new RoundButton(
            glyph::chevronLeft, QStringLiteral("Scroll left"), [this] { scrollBy(-220); }, false, 30));
        head->addWidget(new RoundButton(
            glyph::chevronRight, QStringLiteral("Scroll right"), [this] { scrollBy(220); }, false, 30));
        col->addLayout(head);
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setFixedHeight(126);
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        for (ImproveToolType t : allTools()) {
            auto* card = new ToolCard(t);
            connect(card, &QPushButton::clicked, this, [this, t] { _cubit->selectTool(t); });
            h->addWidget(card);
            _cards.append(card);
        }
        h->addStretch(1);
        _scroll->setWidget(row);
        col->addWidget(_scroll);
    }
    void sync(const GptImproveState& s) override {
        for (ToolCard* c : _cards) c->setSelected(c->tool() == s.selectedTool);
        if (_shown == s.selectedTool && _synced) return;
        _shown = s.selectedTool;
        const bool first = !_synced;
        _synced = true;
        // To the selected tool: a jump when the selector first shows, else a short glide.
        scrollTo(static_cast<int>(s.selectedTool) * 242, first ? 0 : 350);
    }

  private:
    void scrollBy(int dx) {
        const int from = _glide && _glide->state() == QAbstractAnimation::Running
                             ? _glide->endValue().toInt()
                             : _scroll->horizontalScrollBar()->value();
        scrollTo(from + dx, 250);
    }
    void scrollTo(int x, int ms) {
        QScrollBar* bar = _scroll->horizontalScrollBar();
        const int target = std::clamp(x, bar->minimum(), bar->maximum());
        if (!_glide) {
            _glide = new QPropertyAnimation(bar, "value", this);
            _glide->setEasingCurve(QEasingCurve::OutCubic);
        }
        _glide->stop();
        if (ms == 0 || target == bar->value()) {
            bar->setValue(target);
            return;
        }
        _glide->setDuration(ms);
        _glide->setStartValue(bar->value());
        _glide->setEndValue(target);
        _glide->start();
    }
    QPropertyAnimation* _glide = nullptr;
    std::shared_ptr<GptImproveCubit> _cubit;
    QScrollArea* _scroll;
    QList<ToolCard*> _cards;
    ImproveToolType _shown = ImproveToolType::removeBackground;
    bool _synced = false;
};

// ---- Options dock ------------------------------------------------------------------------------
QPushButton* chip(const QString& text, const QWidget* themed) {
    auto* b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")));
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    const auto& s = schemeOf(themed);
    QColor light = s.primary;
    light.setAlphaF(0.10);
    b->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:14px;"
                       "padding:6px 14px}QPushButton:checked{background:%4;color:%5;border:1.8px solid %5}")
            .arg(css(s.surface), css(s.onSurface), css(s.outlineVariant), css(light), css(s.primary)));
    return b;
}

// A choice whose selected look comes and goes over `ms` (ease-out cubic). The state decides what
// is selected: a tap only reports itself. A rebuilt dock hands the look shown on, so a choice
// that changes at the rebuild still glides; its "look" property is how selected it looks (0..1).
class GlidingChoice : public QPushButton {
  public:
    GlidingChoice(int ms, std::optional<double> shown) : _ms(ms), _t(shown.value_or(-1)) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        _run.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&_run, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { show(v.toDouble()); });
    }
    double look() const { return _t < 0 ? (isChecked() ? 1 : 0) : _t; }

  protected:
    void checkStateSet() override {
        QPushButton::checkStateSet();
        const double target = isChecked() ? 1 : 0;
        if (_t < 0) return show(target);  // the first showing does not move
        if (_run.state() == QAbstractAnimation::Running && _run.endValue().toDouble() == target) return;
        _run.stop();
        const int ms = int(std::lround(std::abs(target - _t) * _ms));
        if (ms <= 0) return show(target);
        _run.setStartValue(_t);
        _run.setEndValue(target);
        _run.setDuration(ms);
        _run.start();
    }
    void nextCheckState() override {}
    void hideEvent(QHideEvent* e) override {
        if (_run.state() == QAbstractAnimation::Running) {
            _run.stop();
            show(_run.endValue().toDouble());
        }
        QPushButton::hideEvent(e);
    }

  private:
    void show(double t) {
        _t = t;
        setProperty("look", t);
        update();
    }
    int _ms;
    double _t;
    QVariantAnimation _run;
};

// The option tile's look on a chip (the tiles' pictures are not drawn): 1.8 px primary border and a
// faint primary fill when selected, else a 1 px outline border at half strength; 180 ms between.
class OptionChip final : public GlidingChoice {
  public:
    OptionChip(const QString& text, std::optional<double> shown) : GlidingChoice(180, shown), _text(text) {
        setAccessibleName(text);
        setObjectName(QStringLiteral("improve-option"));
    }
    QSize sizeHint() const override {
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        return {int(std::ceil(QFontMetricsF(f).horizontalAdvance(_text))) + 30,
                QFontMetrics(f).height() + 14};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        const double k = look();
        QColor restBorder = s.outlineVariant;
        restBorder.setAlphaF(restBorder.alphaF() * 0.5);
        QColor faint = s.primary;
        faint.setAlphaF(0.08);
        const double bw = 1 + 0.8 * k;
        p.setPen(QPen(paint::mix(restBorder, s.primary, k), bw));
        p.setBrush(paint::mix(s.surface, paint::mix(s.surface, faint, 1), k));
        p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), 10, 10);
        QFont f = font();
        f.setWeight(k > 0.5 ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(paint::mix(s.onSurface, s.primary, k));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

  private:
    QString _text;
};

// A fill colour: selected, a 2.5 px primary border, a primary glow and a check mark (black on light
// colours, white on dark); else a 1 px outline border; 150 ms between.
class Swatch final : public GlidingChoice {
  public:
    Swatch(QColor c, std::optional<double> shown) : GlidingChoice(150, shown), _c(c) {
        setObjectName(QStringLiteral("improve-swatch"));
        setFixedSize(38, 38);
        setAccessibleName(colorText(c));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        const double k = look();
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (k > 0) {
            QColor glow = s.primary;
            p.setPen(Qt::NoPen);
            for (int i = 2; i >= 1; --i) {
                glow.setAlphaF(0.12 * k);
                p.setBrush(glow);
                p.drawEllipse(r.adjusted(-i, -i, i, i));
            }
        }
        p.setPen(QPen(paint::mix(s.outline, s.primary, k), 1 + 1.5 * k));
        p.setBrush(_c);
        p.drawEllipse(r);
        if (k > 0) {
            const double lum = 0.2126 * _c.redF() + 0.7152 * _c.greenF() + 0.0722 * _c.blueF();
            QColor mark = lum > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
            mark.setAlphaF(k);
            paintGlyph(p, 0xe5ca, r, 18, mark);
        }
    }

  private:
    QColor _c;
};

class OptionsDock final : public Syncable {
  public:
    OptionsDock(std::shared_ptr<GptImproveCubit> cubit, bool compact)
        : _cubit(std::move(cubit)), _compact(compact) {
        setObjectName(QStringLiteral("improve-dock"));
        setAttribute(Qt::WA_StyledBackground);
        const auto& s = schemeOf(this);
        setStyleSheet(QStringLiteral("#improve-dock{background:%1;border:1px solid %2;border-radius:18px}")
                          .arg(css(s.surface), css(s.outlineVariant)));
        _col = new QVBoxLayout(this);
        _col->setContentsMargins(18, 18, 18, 18);
        _col->setSpacing(12);
        _title = plainLabel({}, _compact ? 1.15 : 1.3, QFont::DemiBold);
        _text = plainLabel({}, 0.9, QFont::Light);
        _col->addWidget(_title);
        _col->addWidget(_text);
        _section = new QWidget;
        _sectionLayout = new QVBoxLayout(_section);
        _sectionLayout->setContentsMargins(0, 4, 0, 4);
        _sectionLayout->setSpacing(10);
        _col->addWidget(_section);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        _run = ui::TovikAppButton::elevated(
            QStringLiteral("Apply Enhancement"), [this] { (void)_cubit->applyChanges(); }, o);
        _run->setObjectName(QStringLiteral("improve-run"));
        _col->addWidget(_run);
        // The two prompts keep their text while other tools are shown.
        _edit = new QPlainTextEdit;
        _edit->setPlaceholderText(
            QStringLiteral("E.g. Recolor jacket to navy blue, remove shadows, retouch..."));
        _edit->setFixedHeight(76);
        connect(_edit, &QPlainTextEdit::textChanged, this,
                [this] { _cubit->updateAiEditPrompt(_edit->toPlainText()); });
        _create = new QPlainTextEdit;
        _create->setPlaceholderText(
            QStringLiteral("Describe what you would like to generate in high detail..."));
        _create->setFixedHeight(96);
        connect(_create, &QPlainTextEdit::textChanged, this,
                [this] { _cubit->updateCreateImagePrompt(_create->toPlainText()); });
    }
    void sync(const GptImproveState& s) override {
        const bool colorMode = s.bgRemovalMode == BgRemovalMode::color;
        if (!_built || s.selectedTool != _tool || colorMode != _colorMode) build(s);
        for (auto& [button, check] : _checks) button->setChecked(check(s));
        // A prompt set elsewhere (a rebuilt page) shows in its field; typing leaves them equal.
        for (const auto& [field, text] :
             {std::pair{_edit, s.aiEditPrompt}, std::pair{_create, s.createImagePrompt}})
            if (field->toPlainText() != text) field->setPlainText(text);
        const ToolTexts t = textsOf(s.selectedTool);
        const bool busy = s.isProcessing;
        const QString label =
            busy ? t.busy
                 : (s.selectedTool == ImproveToolType::createImage ? QStringLiteral("Generate Image")
                                                                   : QStringLiteral("Apply Enhancement"));
        _run->setText(label);
        _run->setEnabled(!s.isProcessing && !s.isDeleting);
    }
    ui::TovikAppButton* runButton() const { return _run; }

  private:
    QWidget* captionOf(const QString& text) {
        auto* l = plainLabel(text, 0.85, QFont::DemiBold);
        l->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(this).onSurfaceVariant)));
        return l;
    }
    template <typename E>
    QWidget* chips(const QList<std::pair<QString, E>>& items,
                   std::function<E(const GptImproveState&)> current, std::function<void(E)> choose) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        for (const auto& [text, value] : items) {
            auto* b = new OptionChip(text, _looks.value(text));
            connect(b, &QPushButton::clicked, this, [choose, v = value] { choose(v); });
            _checks.append({b, [current, v = value](const GptImproveState& s) { return current(s) == v; }});
            h->addWidget(b);
        }
        h->addStretch(1);
        return row;
    }
    void build(const GptImproveState& s) {
        _built = true;
        _tool = s.selectedTool;
        _colorMode = s.bgRemovalMode == BgRemovalMode::color;
        // A choice that changes with this rebuild (Color Fill brings the swatches) goes on from the
        // look its old widget showed; another tool's choices start as they are.
        _looks.clear();
        if (_tool == _lookTool)
            for (const auto& [button, check] : _checks)
                if (auto* g = dynamic_cast<GlidingChoice*>(button))
                    _looks.insert(g->accessibleName(), g->look());
        _lookTool = _tool;
        _checks.clear();
        for (QPlainTextEdit* f : {_edit, _create}) {
            _sectionLayout->removeWidget(f);
            f->hide();
            f->setParent(this);  // kept, with their text, while another tool is shown
        }
        while (QLayoutItem* item = _sectionLayout->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        const ToolTexts t = textsOf(s.selectedTool);
        _title->setText(t.dockTitle);
        _text->setText(t.dockText);
        auto cubit = _cubit;
        switch (s.selectedTool) {
            case ImproveToolType::removeBackground: {
                QList<std::pair<QString, BgRemovalMode>> items;
                for (BgRemovalMode m : allValues<BgRemovalMode>()) items.append({labelOf(m), m});
                _sectionLayout->addWidget(chips<BgRemovalMode>(
                    items, [](const GptImproveState& st) { return st.bgRemovalMode; },
                    [cubit](BgRemovalMode m) { cubit->updateBgRemovalMode(m); }));
                if (_colorMode) {
                    _sectionLayout->addWidget(captionOf(QStringLiteral("Background Color")));
                    auto* row = new QWidget;
                    auto* h = new QHBoxLayout(row);
                    h->setContentsMargins(0, 0, 0, 0);
                    h->setSpacing(4);  // eight swatches of 38 px within the 344 px inside the dock
                    for (const QColor& c : fillColors()) {
                        auto* sw = new Swatch(c, _looks.value(colorText(c)));
                        connect(sw, &QPushButton::clicked, this,
                                [cubit, c] { cubit->updateSelectedFillColor(c); });
                        _checks.append(
                            {sw, [c](const GptImproveState& st) { return st.selectedFillColor == c; }});
                        h->addWidget(sw);
                    }
                    h->addStretch(1);
                    _sectionLayout->addWidget(row);
                }
                break;
            }
            case ImproveToolType::improveQuality: {
                _sectionLayout->addWidget(captionOf(QStringLiteral("Enhancement Mode")));
                _sectionLayout->addWidget(chips<QualityEnhanceMode>(
                    {{QStringLiteral("General"), QualityEnhanceMode::general},
                     {QStringLiteral("Portraits"), QualityEnhanceMode::people},
                     {QStringLiteral("Digital Art"), QualityEnhanceMode::digitalArt}},
                    [](const GptImproveState& st) { return st.qualityMode; },
                    [cubit](QualityEnhanceMode m) { cubit->updateQualityMode(m); }));
                auto* panel = new QWidget;
                panel->setObjectName(QStringLiteral("decompress-panel"));
                panel->setAttribute(Qt::WA_StyledBackground);
                QColor tint = schemeOf(this).primary;
                tint.setAlphaF(0.07);
                panel->setStyleSheet(
                    QStringLiteral("#decompress-panel{background:%1;border-radius:12px}").arg(css(tint)));
                auto* h = new QHBoxLayout(panel);
                h->setContentsMargins(12, 10, 12, 10);
                auto* texts = new QVBoxLayout;
                texts->addWidget(plainLabel(QStringLiteral("Decompress Artifacts"), 1.0, QFont::DemiBold));
                texts->addWidget(
                    plainLabel(QStringLiteral("Cleans JPEG blockiness and compression noise"), 0.85));
                h->addLayout(texts, 1);
                auto* sw = new QCheckBox;
                sw->setAccessibleName(QStringLiteral("Decompress Artifacts"));
                sw->setChecked(s.decompressArtifacts);
                connect(sw, &QCheckBox::toggled, this,
                        [cubit](bool on) { cubit->toggleDecompressArtifacts(on); });
                h->addWidget(sw);
                _sectionLayout->addWidget(panel);
                break;
            }
            case ImproveToolType::blurBackground: {
                _sectionLayout->addWidget(captionOf(QStringLiteral("Focus Type")));
                _sectionLayout->addWidget(chips<BlurCategory>(
                    {{QStringLiteral("General"), BlurCategory::general},
                     {QStringLiteral("Product"), BlurCategory::product}},
                    [](const GptImproveState& st) { return st.blurCategory; },
                    [cubit](BlurCategory v) { cubit->updateBlurCategory(v); }));
                _sectionLayout->addWidget(captionOf(QStringLiteral("Blur Strength")));
                QList<std::pair<QString, BlurLevel>> levels;
                for (BlurLevel l : allValues<BlurLevel>()) levels.append({labelOf(l), l});
                _sectionLayout->addWidget(chips<BlurLevel>(
                    levels, [](const GptImproveState& st) { return st.blurLevel; },
                    [cubit](BlurLevel v) { cubit->updateBlurLevel(v); }));
                _sectionLayout->addWidget(captionOf(QStringLiteral("Blur Style")));
                _sectionLayout->addWidget(chips<BlurStyle>(
                    {{QStringLiteral("Regular"), BlurStyle::regular},
                     {QStringLiteral("Lens"), BlurStyle::lens}},
                    [](const GptImproveState& st) { return st.blurStyle; },
                    [cubit](BlurStyle v) { cubit->updateBlurStyle(v); }));
                break;
            }
            case ImproveToolType::aiEdit:
            case ImproveToolType::createImage: {
                const bool edit = s.selectedTool == ImproveToolType::aiEdit;
                QPlainTextEdit* field = edit ? _edit : _create;
                _sectionLayout->addWidget(field);
                field->show();
                const QStringList suggestions =
                    edit ? QStringList{"Retouch skin naturally", "Change clothing to navy blue",
                                       "Add warm golden-hour lighting", "Sharpen eyes and background"}
                         : QStringList{"Cyberpunk neon Tokyo rain reflection 8k",
                                       "Dreamy watercolor cottage in lush countryside",
                                       "Majestic golden eagle soaring over snowy peaks",
                                       "Minimalist Bauhaus abstract geometric composition"};
                // One suggestion a line: two long ones side by side are wider than the 380 px column.
                auto* list = new QWidget;
                auto* g = new QVBoxLayout(list);
                g->setContentsMargins(0, 0, 0, 0);
                g->setSpacing(6);
                for (const QString& text : suggestions) {
                    auto* b = chip(edit ? QStringLiteral("+ ") + text : text, this);
                    b->setCheckable(false);
                    b->setAccessibleName(text);
                    connect(b, &QPushButton::clicked, this, [field, text] { field->setPlainText(text); });
                    g->addWidget(b, 0, Qt::AlignLeft);
                }
                _sectionLayout->addWidget(list);
                break;
            }
        }
    }

    std::shared_ptr<GptImproveCubit> _cubit;
    bool _compact;
    bool _built = false;
    bool _colorMode = false;
    ImproveToolType _tool = ImproveToolType::removeBackground;
    QVBoxLayout* _col;
    QLabel* _title;
    QLabel* _text;
    QWidget* _section;
    QVBoxLayout* _sectionLayout;
    ui::TovikAppButton* _run;
    QPlainTextEdit* _edit;
    QPlainTextEdit* _create;
    QList<std::pair<QAbstractButton*, std::function<bool(const GptImproveState&)>>> _checks;
    QHash<QString, std::optional<double>> _looks;  // by name, what the last dock of this tool showed
    ImproveToolType _lookTool = ImproveToolType::removeBackground;
};

// ---- Upload zone -------------------------------------------------------------------------------
class UploadZone final : public assistant_kit::PhotoDropTarget {
  public:
    UploadZone(std::shared_ptr<GptImproveCubit> cubit, ImproveToolType tool, bool compact)
        : PhotoDropTarget([c = cubit](const QStringList& files) { c->handleDroppedFiles(files); }),
          _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("improve-upload"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(10);
        col->addStretch(1);
        auto* icon = new QLabel;
        icon->setFixedSize(compact ? 52 : 64, compact ? 52 : 64);
        QPixmap pm(icon->size() * devicePixelRatioF());
        pm.setDevicePixelRatio(devicePixelRatioF());
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QColor tint = schemeOf(this).primary;
            tint.setAlphaF(0.12);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(icon->size())));
            paintGlyph(p, glyph::upload, QRectF(QPointF(0, 0), QSizeF(icon->size())), compact ? 28 : 34,
                       schemeOf(this).primary);
        }
        icon->setPixmap(pm);
        col->addWidget(icon, 0, Qt::AlignHCenter);
        const ToolTexts t = textsOf(tool);
        auto* title = plainLabel(t.upload, compact ? 1.1 : 1.25, QFont::DemiBold);
        title->setAlignment(Qt::AlignCenter);
        col->addWidget(title);
        auto* sub = plainLabel(t.uploadSub, 0.9);
        sub->setAlignment(Qt::AlignCenter);
        col->addWidget(sub);
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        o.expand = false;
        o.prefix = ui::TovikIcon::material(glyph::addPhoto);
        auto cubitRef = _cubit;
        auto* choose = ui::TovikAppButton::elevated(
            QStringLiteral("Choose Image"), [cubitRef] { (void)cubitRef->pickImage(); }, o);
        choose->setObjectName(QStringLiteral("improve-choose"));
        col->addWidget(choose, 0, Qt::AlignHCenter);
        auto* note = plainLabel(QStringLiteral("Supported: JPG, PNG, WEBP, HEIC • Max 10MB"), 0.8);
        note->setAlignment(Qt::AlignCenter);
        note->setStyleSheet(QStringLiteral("color:#696D77"));
        col->addWidget(note);
        col->addStretch(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        const bool over = dragging();
        QColor fill = over ? s.primary : s.surface;
        if (over) fill.setAlphaF(0.06);
        QColor line = over ? s.primary : s.outline;
        if (!over) line.setAlphaF(0.6);
        QPen pen(line, over ? 2 : 1.2);
        pen.setDashPattern({6.0 / pen.widthF(), 4.0 / pen.widthF()});
        p.setPen(pen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    }

  private:
    std::shared_ptr<GptImproveCubit> _cubit;
};

// ---- Processing view ---------------------------------------------------------------------------
std::optional<QString> localIfExists(const std::optional<QString>& file) {
    if (file && QFileInfo(*file).isFile()) return file;
    return std::nullopt;
}
std::optional<QString> firstUrl(const GptImproveState& s) {
    if (s.originalImageUrl && !s.originalImageUrl->isEmpty()) return s.originalImageUrl;
    if (s.resultImageUrl && !s.resultImageUrl->isEmpty()) return s.resultImageUrl;
    return std::nullopt;
}

void openFullImage(QWidget* context, const GptImproveState& s) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("improve-full-image"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#improve-full-image{background:black;border-radius:16px}"));
    box->setMinimumSize(320, 320);
    box->setMaximumSize(620, 760);
    box->resize(620, 760);
    auto* stack = new QGridLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    const auto file = localIfExists(s.selectedImageFile);
    stack->addWidget(new PictureView(file, file ? std::nullopt : firstUrl(s), PictureView::Fit::contain), 0,
                     0);
    auto* close = new RoundButton(glyph::close, QStringLiteral("Close"), {}, false, 36);
    QObject::connect(close, &QPushButton::clicked, box, [box] { ui::popRoute(box); });
    stack->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, 217);
    ui::ModalRoute::push(context, box, o);
}

class ProcessingView final : public QWidget {
  public:
    ProcessingView(const GptImproveState& s, int height) {
        setObjectName(QStringLiteral("improve-processing"));
        setFixedHeight(height);
        const auto file = localIfExists(s.selectedImageFile);
        const auto url = file ? std::nullopt : firstUrl(s);
        _hasPicture = file || url;
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        if (_hasPicture) {
            grid->addWidget(new PictureView(file, url, PictureView::Fit::cover, 24, 20), 0,
                            0);  // the blurred backdrop
        }
        auto* veil = new QWidget;
        veil->setAttribute(Qt::WA_StyledBackground);
        veil->setStyleSheet(_hasPicture
                                ? QStringLiteral("background:rgba(0,0,0,89);border-radius:20px")
                                : QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 "
                                                 "rgba(1,131,255,51),stop:1 %1);border-radius:20px")
                                      .arg(css(schemeOf(this).surfaceContainer)));
        grid->addWidget(veil, 0, 0);
        if (_hasPicture) grid->addWidget(new PictureView(file, url, PictureView::Fit::contain, 160), 0, 0);
        auto* centre = new QWidget;
        auto* col = new QVBoxLayout(centre);
        col->addStretch(1);
        col->addWidget(new ui::TovikLottie(QStringLiteral(":/assets/lotties/loader.json"), QSize(84, 84)), 0,
                       Qt::AlignHCenter);
        auto* pill =
            plainLabel(QStringLiteral("✦ ") + textsOf(s.selectedTool).processing, 1.0, QFont::Medium);
        pill->setObjectName(QStringLiteral("improve-processing-text"));
        pill->setWordWrap(false);
        pill->setStyleSheet(QStringLiteral(
            "QLabel{background:rgba(0,0,0,190);color:white;border-radius:14px;padding:6px 14px}"));
        col->addWidget(pill, 0, Qt::AlignHCenter);
        col->addStretch(1);
        grid->addWidget(centre, 0, 0);
        auto* top = new QWidget;
        auto* row = new QHBoxLayout(top);
        row->setContentsMargins(12, 12, 12, 12);
        row->addWidget(badge(s.selectedTool, true), 0, Qt::AlignTop);
        row->addStretch(1);
        if (_hasPicture) {
            ui::TovikAppButton::Options o;
            o.size = ui::TovikAppButtonSize::small;
            o.expand = false;
            o.height = 34;
            o.backgroundColor = QColor(0, 0, 0, 166);
            o.labelColor = QColor(Qt::white);
            o.prefix = ui::TovikIcon::material(glyph::eye);
            const GptImproveState copy = s;
            auto* view = ui::TovikAppButton::outlined(
                QStringLiteral("View Original"), [this, copy] { openFullImage(this, copy); }, o);
            view->setObjectName(QStringLiteral("improve-view-original"));
            row->addWidget(view, 0, Qt::AlignTop);
        }
        grid->addWidget(top, 0, 0, Qt::AlignTop);
    }
    bool hasViewOriginal() const { return _hasPicture; }

  private:
    bool _hasPicture = false;
};

}  // namespace

// ---- Before/after slider -----------------------------------------------------------------------
namespace {

// A free coroutine: a lambda's captures live in the closure, which is gone once the constructor
// that made it returns, while the frame keeps only the parameters.
QCoro::Task<void> loadSliderPicture(QWidget* slider, LifetimeGuard::Token alive, QImage* into,
                                    std::optional<QString> file, std::optional<QString> url) {
    QImage got;
    if (file && QFileInfo(*file).isFile()) {
        got = readPhotoAtWidth(*file, 1600);
    } else if (url && !url->isEmpty()) {
        try {
            QCoro::Task<QImage> loading = ui::NetworkImageProvider::instance().load(QUrl(*url), 1600);
            got = co_await loading;
        } catch (...) {
        }
    }
    if (!alive) co_return;
    *into = got;
    slider->update();
}

}  // namespace

ImproveBeforeAfterSlider::ImproveBeforeAfterSlider(std::optional<QString> inputFile,
                                                   std::optional<QString> inputUrl, QString resultUrl,
                                                   double position, std::function<void(double)> onChanged,
                                                   QWidget* parent)
    : QWidget(parent), _position(position), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("improve-slider"));
    setMouseTracking(true);
    (void)loadSliderPicture(this, _lifetime.token(), &_result, std::nullopt, resultUrl);
    const bool local = inputFile && QFileInfo(*inputFile).isFile();
    (void)loadSliderPicture(this, _lifetime.token(), &_input, inputFile, local ? std::nullopt : inputUrl);
}

double ImproveBeforeAfterSlider::dragged(double position, double width, double delta) {
    if (width <= 0) return position;
    return std::clamp((position * width + delta) / width, 0.02, 0.98);
}

void ImproveBeforeAfterSlider::setPosition(double p) {
    _position = p;
    update();
}

void ImproveBeforeAfterSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    auto contained = [this](const QImage& img) {
        QSizeF s = img.size();
        s.scale(size(), Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    };
    if (!_result.isNull()) p.drawImage(contained(_result), _result);
    const double x = _position * width();
    if (!_input.isNull()) {
        p.save();
        p.setClipRect(QRectF(0, 0, x, height()));
        p.drawImage(contained(_input), _input);
        p.restore();
    }
    p.fillRect(QRectF(x - 1.25, 0, 2.5, height()), QColor(255, 255, 255, 230));
    const QRectF knob(x - 18, height() / 2.0 - 18, 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(knob.translated(0, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    paintGlyph(p, glyph::arrows, knob, 20, kBlue);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    const QFontMetricsF fm(f);
    auto tag = [&](const QString& text, bool left, const QColor& bg) {
        const double w = fm.horizontalAdvance(text) + 20;
        // Along the bottom edge: the canvas's own buttons sit over the top.
        const QRectF r(left ? 14 : width() - 14 - w, height() - 40, w, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(r, 13, 13);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    };
    tag(QStringLiteral("Original"), true, QColor(0, 0, 0, 166));
    tag(QStringLiteral("Improved"), false, QColor(1, 131, 255, 217));
}

void ImproveBeforeAfterSlider::mousePressEvent(QMouseEvent* e) {
    const double x = _position * width();
    if (std::abs(e->position().x() - x) <= 18) _dragX = e->position().x();
}

void ImproveBeforeAfterSlider::mouseMoveEvent(QMouseEvent* e) {
    const double x = _position * width();
    setCursor(std::abs(e->position().x() - x) <= 18 || _dragX ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (!_dragX) return;
    const double delta = e->position().x() - *_dragX;
    _dragX = e->position().x();
    _position = dragged(_position, width(), delta);
    update();
    if (_onChanged) _onChanged(_position);
}

void ImproveBeforeAfterSlider::mouseReleaseEvent(QMouseEvent*) {
    _dragX.reset();
}

namespace {

// ---- Canvas ------------------------------------------------------------------------------------
class Canvas final : public Syncable {
  public:
    Canvas(std::shared_ptr<GptImproveCubit> cubit, std::optional<int> height, bool compact)
        : _cubit(std::move(cubit)), _height(height), _compact(compact) {
        setObjectName(QStringLiteral("improve-canvas"));
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
    }
    void setCanvasHeight(int h) {
        if (_height == h) return;
        _height = h;
        _key.clear();
        sync(_cubit->state());
    }
    void sync(const GptImproveState& s) override {
        const QString key = keyOf(s);
        if (key == _key) {
            if (_slider) _slider->setPosition(s.comparePosition);
            return;
        }
        _key = key;
        if (_content) {
            _content->hide();
            _content->deleteLater();
        }
        _slider = nullptr;
        _content = build(s);
        _layout->addWidget(_content);
    }

  private:
    QString keyOf(const GptImproveState& s) const {
        return QStringList{QString::number(int(s.isProcessing)),    QString::number(int(s.selectedTool)),
                           s.selectedImageFile.value_or(QString()), s.originalImageUrl.value_or(QString()),
                           s.resultImageUrl.value_or(QString()),    QString::number(int(s.isComparing)),
                           QString::number(int(s.canCompare())),    QString::number(_height.value_or(-1))}
            .join(u'\x1f');
    }
    QWidget* build(const GptImproveState& s) {
        const int frameH = _height.value_or(_compact ? 320 : 500);
        if (s.isProcessing) return new ProcessingView(s, frameH);
        const bool create = s.selectedTool == ImproveToolType::createImage;
        if (!create && !s.hasImage() && !s.hasResultImage()) {
            auto* zone = new UploadZone(_cubit, s.selectedTool, _compact);
            zone->setFixedHeight(_height.value_or(_compact ? 280 : 420));
            return zone;
        }
        if (create && !s.hasResultImage()) {
            auto* card = new QWidget;
            card->setObjectName(QStringLiteral("improve-create-card"));
            card->setAttribute(Qt::WA_StyledBackground);
            card->setStyleSheet(
                QStringLiteral("#improve-create-card{background:%1;border:1px solid %2;border-radius:20px}")
                    .arg(css(schemeOf(this).surface), css(schemeOf(this).outlineVariant)));
            card->setFixedHeight(_height ? *_height - 32 : (_compact ? 240 : 340));
            auto* col = new QVBoxLayout(card);
            col->addStretch(1);
            auto* icon = new QLabel;
            icon->setFixedSize(68, 68);
            QPixmap pm(QSize(68, 68) * devicePixelRatioF());
            pm.setDevicePixelRatio(devicePixelRatioF());
            pm.fill(Qt::transparent);
            {
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                QColor tint = QColor(QRgb(0xF59E0B));
                tint.setAlphaF(0.14);
                p.setPen(Qt::NoPen);
                p.setBrush(tint);
                p.drawEllipse(QRectF(0, 0, 68, 68));
                paintGlyph(p, glyph::sparkle, QRectF(0, 0, 68, 68), 32, QColor(QRgb(0xF59E0B)));
            }
            icon->setPixmap(pm);
            col->addWidget(icon, 0, Qt::AlignHCenter);
            auto* title =
                plainLabel(QStringLiteral("AI Image Generation"), _compact ? 1.2 : 1.4, QFont::DemiBold);
            title->setAlignment(Qt::AlignCenter);
            col->addWidget(title);
            auto* line = plainLabel(QStringLiteral("Type your imagination below and let AI generate stunning "
                                                   "high-resolution artwork from scratch."),
                                    0.95);
            line->setAlignment(Qt::AlignCenter);
            line->setMaximumWidth(420);
            col->addWidget(line, 0, Qt::AlignHCenter);
            col->addStretch(1);
            return card;
        }
        auto* frame = new QWidget;
        frame->setObjectName(QStringLiteral("improve-frame"));
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(
            QStringLiteral("#improve-frame{background:%1;border:1px solid %2;border-radius:20px}")
                .arg(css(schemeOf(this).surfaceContainerLow), css(schemeOf(this).outlineVariant)));
        frame->setFixedHeight(frameH);
        auto* grid = new QGridLayout(frame);
        grid->setContentsMargins(1, 1, 1, 1);
        auto cubit = _cubit;
        if (s.isComparing && s.hasResultImage()) {
            _slider = new ImproveBeforeAfterSlider(s.selectedImageFile, s.originalImageUrl, *s.resultImageUrl,
                                                   s.comparePosition,
                                                   [cubit](double p) { cubit->updateComparePosition(p); });
            grid->addWidget(_slider, 0, 0);
        } else if (s.hasResultImage()) {
            auto* view = new PictureView(std::nullopt, s.resultImageUrl, PictureView::Fit::contain, 0, 20);
            view->setObjectName(QStringLiteral("improve-result"));
            grid->addWidget(view, 0, 0);
        } else {
            const auto file = localIfExists(s.selectedImageFile);
            auto* view = new PictureView(file, file ? std::nullopt : s.originalImageUrl,
                                         PictureView::Fit::contain, 0, 20);
            view->setObjectName(QStringLiteral("improve-input"));
            grid->addWidget(view, 0, 0);
        }
        auto* top = new QWidget;
        auto* row = new QHBoxLayout(top);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        row->addWidget(badge(s.selectedTool, false), 0, Qt::AlignTop);
        row->addStretch(1);
        if (s.canCompare()) {
            row->addWidget(new RoundButton(
                               s.isComparing ? glyph::split : glyph::compare,
                               s.isComparing ? QStringLiteral("Exit Split Compare")
                                             : QStringLiteral("Compare with Original"),
                               [cubit] { cubit->toggleCompare(); }, s.isComparing),
                           0, Qt::AlignTop);
        }
        if (s.hasResultImage())
            row->addWidget(new RoundButton(glyph::download, QStringLiteral("Download High-Res"),
                                           [cubit] { (void)cubit->downloadResult(); }),
                           0, Qt::AlignTop);
        if (s.hasImage() || s.hasResultImage())
            row->addWidget(new RoundButton(glyph::refresh, QStringLiteral("Clear / Re-upload"),
                                           [cubit] { cubit->clearImage(); }),
                           0, Qt::AlignTop);
        grid->addWidget(top, 0, 0, Qt::AlignTop);
        return frame;
    }

    std::shared_ptr<GptImproveCubit> _cubit;
    std::optional<int> _height;
    bool _compact;
    QVBoxLayout* _layout;
    QPointer<QWidget> _content;
    ImproveBeforeAfterSlider* _slider = nullptr;
    QString _key;
};

// ---- History -----------------------------------------------------------------------------------
QString firstWord(const QString& s) {
    return s.section(u' ', 0, 0);
}

// The bottom band over a tile's picture, fading to black for the label.
class Band final : public QWidget {
  public:
    Band() { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, height() - 48, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 191));
        p.fillRect(QRectF(2, height() - 48, width() - 4, 46), g);
    }
};

class HistoryTile final : public QWidget {
  public:
    HistoryTile(const ImproveImageHistoryItemEntity& e, bool active, std::function<void()> open,
                std::function<void()> remove)
        : _open(std::move(open)), _active(active) {
        setObjectName(QStringLiteral("improve-history-tile"));
        setAccessibleName(e.id);
        setCursor(Qt::PointingHandCursor);
        // resultImgPath, or imgPath only when the result is absent (an empty text stays empty).
        const std::optional<QString> picture = e.resultImgPath ? e.resultImgPath : e.imgPath;
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(2, 2, 2, 2);
        _picture =
            new PictureView(std::nullopt, picture.value_or(QString()), PictureView::Fit::cover, 320, 13);
        grid->addWidget(_picture, 0, 0);
        grid->addWidget(new Band, 0, 0);
        const ImproveToolType tool = toolFromActionCode(e.type);
        auto* label = plainLabel(firstWord(labelOf(tool)), 0.85, QFont::DemiBold);
        label->setObjectName(QStringLiteral("improve-history-label"));
        label->setStyleSheet(QStringLiteral("color:white;background:transparent;padding:8px"));
        label->setWordWrap(false);
        grid->addWidget(label, 0, 0, Qt::AlignBottom | Qt::AlignLeft);
        auto* del = new RoundButton(glyph::bin, QStringLiteral("Delete"), std::move(remove), false, 28);
        grid->addWidget(del, 0, 0, Qt::AlignTop | Qt::AlignRight);
        _tool = tool;
    }
    ImproveToolType tool() const { return _tool; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = schemeOf(this);
        QColor line = _active ? s.primary : s.outline;
        if (!_active) line.setAlphaF(0.4);
        p.setPen(QPen(line, _active ? 2 : 1));
        p.setBrush(s.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _open) _open();
    }
    void resizeEvent(QResizeEvent*) override { setMinimumHeight(0); }

  private:
    std::function<void()> _open;
    bool _active;
    PictureView* _picture;
    ImproveToolType _tool = ImproveToolType::removeBackground;
};

class HistoryPanel final : public Syncable {
  public:
    HistoryPanel(std::shared_ptr<GptImproveCubit> cubit, std::function<void()> afterOpen)
        : _cubit(std::move(cubit)), _afterOpen(std::move(afterOpen)) {
        setObjectName(QStringLiteral("improve-history"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 14, 14, 14);
        auto* head = new QHBoxLayout;
        head->addWidget(plainLabel(QStringLiteral("Past Creations"), 1.15, QFont::DemiBold), 1);
        auto cubitRef = _cubit;
        _refresh = new RoundButton(glyph::refresh, QStringLiteral("Refresh history"),
                                   [cubitRef] { (void)cubitRef->fetchHistory(); });
        head->addWidget(_refresh);
        col->addLayout(head);
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        col->addWidget(_scroll, 1);
    }
    void sync(const GptImproveState& s) override {
        _refresh->setEnabled(!s.isHistoryLoading);
        QStringList ids;
        for (const auto& e : s.historyList) ids.append(e.id);
        const QString key = ids.join(u',') + u'|' + s.activeHistoryId.value_or(QString()) + u'|' +
                            QString::number(int(s.isHistoryLoading && s.historyList.isEmpty()));
        if (key == _key) return;
        _key = key;
        auto* body = new QWidget;
        if (s.isHistoryLoading && s.historyList.isEmpty()) {
            auto* g = new QGridLayout(body);
            g->setSpacing(12);
            for (int i = 0; i < 6; ++i) g->addWidget(new shimmer::AppShimmer({0, 150, 14}), i / 2, i % 2);
        } else if (s.historyList.isEmpty()) {
            auto* v = new QVBoxLayout(body);
            ui::TovikEmptyWidget::Options e;
            e.title = QStringLiteral("No creations yet");
            e.message = QStringLiteral("Your improved images and AI creations will appear here.");
            e.icon = ui::TovikIcon::material(glyph::history);
            e.inset = {12, 32, 12, 32};
            auto* empty = new ui::TovikEmptyWidget(e);
            empty->setObjectName(QStringLiteral("improve-history-empty"));
            v->addWidget(empty, 1, Qt::AlignCenter);
        } else {
            auto* g = new QGridLayout(body);
            g->setSpacing(10);
            g->setContentsMargins(0, 0, 0, 0);
            int i = 0;
            for (const auto& e : s.historyList) {
                const QString id = e.id;
                auto cubit = _cubit;
                auto after = _afterOpen;
                QPointer<QWidget> self(this);
                auto* cell = new QWidget;
                auto* stack = new QGridLayout(cell);
                stack->setContentsMargins(0, 0, 0, 0);
                auto* tile = new HistoryTile(
                    e, s.activeHistoryId == e.id,
                    [cubit, id, after] {
                        (void)cubit->loadImageFromHistory(id);
                        if (after) after();
                    },
                    [cubit, id, self] {
                        if (!self) return;
                        ui::TovikAppDialog::Confirmation c;
                        c.isDestructive = true;
                        c.onConfirm = [cubit, id] { (void)cubit->deleteImageFromHistory(id); };
                        (void)ui::TovikAppDialog::showConfirmation(
                            self, QStringLiteral("Delete Creation"),
                            QStringLiteral(
                                "Are you sure you want to delete this creation from your history?"),
                            QStringLiteral("Delete"), c);
                    });
                stack->addWidget(tile, 0, 0);
                cell->setFixedHeight(165);
                g->addWidget(cell, i / 2, i % 2);
                ++i;
            }
            g->setRowStretch(g->rowCount(), 1);
        }
        _scroll->setWidget(body);
    }

  private:
    std::shared_ptr<GptImproveCubit> _cubit;
    std::function<void()> _afterOpen;
    RoundButton* _refresh;
    QScrollArea* _scroll;
    QString _key;
};

// ---- Arrangements ------------------------------------------------------------------------------
QScrollArea* scrolling(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

class Body final : public Syncable {
  public:
    Body(std::shared_ptr<GptImproveCubit> cubit, GptImprovePage::Arrangement a)
        : _cubit(std::move(cubit)), _a(a) {
        setObjectName(QStringLiteral("improve-body"));
        const bool compact = a == GptImprovePage::Arrangement::compact;
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* selector = new ModeSelector(_cubit);
        auto* dock = new OptionsDock(_cubit, compact);
        _parts = {selector, dock};
        if (a == GptImprovePage::Arrangement::split) {
            auto* left = new QWidget;
            auto* lc = new QVBoxLayout(left);
            lc->setContentsMargins(20, 16, 20, 16);
            lc->setSpacing(16);
            lc->addWidget(selector);
            lc->addWidget(dock);
            lc->addStretch(1);
            auto* leftScroll = scrolling(left);
            leftScroll->setFixedWidth(420);
            outer->addWidget(leftScroll);
            outer->addWidget(divider());
            auto* pane = new QWidget;
            auto* pc = new QVBoxLayout(pane);
            pc->setContentsMargins(16, 16, 16, 16);
            _canvas = new Canvas(_cubit, 480, false);
            pc->addWidget(_canvas);
            pc->addStretch(1);
            _pane = scrolling(pane);
            outer->addWidget(_pane, 1);
            _historyDivider = divider();
            outer->addWidget(_historyDivider);
            _history = new HistoryPanel(_cubit, {});
            _history->setFixedWidth(320);
            outer->addWidget(_history);
            _parts.append(_history);
        } else {
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(compact ? 14 : 24, 16, compact ? 14 : 24, 24);
            auto* centre = new QWidget;
            centre->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 760);
            auto* col = new QVBoxLayout(centre);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(16);
            col->addWidget(selector);
            _canvas = new Canvas(_cubit, compact ? std::nullopt : std::optional<int>(480), compact);
            col->addWidget(_canvas);
            col->addWidget(dock);
            col->addStretch(1);
            row->addStretch(0);
            row->addWidget(centre, 1);
            row->addStretch(0);
            outer->addWidget(scrolling(content));
        }
        _parts.append(_canvas);
    }
    void sync(const GptImproveState& s) override {
        for (Syncable* p : _parts) p->sync(s);
        if (_history) {
            _history->setVisible(s.isHistoryDrawerOpen);
            _historyDivider->setVisible(s.isHistoryDrawerOpen);
        }
    }
    bool historyShown() const { return _history && _history->isVisibleTo(this); }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        Syncable::resizeEvent(e);
        if (_pane) _canvas->setCanvasHeight(std::clamp(_pane->viewport()->height() - 32, 480, 880));
    }

  private:
    static QWidget* divider() {
        auto* d = new QWidget;
        d->setFixedWidth(1);
        d->setAttribute(Qt::WA_StyledBackground);
        d->setStyleSheet(QStringLiteral("background:rgba(128,128,128,60)"));
        return d;
    }
    std::shared_ptr<GptImproveCubit> _cubit;
    GptImprovePage::Arrangement _a;
    QList<Syncable*> _parts;
    Canvas* _canvas = nullptr;
    QScrollArea* _pane = nullptr;
    HistoryPanel* _history = nullptr;
    QWidget* _historyDivider = nullptr;
};

}  // namespace

// ---- Page --------------------------------------------------------------------------------------
GptImprovePage::GptImprovePage(std::shared_ptr<GptImproveCubit> cubit, GptImproveSeams seams, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _seams(std::move(seams)) {
    setObjectName(QStringLiteral("improve-page"));
    setAccessibleName(QStringLiteral("Vizuzaz Irovu VER"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto cubitRef = _cubit;
    _toggle = new RoundButton(glyph::history, QStringLiteral("History"), [this] { pressHistoryToggle(); });
    assistant_kit::TitleBarOptions bar;
    bar.title = QStringLiteral("Vizuzaz Irovu VER");
    bar.objectName = QStringLiteral("improve-bar");
    bar.navigation = _seams.navigation;
    bar.actions = {new RoundButton(glyph::refresh, QStringLiteral("Refresh history"),
                                   [cubitRef] { (void)cubitRef->fetchHistory(); }),
                   _toggle};
    _bar = assistant_kit::assistantTitleBar(bar);
    _column->addWidget(_bar);
    _states = _cubit->stream().listen([this](const GptImproveState& s) { onState(s); });
}

GptImprovePage::~GptImprovePage() {
    _lifetime.end();
    _states.cancel();
    (void)_cubit->close();
}

bool GptImprovePage::historyPanelShown() const {
    auto* body = dynamic_cast<Body*>(_body);
    return body && body->historyShown();
}

void GptImprovePage::pressHistoryToggle() {
    if (window()->width() < 960 || _arrangement != Arrangement::split)
        openHistorySheet();
    else
        _cubit->toggleHistoryDrawer();
}

void GptImprovePage::openHistorySheet() {
    auto cubit = _cubit;
    (void)ui::TovikBottomSheet::show(this, [cubit](QWidget* context) -> QWidget* {
        QPointer<QWidget> ctx(context);
        auto* panel = new HistoryPanel(cubit, [ctx] {
            if (ctx) ui::popRoute(ctx);
        });
        panel->setMinimumHeight(460);
        panel->sync(cubit->state());
        // The sheet follows the state while it is open.
        auto sub = std::make_shared<StreamSubscription>(
            cubit->stream().listen([panel](const GptImproveState& s) { panel->sync(s); }));
        QObject::connect(panel, &QObject::destroyed, [sub] { sub->cancel(); });
        return panel;
    });
}

void GptImprovePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const Arrangement next =
        width() < 600 ? Arrangement::compact : (width() >= 960 ? Arrangement::split : Arrangement::stacked);
    if (!_built || next != _arrangement) {
        _arrangement = next;
        rebuild();
    }
}

void GptImprovePage::rebuild() {
    _built = true;
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _body = new Body(_cubit, _arrangement);
    _column->addWidget(_body, 1);
    onState(_cubit->state());
}

void GptImprovePage::onState(const GptImproveState& s) {
    if (auto* body = dynamic_cast<Body*>(_body)) body->sync(s);
    if (auto* t = static_cast<RoundButton*>(_toggle)) {
        const bool open = s.isHistoryDrawerOpen;
        t->setToolTip(open ? QStringLiteral("Hide History") : QStringLiteral("History"));
        t->setAccessibleName(t->toolTip());
    }
    const bool error = s.errorMessage && !s.errorMessage->isEmpty();
    const bool success = s.successMessage && !s.successMessage->isEmpty();
    if (error) ui::TovikSnackBar::showError(this, *s.errorMessage);
    if (success) ui::TovikSnackBar::showSuccess(this, *s.successMessage);
    if (error || success) _cubit->clearMessages();
}

}  // namespace tovik::gpt_improve
