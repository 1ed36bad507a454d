#include "features/gpt_face/presentation/pages/gpt_face_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/cross_fade.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::gpt_face {
namespace {

const QColor kAccent(0xFF0183FF);
const QColor kSuccess(0xFF198754);

namespace glyph {
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t checkCircle = 0xe86c;
inline constexpr char32_t chevronLeft = 0xe5cb;
inline constexpr char32_t chevronRight = 0xe5cc;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t downloading = 0xf001;
inline constexpr char32_t face = 0xe87c;
inline constexpr char32_t openInNew = 0xe89e;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t photo = 0xe3f4;
}  // namespace glyph

const core::ColorScheme& scheme(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}

QColor cardColor(const QWidget* w) {
    const auto& t = core::ThemeScope::of(w);
    return t.isDark() ? t.scheme.surfaceContainerLow : t.scheme.surface;
}

ui::TovikText* label(const QString& text, double size, int weight, const QColor& color, int maxLines = 0,
                     Qt::Alignment alignment = Qt::AlignLeft, double spacing = 0) {
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    o.alignment = alignment;
    return new ui::TovikText(text, ui::AppTypography::textStyle(weight, size, 1.35, spacing).withColor(color), o);
}

// A rounded box with a fill and a border; clickable when given an action.
class Box : public QWidget {
  public:
    Box(QColor fill, QColor border, double radius, double borderWidth = 1, std::function<void()> onTap = {})
        : _fill(fill), _border(border), _radius(radius), _width(borderWidth), _onTap(std::move(onTap)) {
        if (_onTap) setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(_border.alpha() ? QPen(_border, _width) : QPen(Qt::NoPen));
        p.setBrush(_fill);
        const double in = _width / 2;
        p.drawRoundedRect(QRectF(rect()).adjusted(in, in, -in, -in), _radius, _radius);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (_onTap) _onTap();
    }
    void resizeEvent(QResizeEvent*) override {
        if (!_corner) return;
        _corner->adjustSize();
        if (_bottom)
            _corner->move(width() - _corner->width() - 12, height() - _corner->height() - 12);
        else
            _corner->move(width() - _corner->width() - 6, 6);
    }

  public:
    // A badge kept in the top-right corner (or a control in the bottom-right one).
    void setCorner(QWidget* badge, bool bottom = false) {
        _corner = badge;
        _bottom = bottom;
        badge->setParent(this);
        badge->raise();
    }

  private:
    QWidget* _corner = nullptr;
    bool _bottom = false;

  private:
    QColor _fill, _border;
    double _radius, _width;
    std::function<void()> _onTap;
};

// Tiles in columns of one width, each as high as its width over the ratio; as high as its rows.
class AspectGrid : public QWidget {
  public:
    AspectGrid(int columns, double ratio, int gap = 10) : _columns(std::max(1, columns)), _ratio(ratio), _gap(gap) {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    void add(QWidget* tile) {
        tile->setParent(this);
        _tiles << tile;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int rows = (int(_tiles.size()) + _columns - 1) / _columns;
        return rows ? rows * tileHeight(w) + (rows - 1) * _gap : 0;
    }
    QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int w = tileWidth(width()), h = tileHeight(width());
        for (int i = 0; i < _tiles.size(); ++i)
            _tiles[i]->setGeometry((i % _columns) * (w + _gap), (i / _columns) * (h + _gap), w, h);
    }

  private:
    int tileWidth(int w) const { return std::max(1, (w - (_columns - 1) * _gap) / _columns); }
    int tileHeight(int w) const { return int(tileWidth(w) / _ratio); }
    int _columns;
    double _ratio;
    int _gap;
    QList<QWidget*> _tiles;
};

ui::TovikAppButton* button(bool filled, const QString& text, std::function<void()> action, ui::TovikAppButtonSize size,
                           std::optional<char32_t> prefix = {}, std::optional<char32_t> suffix = {},
                           std::optional<double> width = {}) {
    ui::TovikAppButton::Options o;
    o.size = size;
    o.width = width;
    o.expand = !width;
    const QColor ink = filled ? QColor(Qt::white) : kAccent;
    if (filled) {
        o.backgroundColor = kAccent;
        o.labelColor = QColor(Qt::white);
    } else {
        o.labelColor = kAccent;
        o.outlineColor = kAccent;
    }
    if (prefix) o.prefix = ui::TovikIcon::material(*prefix).withSize(18).withColor(ink);
    if (suffix) o.suffix = ui::TovikIcon::material(*suffix).withSize(18).withColor(ink);
    return filled ? ui::TovikAppButton::elevated(text, std::move(action), o)
                  : ui::TovikAppButton::outlined(text, std::move(action), o);
}

// A pressable card of the face screens: its frame, a soft shadow when given one, and the sink
// to `pressedScale` while pressed.
ui::TovikCard* faceCard(QWidget* child, QColor fill, QColor border, double radius, double borderWidth,
                        std::optional<ui::BoxShadow> shadow, double pressedScale, QMargins margin,
                        std::function<void()> onTap) {
    ui::TovikCard::Options o;
    o.onTap = std::move(onTap);
    o.margin = margin;
    o.padding = QMargins();
    o.pressedScale = pressedScale;
    o.decoration = ui::BoxDecoration{fill, ui::CornerRadii::all(radius), border, borderWidth, {}};
    if (shadow) o.decoration->shadows << *shadow;
    return new ui::TovikCard(child, o);
}

// Room around a grid tile for its shadow; the grids' gap makes up for it.
constexpr int kTileMargin = 2;

// One choice of a question step: a grid tile, or a wide row (the makeup step).
QWidget* optionCard(const FaceOptionItemEntity& item, bool selected, std::function<void()> onTap, bool listStyle,
                    bool dense, QWidget* context) {
    const auto& cs = scheme(context);
    const QColor primary = cs.primary;
    const QColor fill = selected ? paint::withAlpha(primary, 0.12) : cardColor(context);
    const QColor border = selected ? primary : cs.outlineVariant;
    auto* body = new Box(QColor(Qt::transparent), QColor(Qt::transparent), 0);
    std::optional<ui::BoxShadow> shadow;
    if (selected)
        shadow = ui::BoxShadow{paint::withAlpha(listStyle ? primary : kAccent, listStyle ? 0.12 : 0.18), 10, 0, QPointF(0, 3)};
    auto* card = faceCard(body, fill, border, listStyle ? 16 : 14, selected ? (listStyle ? 2 : 1.5) : 1, shadow,
                          listStyle ? 0.98 : 0.96,
                          listStyle ? QMargins(0, 0, 0, 12) : QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin),
                          std::move(onTap));
    card->setObjectName(QStringLiteral("face-option"));
    card->setAccessibleName(item.label + (selected ? QStringLiteral(" (selected)") : QString()));
    const char32_t fallback = item.isSvg() ? glyph::checkCircle : glyph::face;
    if (listStyle) {
        auto* r = ui::hbox(body, 12, QMargins(14, 12, 14, 12));
        auto* circle = new Box(selected ? paint::withAlpha(primary, 0.15) : cs.surfaceContainerLow, QColor(Qt::transparent), 19);
        circle->setFixedSize(38, 38);
        auto* icon = new ui::GlyphView(fallback, 20, selected ? primary : cs.onSurfaceVariant);
        icon->setParent(circle);
        icon->move(9, 9);
        r->addWidget(circle, 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 2);
        tc->addWidget(label(item.label, 15, 500, cs.onSurface, 1));
        if (item.subtitle) tc->addWidget(label(*item.subtitle, 13, 300, cs.onSurfaceVariant));
        r->addWidget(texts, 1);
        auto* ring = new Box(selected ? primary : QColor(Qt::transparent), selected ? primary : cs.outline, 10, 1.5);
        ring->setFixedSize(20, 20);
        if (selected) {
            auto* tick = new ui::GlyphView(glyph::check, 14, Qt::white);
            tick->setParent(ring);
            tick->move(3, 3);
        }
        r->addWidget(ring, 0, Qt::AlignVCenter);
        return card;
    }
    auto* c = ui::vbox(body, 6, QMargins(8, 8, 8, 8));
    auto* picture = new Box(cardColor(context), cs.outlineVariant, 10);
    picture->setFixedHeight(dense ? 54 : 64);
    auto* pl = ui::vbox(picture);
    const int iconSize = dense ? 28 : 34;
    pl->addWidget(new ui::GlyphView(fallback, iconSize, cs.onSurfaceVariant), 0, Qt::AlignCenter);
    c->addWidget(picture);
    c->addWidget(label(item.label, dense ? 13 : 14, 600, selected ? primary : cs.onSurface, 1, Qt::AlignHCenter));
    if (item.subtitle) c->addWidget(label(*item.subtitle, dense ? 11 : 12, 300, cs.onSurfaceVariant, 1, Qt::AlignHCenter));
    c->addStretch();
    if (selected) {
        auto* badge = new Box(kAccent, QColor(Qt::transparent), 9);
        badge->setObjectName(QStringLiteral("face-option-check"));
        badge->setFixedSize(18, 18);
        auto* tick = new ui::GlyphView(glyph::check, 12, Qt::white);
        tick->setParent(badge);
        tick->move(3, 3);
        body->setCorner(badge);
    }
    return card;
}

QWidget* sectionHeader(const QString& title, const QString& hint, QWidget* context) {
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 8);
    auto* bar = new Box(kAccent, QColor(Qt::transparent), 2);
    bar->setFixedSize(4, 18);
    r->addWidget(bar);
    r->addWidget(label(title, 15, 600, scheme(context).onSurface, 1), 1);
    r->addWidget(label(hint, 12, 300, scheme(context).onSurfaceVariant, 1));
    return w;
}

struct Shape {
    bool expanded;
};

// The content of a question step, built from the state.
class StepContent {
  public:
    StepContent(std::shared_ptr<GptFaceCubit> cubit, Shape shape, QWidget* context)
        : _c(std::move(cubit)), _shape(shape), _ctx(context) {}

    QWidget* build(const GptFaceState& s) {
        if (s.isSubmitting) return generating();
        if (s.currentStep == 0) return selfie(s);
        if (s.currentStep >= 1 && s.currentStep <= 6) return traits(s);
        if (s.currentStep == 7) return concerns(s);
        return nullptr;
    }

  private:
    using Select = void (GptFaceCubit::*)(const QString&);
    QWidget* grid(const QList<FaceOptionItemEntity>& options, const std::optional<QString>& chosen, Select select,
                  int columns, double ratio, bool dense) {
        auto* g = new AspectGrid(columns, ratio, 10 - 2 * kTileMargin);
        for (const FaceOptionItemEntity& o : options)
            g->add(optionCard(o, chosen && *chosen == o.value, [c = _c, select, v = o.value] { (c.get()->*select)(v); },
                              false, dense, _ctx));
        return g;
    }
    QWidget* traits(const GptFaceState& s) {
        const bool x = _shape.expanded;
        const int compactColumns = s.currentStep == 5 ? 2 : 3;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("face-step-%1").arg(s.currentStep));
        auto* l = ui::vbox(w, 14);
        switch (s.currentStep) {
            case 1: l->addWidget(grid(skinToneOptions(), s.skinTone, &GptFaceCubit::selectSkinTone, x ? 5 : compactColumns, x ? 1.15 : 0.9, x)); break;
            case 2: l->addWidget(grid(eyeColorOptions(), s.eyeColor, &GptFaceCubit::selectEyeColor, x ? 6 : compactColumns, x ? 1.0 : 0.9, x)); break;
            case 3: l->addWidget(grid(hairColorOptions(), s.hairColor, &GptFaceCubit::selectHairColor, x ? 4 : compactColumns, x ? 1.4 : 0.9, x)); break;
            case 4:
                for (const FaceOptionItemEntity& o : makeupOptions())
                    l->addWidget(optionCard(o, s.makeup == o.value, [c = _c, v = o.value] { c->selectMakeup(v); }, true,
                                            false, _ctx));
                break;
            case 5:
                l->addWidget(sectionHeader(QStringLiteral("Eyeliners"), QStringLiteral("Select finish"), _ctx));
                l->addWidget(grid(eyelinerOptions(), s.eyelinerTone, &GptFaceCubit::selectEyeliner, x ? 4 : 2, 1.45, true));
                l->addWidget(sectionHeader(QStringLiteral("Lip Textures & Finishes"), QStringLiteral("Select tone"), _ctx));
                l->addWidget(grid(lipOptions(), s.lipTone, &GptFaceCubit::selectLip, x ? 4 : 2, 1.45, true));
                l->addWidget(sectionHeader(QStringLiteral("Eyeshadows"), QStringLiteral("Select shade"), _ctx));
                l->addWidget(grid(eyeshadowOptions(), s.eyeshadowTone, &GptFaceCubit::selectEyeshadow, x ? 4 : 2, 1.45, true));
                l->addWidget(synthesisCard());
                break;
            case 6: l->addWidget(grid(blushOptions(), s.blushTone, &GptFaceCubit::selectBlush, x ? 5 : compactColumns, x ? 1.15 : 0.9, x)); break;
        }
        return w;
    }
    QWidget* synthesisCard() {
        const auto& cs = scheme(_ctx);
        auto* card = new Box(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.5), 16);
        auto* r = ui::hbox(card, 12, QMargins(14, 12, 14, 12));
        auto* dot = new Box(kAccent, QColor(Qt::transparent), 18);
        dot->setFixedSize(36, 36);
        auto* icon = new ui::GlyphView(glyph::autoAwesome, 20, Qt::white);
        icon->setParent(dot);
        icon->move(8, 8);
        r->addWidget(dot, 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 4);
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        hr->addWidget(label(QStringLiteral("Harmonic Synthesis"), 15, 600, cs.onSurface, 1));
        auto* badge = new Box(kAccent, QColor(Qt::transparent), 6);
        ui::hbox(badge, 0, QMargins(6, 2, 6, 2))->addWidget(label(QStringLiteral("DYNAMIC MATCH"), 10, 700, Qt::white, 1));
        hr->addWidget(badge);
        hr->addStretch();
        tc->addWidget(head);
        tc->addWidget(label(QStringLiteral("AI precision balance blends eyeliner smudge resistance with long-wear "
                                           "hydrating lip pigments to complement your step 5 tone score."),
                            13, 300, cs.onSurfaceVariant));
        r->addWidget(texts, 1);
        return card;
    }
    QWidget* concerns(const GptFaceState& s) {
        const bool x = _shape.expanded;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("face-step-7"));
        auto* l = ui::vbox(w, 14);
        auto* chip = new Box(scheme(_ctx).surfaceContainerLow, QColor(Qt::transparent), 12);
        ui::hbox(chip, 0, QMargins(12, 6, 12, 6))
            ->addWidget(label(QStringLiteral("Select all that apply to personalize your care"), 13, 300,
                              scheme(_ctx).onSurfaceVariant, 1));
        auto* chipRow = new QWidget;
        auto* cr = ui::hbox(chipRow);
        cr->addWidget(chip);
        cr->addStretch();
        l->addWidget(chipRow);
        auto* g = new AspectGrid(x ? 3 : 2, x ? 1.85 : 1.45, 10 - 2 * kTileMargin);
        for (const FaceOptionItemEntity& o : skinConcernOptions())
            g->add(optionCard(o, s.skinConcerns.contains(o.value), [c = _c, v = o.value] { c->toggleSkinConcern(v); },
                              false, true, _ctx));
        l->addWidget(g);
        return w;
    }
    QWidget* selfie(const GptFaceState& s) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("face-step-0"));
        auto* l = ui::vbox(w, 16);
        ui::TovikImagePickerCard::Options o;
        o.imageFile = s.selectedImageFile;
        o.imageUrl = s.selectedHistoryImageUrl;
        o.title = QStringLiteral("Select a front-facing selfie");
        o.subtitle = QStringLiteral("JPG, PNG or WEBP (Min. 100 KB \u2022 Clear natural lighting)");
        o.pickLabel = QStringLiteral("Browse Photo");
        o.onPick = [c = _c] { c->pickImageFromDevice(); };
        o.hints = {QStringLiteral("Even lighting"), QStringLiteral("Forward glance"), QStringLiteral("No filters")};
        o.onRemove = [c = _c] { c->clearSelectedImage(); };
        const bool fromHistory = s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty();
        o.changeLabel = fromHistory ? QStringLiteral("Upload New Photo") : QStringLiteral("Choose Different Photo");
        o.onChange = [c = _c] { c->pickImageFromDevice(); };
        o.readyLabel = QStringLiteral("Selfie Ready");
        o.fit = ui::BoxFit::contain;
        auto* card = new ui::TovikImagePickerCard(o);
        card->setObjectName(QStringLiteral("face-selfie-card"));
        l->addWidget(card);
        if (s.isHistoryLoading) {
            auto* strip = new QWidget;
            auto* sr = ui::hbox(strip, 10);
            for (int i = 0; i < 4; ++i) {
                shimmer::AppShimmer::Options so;
                so.width = 110;
                so.height = 120;
                so.radius = 14;
                auto* sh = new shimmer::AppShimmer(so);
                sh->setObjectName(QStringLiteral("face-history-shimmer"));
                sh->setFixedSize(110, 120);
                sr->addWidget(sh);
            }
            sr->addStretch();
            l->addWidget(strip);
        } else if (!s.historyList.isEmpty()) {
            l->addWidget(historyStrip(s));
        }
        return w;
    }
    QWidget* historyStrip(const GptFaceState& s) {
        const auto& cs = scheme(_ctx);
        auto* w = new QWidget;
        auto* l = ui::vbox(w, 12);
        auto* divider = new QWidget;
        auto* dr = ui::hbox(divider, 10);
        auto line = [&] {
            auto* ln = new Box(cs.outlineVariant, QColor(Qt::transparent), 0);
            ln->setFixedHeight(1);
            return ln;
        };
        dr->addWidget(line(), 1);
        dr->addWidget(label(QStringLiteral("OR CHOOSE RECENT"), 11, 600, cs.onSurfaceVariant, 1, Qt::AlignCenter, 1.5));
        dr->addWidget(line(), 1);
        l->addWidget(divider);
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        hr->addWidget(label(QStringLiteral("Choose from History"), 15, 600, cs.onSurface, 1));
        auto* count = new Box(paint::withAlpha(cs.primary, 0.12), QColor(Qt::transparent), 8);
        ui::hbox(count, 0, QMargins(8, 2, 8, 2))->addWidget(label(QString::number(s.historyList.size()), 12, 700, kAccent, 1));
        hr->addWidget(count);
        hr->addStretch();
        l->addWidget(head);
        auto* tiles = new QWidget;
        auto* tr = ui::hbox(tiles, 12 - 2 * kTileMargin);
        const QDateTime now = QDateTime::currentDateTime();
        for (const FaceHistoryItemEntity& item : s.historyList) {
            const QString url = item.displayUrl();
            const bool selected = s.selectedHistoryImageUrl == url;
            auto* tile = new QWidget;
            tile->setFixedSize(110, 136);
            std::optional<ui::BoxShadow> glow;
            if (selected) glow = ui::BoxShadow{paint::withAlpha(cs.primary, 0.25), 10, 0, QPointF(0, 3)};
            // Tapped, not sunk: the strip's tiles keep their size.
            auto* card = faceCard(tile, cardColor(_ctx), selected ? cs.primary : cs.outlineVariant, 14, selected ? 2 : 1,
                                  glow, 1.0, QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin),
                                  [c = _c, url] { c->selectHistoryImage(url); });
            card->setObjectName(QStringLiteral("face-history-tile"));
            card->setFixedSize(110 + 2 * kTileMargin, 136 + 2 * kTileMargin);
            auto* tl = ui::vbox(tile, 0, QMargins(2, 2, 2, 2));
            ui::TovikNetworkImage::Options io;
            io.src = url;
            io.height = 132;
            io.width = 106;
            io.radius = 12;
            io.alignment = Qt::AlignHCenter | Qt::AlignTop;
            auto* image = new ui::TovikNetworkImage(io);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            tl->addWidget(image);
            if (const auto caption = faceHistoryCaption(item.uploadedAt.value_or(QString()), now)) {
                auto* shade = new Box(QColor(0, 0, 0, 166), QColor(Qt::transparent), 0);
                shade->setParent(tile);
                shade->setGeometry(2, 108, 106, 26);
                shade->setAttribute(Qt::WA_TransparentForMouseEvents);
                auto* text = label(*caption, 11, 500, Qt::white, 1, Qt::AlignCenter);
                text->setObjectName(QStringLiteral("face-history-caption"));
                text->setParent(shade);
                text->setGeometry(4, 4, 98, 18);
            }
            if (selected) {
                auto* badge = new Box(kAccent, QColor(Qt::transparent), 10);
                badge->setObjectName(QStringLiteral("face-history-check"));
                badge->setParent(tile);
                badge->setGeometry(84, 6, 20, 20);
                auto* tick = new ui::GlyphView(glyph::check, 14, Qt::white);
                tick->setParent(badge);
                tick->move(3, 3);
            }
            tr->addWidget(card);
        }
        tr->addStretch();
        auto* strip = new QScrollArea;
        strip->setFrameShape(QFrame::NoFrame);
        strip->setWidgetResizable(true);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setFixedHeight(152);
        strip->setWidget(tiles);
        l->addWidget(strip);
        return w;
    }
    QWidget* generating() {
        const auto& cs = scheme(_ctx);
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("face-generating"));
        auto* l = ui::vbox(w, 16);
        auto* banner = new Box(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(kAccent, 0.5), 16);
        auto* br = ui::hbox(banner, 12, QMargins(14, 12, 14, 12));
        br->addWidget(new ui::GlyphView(glyph::autoAwesome, 24, kAccent), 0, Qt::AlignTop);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 2);
        tc->addWidget(label(QStringLiteral("AI is crafting your look..."), 15, 600, kAccent, 1));
        tc->addWidget(label(QStringLiteral("Analyzing facial features and applying selected style"), 13, 300,
                            cs.onSurfaceVariant));
        br->addWidget(texts, 1);
        l->addWidget(banner);
        auto shimmerBox = [](double width, double height, double radius) {
            shimmer::AppShimmer::Options o;
            o.width = width;
            o.height = height;
            o.radius = radius;
            auto* s = new shimmer::AppShimmer(o);
            s->setFixedHeight(int(height));
            if (width > 0) s->setFixedWidth(int(width));
            return s;
        };
        auto* card = new Box(cardColor(_ctx), cs.outlineVariant, 20);
        auto* cl = ui::vbox(card, 12, QMargins(14, 14, 14, 14));
        cl->addWidget(shimmerBox(0, _shape.expanded ? 400 : 340, 16));
        auto* bottom = new QWidget;
        auto* bl = ui::hbox(bottom);
        bl->addWidget(shimmerBox(120, 14, 7));
        bl->addStretch();
        bl->addWidget(shimmerBox(110, 36, 18));
        cl->addWidget(bottom);
        l->addWidget(card);
        auto* heading = new QWidget;
        auto* hl = ui::hbox(heading);
        hl->addWidget(shimmerBox(180, 16, 8));
        hl->addStretch();
        hl->addWidget(shimmerBox(70, 16, 8));
        l->addWidget(heading);
        auto* product = new Box(cardColor(_ctx), cs.outlineVariant, 18);
        auto* pr = ui::hbox(product, 12, QMargins(12, 12, 12, 12));
        pr->addWidget(shimmerBox(90, 90, 12));
        auto* lines = new QWidget;
        auto* ll = ui::vbox(lines, 8);
        ll->addWidget(shimmerBox(0, 14, 7));
        ll->addWidget(shimmerBox(140, 12, 6));
        ll->addWidget(shimmerBox(90, 24, 12));
        ll->addStretch();
        pr->addWidget(lines, 1);
        l->addWidget(product);
        return w;
    }

    std::shared_ptr<GptFaceCubit> _c;
    Shape _shape;
    QWidget* _ctx;
};

void openStoreUrl(const FaceProductEntity& p) {
    if (!p.redirectUrl || p.redirectUrl->trimmed().isEmpty()) return;
    const QUrl url(p.redirectUrl->trimmed(), QUrl::StrictMode);
    // Only the shop's web page is opened; other schemes would start other programs.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return;
    core::openExternalUrl(url);
}

QWidget* productCard(const FaceProductEntity& p, int index, int count, QWidget* context) {
    const auto& cs = scheme(context);
    auto* body = new QWidget;
    QColor shadow = cs.shadow.isValid() ? cs.shadow : QColor(Qt::black);
    shadow.setAlphaF(0.06);
    auto* card = faceCard(body, cardColor(context), cs.outlineVariant, 18, 1, ui::BoxShadow{shadow, 8, 0, QPointF(0, 2)},
                          0.97, QMargins(kTileMargin, kTileMargin, kTileMargin, kTileMargin), [p] { openStoreUrl(p); });
    card->setObjectName(QStringLiteral("face-product"));
    auto* l = ui::vbox(body, 6, QMargins(12, 12, 12, 12));
    ui::TovikNetworkImage::Options io;
    io.src = p.effectiveImageUrl();
    io.height = 140;
    io.fit = ui::BoxFit::contain;
    io.radius = 12;
    auto* image = new ui::TovikNetworkImage(io);
    image->setFixedHeight(140);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(image);
    l->addWidget(label(p.title, 14, 600, cs.onSurface, 2));
    if (!p.description.isEmpty()) l->addWidget(label(p.description, 12, 300, cs.onSurfaceVariant, 2));
    if (const auto price = facePriceText(p.price)) {
        auto* t = label(*price, 15, 700, kAccent, 1);
        t->setObjectName(QStringLiteral("face-product-price"));
        l->addWidget(t);
    }
    auto* details = button(true, QStringLiteral("See Details"), [p] { openStoreUrl(p); }, ui::TovikAppButtonSize::small,
                           std::nullopt, glyph::openInNew, 130);
    details->setObjectName(QStringLiteral("face-product-details"));
    l->addWidget(details);
    if (p.linkText && !p.linkText->isEmpty()) l->addWidget(label(*p.linkText, 12, 300, cs.onSurfaceVariant, 1));
    l->addStretch();
    auto* badge = new Box(QColor(0, 0, 0, 153), QColor(Qt::transparent), 8);
    badge->setParent(body);
    ui::hbox(badge, 0, QMargins(7, 2, 7, 2))
        ->addWidget(label(QStringLiteral("%1/%2").arg(index + 1).arg(count), 11, 700, Qt::white, 1));
    badge->setObjectName(QStringLiteral("face-product-badge"));
    badge->move(6, 6);
    badge->adjustSize();
    badge->raise();
    return card;
}

// The finished look: the picture with its save control, the products and a new start.
QWidget* resultView(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s, bool expanded, QWidget* context) {
    const auto& cs = scheme(context);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("face-result"));
    if (!s.result) {
        ui::vbox(w)->addWidget(label(QStringLiteral("No result available. Please generate your look."), 14, 400,
                                   cs.onSurfaceVariant, 0, Qt::AlignHCenter));
        return w;
    }
    const FaceRedesignResultEntity& r = *s.result;
    auto* imageCard = new Box(cardColor(context), cs.outlineVariant, 20);
    auto* icl = ui::vbox(imageCard, 14, QMargins(12, 12, 12, 12));
    auto* imageBox = new Box(cardColor(context), QColor(Qt::transparent), 16);
    const int h = expanded ? 440 : 360;
    imageBox->setFixedHeight(h);
    auto* ibl = ui::vbox(imageBox);
    ui::TovikNetworkImage::Options io;
    io.src = r.image.value_or(QString());
    io.height = h;
    io.fit = ui::BoxFit::contain;
    io.radius = 16;
    QPointer<QWidget> alive(w);
    io.onError = [c, alive] {
        if (alive) c->markResultImageFailed();
    };
    auto* image = new ui::TovikNetworkImage(io);
    image->setObjectName(QStringLiteral("face-result-image"));
    ibl->addWidget(image);
    if (io.src.trimmed().isEmpty())  // reported after this frame, and only while the view stands
        QTimer::singleShot(0, w, [c] { c->markResultImageFailed(); });
    auto* save = button(true, expanded ? QStringLiteral("Download Look") : QStringLiteral("Save Look"),
                        [c] { c->downloadResultImage(); }, ui::TovikAppButtonSize::medium,
                        s.isDownloading ? glyph::downloading : glyph::download, std::nullopt, expanded ? 170 : 140);
    save->setObjectName(QStringLiteral("face-save-look"));
    imageBox->setCorner(save, true);
    icl->addWidget(imageBox);
    auto* redesign = button(false, QStringLiteral("Redesign New Style"), [c] { c->reset(); },
                            ui::TovikAppButtonSize::large, glyph::refresh);
    redesign->setObjectName(QStringLiteral("face-redesign"));
    const int n = int(r.products.size());
    if (!expanded) {
        auto* l = ui::vbox(w, 16);
        l->addWidget(imageCard);
        if (n > 0) {
            auto* head = new QWidget;
            auto* hr = ui::hbox(head, 6);
            hr->addWidget(label(QStringLiteral("Recommended Products"), 17, 700, cs.onSurface, 1), 1);
            auto* prev = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::chevronLeft).withSize(22),
                                                      [c] { c->previousProduct(); }, QStringLiteral("Previous product"));
            prev->setObjectName(QStringLiteral("face-previous-product"));
            auto* next = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::chevronRight).withSize(22),
                                                      [c] { c->nextProduct(); }, QStringLiteral("Next product"));
            next->setObjectName(QStringLiteral("face-next-product"));
            hr->addWidget(prev);
            hr->addWidget(next);
            l->addWidget(head);
            const int i = std::clamp(s.currentProductIndex, 0, n - 1);
            l->addWidget(productCard(r.products[i], i, n, context));
        }
        l->addWidget(redesign);
        return w;
    }
    auto* rl = ui::hbox(w, 24);
    auto* left = new QWidget;
    auto* ll = ui::vbox(left, 16);
    icl->addWidget(redesign);
    ll->addWidget(imageCard);
    ll->addStretch();
    rl->addWidget(left, 5);
    auto* right = new QWidget;
    auto* rcol = ui::vbox(right, 16);
    rcol->addWidget(label(QStringLiteral("Recommended Products (%1)").arg(n), 18, 700, cs.onSurface, 1));
    if (n == 0) {
        rcol->addWidget(label(QStringLiteral("No specific products recommended for this look."), 14, 300,
                              cs.onSurfaceVariant, 0, Qt::AlignHCenter));
    } else {
        auto* grid = new AspectGrid(2, 0.68, 16 - 2 * kTileMargin);
        for (int i = 0; i < n; ++i) grid->add(productCard(r.products[i], i, n, context));
        rcol->addWidget(grid);
    }
    rcol->addStretch();
    rl->addWidget(right, 6);
    return w;
}

QWidget* stepperHeader(int step, QWidget* context) {
    const auto& cs = scheme(context);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("face-stepper-header"));
    auto* l = ui::vbox(w, 8);
    if (step >= kFaceResultStep) {
        auto* pillRow = new QWidget;
        auto* pr = ui::hbox(pillRow);
        pr->addStretch();
        auto* pill = new Box(paint::withAlpha(kSuccess, 0.12), paint::withAlpha(kSuccess, 0.4), 14);
        auto* pl = ui::hbox(pill, 6, QMargins(12, 5, 12, 5));
        pl->addWidget(new ui::GlyphView(glyph::checkCircle, 16, kSuccess));
        pl->addWidget(label(QStringLiteral("Look Generated"), 13, 600, kSuccess, 1));
        pr->addWidget(pill);
        pr->addStretch();
        l->addWidget(pillRow);
        l->addWidget(label(QStringLiteral("Your Recommended Looks"), 24, 700, cs.onSurface, 1, Qt::AlignHCenter));
        return w;
    }
    const FaceStepTexts& t = faceStepTexts(step);
    auto* top = new QWidget;
    auto* tr = ui::hbox(top, 8);
    tr->addWidget(label(t.eyebrow, 12, 600, kAccent, 1, Qt::AlignLeft, 1.5), 1);
    auto* done = label(faceCompletedText(step), 12, 500, cs.onSurfaceVariant, 1);
    done->setObjectName(QStringLiteral("face-completed"));
    tr->addWidget(done);
    l->addWidget(top);
    class Progress : public QWidget {
      public:
        Progress(double value, QColor track) : _value(value), _track(track) { setFixedHeight(5); }

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(_track);
            p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(0, 0, width() * _value, height()), 2.5, 2.5);
        }

      private:
        double _value;
        QColor _track;
    };
    l->addWidget(new Progress((step + 1) / 8.0, paint::withAlpha(cs.outlineVariant, 0.6)));
    l->addSpacing(6);
    auto* title = label(t.title, 22, 600, cs.onSurface);
    title->setObjectName(QStringLiteral("face-step-title"));
    l->addWidget(title);
    l->addWidget(label(t.subtitle, 14, 300, cs.onSurfaceVariant));
    return w;
}

// The back and main buttons under a question step.
QWidget* actionBar(const std::shared_ptr<GptFaceCubit>& c, const GptFaceState& s, bool expanded, QWidget* context) {
    const auto& cs = scheme(context);
    auto* bar = new Box(cardColor(context), cs.outlineVariant, expanded ? 18 : 0);
    bar->setObjectName(QStringLiteral("face-action-bar"));
    auto* r = ui::hbox(bar, 12, expanded ? QMargins(16, 12, 16, 12) : QMargins(16, 12, 16, 16));
    const auto size = expanded ? ui::TovikAppButtonSize::medium : ui::TovikAppButtonSize::large;
    if (s.currentStep >= 1) {
        auto* back = button(false, QStringLiteral("Back"), [c] { c->previousStep(); }, size, std::nullopt, std::nullopt,
                            expanded ? std::optional<double>(140) : std::nullopt);
        back->setObjectName(QStringLiteral("face-back"));
        r->addWidget(back, expanded ? 0 : 4);
    } else if (expanded) {
        r->addSpacing(140);
    }
    if (expanded) r->addStretch();
    ui::TovikAppButton* main = nullptr;
    if (s.currentStep == 0 && !s.hasImage()) {
        main = button(false, QStringLiteral("Select a photo to proceed"), [c] { c->pickImageFromDevice(); }, size,
                      std::nullopt, glyph::arrowForward, expanded ? std::optional<double>(240) : std::nullopt);
    } else if (s.isSubmitting) {
        main = button(true, QStringLiteral("Generating..."), {}, size, glyph::autoAwesome, std::nullopt,
                      expanded ? std::optional<double>(200) : std::nullopt);
    } else {
        const bool last = s.currentStep == 7;
        main = button(true, last ? QStringLiteral("Generate Look") : QStringLiteral("Continue"), [c] { c->nextStep(); },
                      size, std::nullopt, last ? std::nullopt : std::optional<char32_t>(glyph::arrowForward),
                      expanded ? std::optional<double>(200) : std::nullopt);
    }
    main->setObjectName(QStringLiteral("face-main"));
    r->addWidget(main, expanded ? 0 : (s.currentStep == 0 ? 1 : 6));
    return bar;
}

// The step content and, while the step changes, a picture of the step being left laid over it,
// centred across and from the top, as an old and a new child share one place.
class StepSlot : public QWidget {
  public:
    explicit StepSlot(QWidget* content) : _content(content) {
        setObjectName(QStringLiteral("face-step-slot"));
        ui::vbox(this)->addWidget(content);
    }
    QWidget* content() const { return _content; }
    // Lays `leaving` over the content (both stand while the change runs); the label showing it.
    QLabel* showLeaving(const QPixmap& leaving) {
        if (!_leaving) _leaving = ui::CrossFade::pictureLabel(this, QStringLiteral("face-step-leaving"));
        const QSize size = leaving.deviceIndependentSize().toSize();
        setMinimumHeight(size.height());
        if (_leaving->pixmap().cacheKey() != leaving.cacheKey()) _leaving->setPixmap(leaving);
        _leaving->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
        _leaving->show();
        _leaving->raise();
        return _leaving;
    }
    // The change has ended: the content alone.
    void rest() { setMinimumHeight(0); }
    // What shows now: the content with the picture of the step left over it.
    QPixmap look() { return grab(); }

  protected:
    void resizeEvent(QResizeEvent*) override {
        if (_leaving) _leaving->move((width() - _leaving->width()) / 2, 0);
    }

  private:
    QWidget* _content;
    QLabel* _leaving = nullptr;
};

class Layout : public QWidget {
  public:
    Layout(std::shared_ptr<GptFaceCubit> cubit, bool expanded) : _c(std::move(cubit)), _expanded(expanded) {
        setObjectName(expanded ? QStringLiteral("face-expanded") : QStringLiteral("face-compact"));
        _outer = ui::vbox(this);
        // A new step cross-fades in; the step left fades out on the way.
        connect(&_fade, &ui::CrossFade::ended, this, [this] {
            _leaving = QPixmap();
            if (_slot) _slot->rest();
        });
        apply(_c->state());
    }
    void apply(const GptFaceState& s) {
        // The look of the step left is taken before the rebuild takes it down; a rebuild within
        // one step carries a running change on from where it stands.
        QPixmap left;
        if (_slot && _step != s.currentStep && _fade.animates()) left = _slot->look();
        if (_step != s.currentStep) _fade.finish();
        // A choice within a step keeps the list where it was scrolled; a new step starts at its top.
        const int keep = _scroll && _step == s.currentStep ? _scroll->verticalScrollBar()->value() : 0;
        _step = s.currentStep;
        ui::clearLayout(_outer);
        const auto& cs = scheme(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Zeri ZUR");
        bar.macOsTitleBar = true;
        bar.automaticallyImplyLeading = false;
        bar.leading = leading(s);
        if (_expanded) {
            bar.horizontalInset = 32;
        } else {
            bar.backgroundColor = cs.surface;
        }
        _outer->addWidget(new ui::TovikAppBar(bar));
        auto* scroll = new QScrollArea;
        _scroll = scroll;
        scroll->setObjectName(QStringLiteral("face-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* pl = ui::hbox(page, 0, QMargins(16, 8, 16, 8));
        auto* body = new QWidget;
        body->setMaximumWidth(s.currentStep >= kFaceResultStep ? 1100 : 760);
        auto* bl = ui::vbox(body, 20);
        QWidget* header = stepperHeader(s.currentStep, this);
        if (!_expanded) bl->addWidget(header);
        StepContent steps(_c, Shape{_expanded}, this);
        QWidget* content = steps.build(s);
        _slot = new StepSlot(content ? content : resultView(_c, s, _expanded, this));
        bl->addWidget(_slot);
        if (_expanded && s.currentStep < kFaceResultStep) bl->addWidget(actionBar(_c, s, true, this));
        bl->addSpacing(24);
        bl->addStretch();
        pl->addStretch();
        pl->addWidget(body, 100);
        pl->addStretch();
        scroll->setWidget(page);
        if (_expanded) {
            auto* fixed = new QWidget;
            auto* fl = ui::hbox(fixed, 0, QMargins(16, 8, 16, 0));
            header->setMaximumWidth(s.currentStep >= kFaceResultStep ? 1100 : 760);
            fl->addStretch();
            fl->addWidget(header, 100);
            fl->addStretch();
            _outer->addWidget(fixed);
        }
        _outer->addWidget(scroll, 1);
        if (!_expanded && s.currentStep < kFaceResultStep) _outer->addWidget(actionBar(_c, s, false, this));
        if (!left.isNull()) {
            _leaving = left;
            _fade.start(_slot->content(), _slot->showLeaving(_leaving));
        } else if (_fade.isRunning()) {
            _fade.follow(_slot->content(), _slot->showLeaving(_leaving));
        }
        if (keep > 0) {
            _outer->activate();  // sizes the new list, so that it can stand where the old one stood
            QScrollBar* bar = scroll->verticalScrollBar();
            bar->setValue(keep);
            // The grids take their final heights once laid out at their width: follow the range until then.
            const auto follow = connect(bar, &QScrollBar::rangeChanged, bar, [bar, keep] { bar->setValue(keep); });
            QTimer::singleShot(0, bar, [follow] { QObject::disconnect(follow); });
        }
    }

  private:
    QWidget* leading(const GptFaceState& s) {
        auto* router = core::AppRouter::router();
        const bool canPop = router && router->canPop();
        auto c = _c;
        if (s.restartAfterFailedResultImage()) {
            auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::arrowBack).withSize(22),
                                                   [c] { c->reset(); }, QStringLiteral("Back"));
            b->setObjectName(QStringLiteral("face-leading-back"));
            return b;
        }
        const bool middle = s.currentStep >= 1 && s.currentStep <= 7;
        auto pop = [] {
            if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
        };
        if (!_expanded) {
            if (!middle && !canPop) return nullptr;
            auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::arrowBack).withSize(22),
                                                   middle ? std::function<void()>([c] { c->previousStep(); }) : pop,
                                                   QStringLiteral("Back"));
            b->setObjectName(QStringLiteral("face-leading-back"));
            return b;
        }
        if (!canPop && !middle) return nullptr;
        auto* stepBack = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::arrowBack).withSize(22),
                                                      [c] { c->previousStep(); }, QStringLiteral("Previous step"));
        stepBack->setObjectName(QStringLiteral("face-previous-step"));
        if (!canPop) return stepBack;
        if (!middle) {
            delete stepBack;
            return new ui::TovikBackButton(pop);
        }
        auto* both = new QWidget;
        auto* r = ui::hbox(both, 4);
        r->addWidget(new ui::TovikBackButton(pop));
        r->addWidget(stepBack);
        return both;
    }

    std::shared_ptr<GptFaceCubit> _c;
    bool _expanded;
    QVBoxLayout* _outer;
    ui::CrossFade _fade{this, QStringLiteral("face-step-fade")};
    QPointer<StepSlot> _slot;
    QPointer<QScrollArea> _scroll;
    QPixmap _leaving;
    int _step = -1;
};

class FacePage : public QWidget {
  public:
    explicit FacePage(std::shared_ptr<GptFaceCubit> cubit) : _c(std::move(cubit)) {
        setObjectName(QStringLiteral("face-page"));
        auto* l = ui::vbox(this);
        auto c = _c;
        QPointer<FacePage> self(this);
        auto build = [self, c](bool expanded) -> QWidget* {
            auto* v = new Layout(c, expanded);
            if (self) self->_view = v;
            return v;
        };
        l->addWidget(new ui::AppAdaptiveLayout([build] { return build(false); }, nullptr, [build] { return build(true); }));
        _sub = _c->stream().listen([self](GptFaceState s) {
            if (!self) return;
            if (self->_view) self->_view->apply(s);
            bool shown = false;
            if (s.errorMessage && !s.errorMessage->isEmpty()) {
                ui::TovikSnackBar::showError(self, *s.errorMessage);
                shown = true;
            }
            if (s.successMessage && !s.successMessage->isEmpty()) {
                ui::TovikSnackBar::showSuccess(self, *s.successMessage);
                shown = true;
            }
            if (shown) self->_c->clearMessages();
        });
    }
    ~FacePage() override {
        _sub.cancel();
        _c->close();
    }

  private:
    std::shared_ptr<GptFaceCubit> _c;
    QPointer<Layout> _view;
    StreamSubscription _sub;
};

}  // namespace

QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit) {
    return new FacePage(std::move(cubit));
}

std::optional<QString> faceHistoryCaption(const QString& uploadedAt, const QDateTime& now) {
    if (uploadedAt.trimmed().isEmpty()) return std::nullopt;
    QDateTime at = QDateTime::fromString(uploadedAt.trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(uploadedAt.trimmed(), Qt::ISODate);
    if (!at.isValid()) return std::nullopt;
    const QDateTime local = at.toLocalTime();
    const QDateTime today = now.toLocalTime();
    // Calendar days: an upload late yesterday is "Yesterday" even when less than 24 hours ago.
    const qint64 days = local.date().daysTo(today.date());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (days == 0) return QStringLiteral("Today, ") + english.toString(local.time(), QStringLiteral("h:mm AP"));
    if (days == 1) return QStringLiteral("Yesterday");
    if (local.date().year() == today.date().year()) return english.toString(local.date(), QStringLiteral("MMM d"));
    return english.toString(local.date(), QStringLiteral("MMM d, yyyy"));
}

QString faceCompletedText(int step) {
    return QString::number((step + 1) * 100 / 8) + QStringLiteral("% Completed");
}

std::optional<QString> facePriceText(std::optional<double> price) {
    if (!price || *price <= 0) return std::nullopt;
    return QStringLiteral("$") + QString::number(*price, 'f', 2);
}

}  // namespace tovik::gpt_face
