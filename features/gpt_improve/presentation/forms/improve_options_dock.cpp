/*
 * Shows the controls of the selected tool and turns taps and typing into cubit updates. For a new
 * state apply() rebuilds the section if the tool or the colour mode changed, then sets each choice
 * from its predicate in _checks, and last brings the prompts and the run button up to date. A
 * tapped choice does not check itself; it tells the cubit and waits for the state. The two prompt
 * fields are made once and moved in and out of the section, while its other widgets are replaced
 * at a rebuild.
 */
#include "features/gpt_improve/presentation/forms/improve_options_dock.h"

#include "features/assistant_kit/presentation/photo/photo_decoding.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"
#include "platform/paint/color_mix.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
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

namespace {

// A choice whose selected look comes and goes over `ms` (ease-out cubic). The state decides what
// is selected: a tap only reports itself. A rebuilt dock hands the look shown on, so a choice
// that changes at the rebuild still glides; its "look" property is how selected it looks (0..1).
class GlidingChoice : public QPushButton {
  public:
    // `shown` is the look of the widget this one replaces. Without it _t is -1, which stands for
    // not shown yet and makes the first check state appear without a glide.
    GlidingChoice(int ms, std::optional<double> shown) : _ms(ms), _t(shown.value_or(-1)) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        _run.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&_run, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { show(v.toDouble()); });
    }
    // Before the first showing the look follows the check state; later it can lie between 0 and 1
    // while a glide runs.
    double look() const { return _t < 0 ? (isChecked() ? 1 : 0) : _t; }

  protected:
    // Qt calls this on setChecked() even when the value stays the same, and apply() calls
    // setChecked() for each state. A glide already heading for the target must therefore be left
    // to finish, or every state would start it anew.
    void checkStateSet() override {
        QPushButton::checkStateSet();
        const double target = isChecked() ? 1 : 0;
        if (_t < 0) return show(target);  // the first showing does not move
        if (_run.state() == QAbstractAnimation::Running && _run.endValue().toDouble() == target) return;
        _run.stop();
        // The time shrinks with the distance left: going back from look 0.25 to 0 with 180 ms
        // takes 45 ms. With no distance left it is 0, and show() only confirms the value.
        const int ms = int(std::lround(std::abs(target - _t) * _ms));
        if (ms <= 0) return show(target);
        _run.setStartValue(_t);
        _run.setEndValue(target);
        _run.setDuration(ms);
        _run.start();
    }
    // Qt's default would toggle the button on a click, ahead of the state; empty, it leaves that
    // to setChecked().
    void nextCheckState() override {}
    // Ends a glide at its target, so a choice that is shown again does not appear halfway between
    // two looks.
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
    // Measured in the demi-bold weight whichever is shown, because paintEvent() changes weight
    // halfway through the glide and the chip would otherwise need a new width. A text 60.2 px wide
    // gives 61 + 30 = 91.
    QSize sizeHint() const override {
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        return {int(std::ceil(QFontMetricsF(f).horizontalAdvance(_text))) + 30,
                QFontMetrics(f).height() + 14};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = schemeOf(this);
        const double k = look();
        QColor restBorder = s.outlineVariant;
        restBorder.setAlphaF(restBorder.alphaF() * 0.5);
        QColor faint = s.primary;
        faint.setAlphaF(0.08);
        const double bw = 1 + 0.8 * k;
        p.setPen(QPen(paint::mix(restBorder, s.primary, k), bw));
        p.setBrush(paint::mix(s.surface, paint::mix(s.surface, faint, 1), k));
        // A stroke is centred on its path, so pulling the rectangle in by half the width keeps the
        // whole border inside the widget: 0.5 px at rest, 0.9 px when selected.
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
        // Room for a 34 px disc and 2 px around it for the glow.
        setFixedSize(38, 38);
        // This name is also the key under which build() carries the look over to the next swatch
        // of the same colour.
        setAccessibleName(colorText(c));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = schemeOf(this);
        const double k = look();
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (k > 0) {
            QColor glow = s.primary;
            p.setPen(Qt::NoPen);
            // Two discs, 2 px and 1 px larger than the swatch, overlap so that the glow is denser
            // near the edge. When fully selected the outer ring has alpha 0.12 and the inner one 1
            // - 0.88 * 0.88, about 0.23.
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
            // The channels are weighted by how bright they look: pure green gives 0.7152 and a
            // black mark, pure red 0.2126 and a white one.
            const double lum = 0.2126 * _c.redF() + 0.7152 * _c.greenF() + 0.0722 * _c.blueF();
            QColor mark = lum > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
            mark.setAlphaF(k);
            assistant_kit::paintGlyph(p, 0xe5ca, r, 18, mark);
        }
    }

  private:
    QColor _c;
};

}  // namespace

ImproveOptionsDock::ImproveOptionsDock(std::shared_ptr<GptImproveCubit> cubit, bool compact)
    : CubitView(std::move(cubit)), _compact(compact) {
    setObjectName(QStringLiteral("improve-dock"));
    setAttribute(Qt::WA_StyledBackground);
    const auto& s = schemeOf(this);
    setStyleSheet(QStringLiteral("#improve-dock{background:%1;border:1px solid %2;border-radius:18px}")
                      .arg(css(s.surface), css(s.outlineVariant)));
    _col = ui::vbox(this, 12, QMargins(18, 18, 18, 18));
    _title = assistant_kit::plainLabel({}, _compact ? 1.15 : 1.3, QFont::DemiBold);
    _text = assistant_kit::plainLabel({}, 0.9, QFont::Light);
    _col->addWidget(_title);
    _col->addWidget(_text);
    _section = new QWidget;
    _sectionLayout = ui::vbox(_section, 10, QMargins(0, 4, 0, 4));
    _col->addWidget(_section);
    _run = ui::TovikAppButton::elevated(QStringLiteral("Apply Enhancement"),
                                        [this] { (void)_cubit->applyChanges(); },
                                        {.size = ui::TovikAppButtonSize::medium});
    _run->setObjectName(QStringLiteral("improve-run"));
    _col->addWidget(_run);
    // The two prompts keep their text while other tools are shown.
    _edit = new QPlainTextEdit;
    _edit->setPlaceholderText(QStringLiteral("E.g. Recolor jacket to navy blue, remove shadows, retouch..."));
    _edit->setFixedHeight(76);
    // Fires for typing and for setPlainText() alike, which is how a tapped suggestion reaches the
    // cubit.
    connect(_edit, &QPlainTextEdit::textChanged, this,
            [this] { _cubit->updateAiEditPrompt(_edit->toPlainText()); });
    _create = new QPlainTextEdit;
    _create->setPlaceholderText(QStringLiteral("Describe what you would like to generate in high detail..."));
    _create->setFixedHeight(96);
    connect(_create, &QPlainTextEdit::textChanged, this,
            [this] { _cubit->updateCreateImagePrompt(_create->toPlainText()); });
}

void ImproveOptionsDock::apply(const GptImproveState& s) {
    const bool colorMode = s.bgRemovalMode == BgRemovalMode::color;
    // The colour mode counts because it adds or removes the swatches; other option changes need
    // only the predicates below.
    if (!_built || s.selectedTool != _tool || colorMode != _colorMode) build(s);
    // Must follow build(), whose new buttons have no check state until this pass gives them one.
    for (auto& [button, check] : _checks) button->setChecked(check(s));
    // A prompt set elsewhere (a rebuilt page) shows in its field; typing leaves them equal. From
    // the holder's current state: `s` came through the event loop, a burst of keys behind, and
    // putting its older text back answered with a state of its own, so the field and the states
    // chased each other without end (the page froze) and the cursor went to the start.
    const GptImproveState& now = _cubit->state();
    for (const auto& [field, text] :
         {std::pair{_edit, now.aiEditPrompt}, std::pair{_create, now.createImagePrompt}})
        if (field->toPlainText() != text) field->setPlainText(text);
    const ToolTexts t = textsOf(s.selectedTool);
    const bool busy = s.isProcessing;
    const QString label =
        busy ? t.busy
             : (s.selectedTool == ImproveToolType::createImage ? QStringLiteral("Generate Image")
                                                               : QStringLiteral("Apply Enhancement"));
    _run->setText(label);
    // applyChanges() returns early on the same two flags, so a tap in these states would start
    // nothing anyway.
    _run->setEnabled(!s.isProcessing && !s.isDeleting);
}

QWidget* ImproveOptionsDock::captionOf(const QString& text) {
    auto* l = assistant_kit::plainLabel(text, 0.85, QFont::DemiBold);
    l->setStyleSheet(QStringLiteral("color:%1").arg(css(schemeOf(this).onSurfaceVariant)));
    return l;
}

// Makes one row of choices for an enum. Nothing here enforces a single selection: each chip gets a
// predicate that compares current() with its own value, and since the state holds one value, chips
// with different values cannot both match. choose() only passes the tapped value on.
template <typename E>
QWidget* ImproveOptionsDock::chips(const QList<std::pair<QString, E>>& items,
                                   std::function<E(const GptImproveState&)> current,
                                   std::function<void(E)> choose) {
    auto* row = new QWidget;
    auto* h = ui::hbox(row, 8);
    for (const auto& [text, value] : items) {
        // The text is the key to the look of the chip being replaced, so two equal texts within
        // one tool would share a look.
        auto* b = new OptionChip(text, _looks.value(text));
        connect(b, &QPushButton::clicked, this, [choose, v = value] { choose(v); });
        _checks.append({b, [current, v = value](const GptImproveState& s) { return current(s) == v; }});
        h->addWidget(b);
    }
    h->addStretch(1);
    return row;
}

// Fills the section anew for the tool in `s`. The order matters: the looks are read from the old
// buttons, then _checks forgets them, then the prompt fields are taken out, and only then is the
// rest deleted.
void ImproveOptionsDock::build(const GptImproveState& s) {
    _built = true;
    _tool = s.selectedTool;
    _colorMode = s.bgRemovalMode == BgRemovalMode::color;
    // A choice that changes with this rebuild (Color Fill brings the swatches) goes on from the
    // look its old widget showed; another tool's choices start as they are.
    _looks.clear();
    // _lookTool is still the tool of the build before, so looks pass on only within one tool.
    // Otherwise equal names, such as General under both quality and blur, would hand over the look
    // of an unrelated choice.
    if (_tool == _lookTool)
        for (const auto& [button, check] : _checks)
            if (auto* g = dynamic_cast<GlidingChoice*>(button)) _looks.insert(g->accessibleName(), g->look());
    _lookTool = _tool;
    // The old buttons are about to be deleted, and apply() must not reach them through pointers
    // left here.
    _checks.clear();
    // Taken out before the loop below, which deletes whatever widgets are still in the layout.
    for (QPlainTextEdit* f : {_edit, _create}) {
        _sectionLayout->removeWidget(f);
        f->hide();
        f->setParent(this);  // kept, with their text, while another tool is shown
    }
    while (QLayoutItem* item = _sectionLayout->takeAt(0)) {
        // takeAt() hands over the item but does not delete its widget, so each is freed
        // separately. The widget goes later, from the event loop, in case one of its own events is
        // still being handled.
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
                // The row takes 8 * 38 + 7 * 4 = 332 px; with the 8 px gap of the chip rows it
                // would need 360.
                h->setSpacing(4);  // eight swatches of 38 px within the 344 px inside the dock
                for (const QColor& c : fillColors()) {
                    auto* sw = new Swatch(c, _looks.value(colorText(c)));
                    connect(sw, &QPushButton::clicked, this,
                            [cubit, c] { cubit->updateSelectedFillColor(c); });
                    // Selected by equal colour, so a fill colour that is not among these leaves
                    // every swatch unselected.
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
            texts->addWidget(
                assistant_kit::plainLabel(QStringLiteral("Decompress Artifacts"), 1.0, QFont::DemiBold));
            texts->addWidget(assistant_kit::plainLabel(
                QStringLiteral("Cleans JPEG blockiness and compression noise"), 0.85));
            h->addLayout(texts, 1);
            auto* sw = new QCheckBox;
            sw->setAccessibleName(QStringLiteral("Decompress Artifacts"));
            // Set before the connection, so that showing the state is not reported back as a
            // change. Unlike the chips, this box toggles itself on a click and then tells the
            // cubit.
            sw->setChecked(s.decompressArtifacts);
            connect(sw, &QCheckBox::toggled, this,
                    [cubit](bool on) { cubit->toggleDecompressArtifacts(on); });
            h->addWidget(sw);
            _sectionLayout->addWidget(panel);
            break;
        }
        // The three rows are independent: each reads and writes its own field, so a choice in one
        // leaves the other two as they are.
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
                {{QStringLiteral("Regular"), BlurStyle::regular}, {QStringLiteral("Lens"), BlurStyle::lens}},
                [](const GptImproveState& st) { return st.blurStyle; },
                [cubit](BlurStyle v) { cubit->updateBlurStyle(v); }));
            break;
        }
        case ImproveToolType::aiEdit:
        case ImproveToolType::createImage: {
            // Both prompt tools share this branch and differ in the field, the suggestions and the
            // plus sign.
            const bool edit = s.selectedTool == ImproveToolType::aiEdit;
            QPlainTextEdit* field = edit ? _edit : _create;
            _sectionLayout->addWidget(field);
            // Needed because the field was hidden when it was taken out at the start of build().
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
            auto* g = ui::vbox(list, 6);
            for (const QString& text : suggestions) {
                auto* b = chip(edit ? QStringLiteral("+ ") + text : text, this);
                // A suggestion is an action, not a choice, so it has no check state and no entry
                // in _checks.
                b->setCheckable(false);
                b->setAccessibleName(text);
                // Replaces the whole prompt; the field's textChanged then carries it to the cubit.
                // The captured pointer stays valid because a rebuild keeps both fields.
                connect(b, &QPushButton::clicked, this, [field, text] { field->setPlainText(text); });
                g->addWidget(b, 0, Qt::AlignLeft);
            }
            _sectionLayout->addWidget(list);
            break;
        }
    }
}

}  // namespace tovik::gpt_improve
