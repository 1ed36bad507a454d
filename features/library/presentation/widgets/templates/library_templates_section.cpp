/*
 * Builds the strip of template cards in two forms, compact and desktop, through one shared
 * function that the two widget constructors call with a different flag. It lays out a heading, a
 * line of text and then either a placeholder or a horizontally scrolling row with one tappable
 * card per template. The widgets are filled once, at construction, so new templates or a new
 * loading or enabled state need a new widget. Only the compact form can change its selected look
 * in place: its borders and titles follow a SelectionLooks that the caller owns and that must
 * outlive the cards.
 */
#include "features/library/presentation/widgets/templates/library_templates_section.h"

#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "features/library/presentation/widgets/common/selection_looks.h"
#include "features/library/presentation/widgets/creations/library_shimmers.h"
#include "features/library/presentation/widgets/desktop/desktop_template_hover.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::library {
namespace {

const QColor kAccent(0x01, 0x83, 0xff);

// The compact template's picture frame: 1 px in the outline colour easing to 2 px of the accent.
class TemplateFrame : public QWidget {
  public:
    // `looks` must not be null: the constructor connects to it and each paint reads it through a
    // raw pointer. `key` is the template's id.
    TemplateFrame(SelectionLooks* looks, QString key, QWidget* parent)
        : QWidget(parent), _looks(looks), _key(std::move(key)) {
        setObjectName(QStringLiteral("library-template-frame"));
        // Each animation step repaints the frame, and the paint reads the eased value afresh, so
        // the frame keeps no progress of its own. qOverload<> picks the update() without arguments
        // from its overloads.
        connect(looks, &SelectionLooks::changed, this, qOverload<>(&QWidget::update));
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintEasedBorder(this, _looks->value(_key), kAccent, 14); }

  private:
    SelectionLooks* _looks;
    QString _key;
};

// The heading, the line under it and the row of cards (or its placeholder while loading).
void buildTemplates(QWidget* section, const QList<LibraryTemplateEntity>& templates,
                    const QString& selectedId, bool loading, bool enabled, bool desktop,
                    const std::function<void(const LibraryTemplateEntity&)>& onTap, SelectionLooks* looks) {
    section->setObjectName(QStringLiteral("library-templates"));
    const auto& scheme = core::ThemeScope::of(section).scheme;
    auto* col = new QVBoxLayout(section);
    const int side = desktop ? 32 : 16;
    col->setContentsMargins(side, 0, side, 0);
    col->setSpacing(4);
    col->addWidget(label(QStringLiteral("Templates"), desktop ? 20 : 17, 700, scheme.onSurface, section));
    col->addWidget(label(QStringLiteral("Start with a template to create stunning images."), 13, 400,
                         scheme.onSurfaceVariant, section));
    // While loading, the section ends with the placeholder: no scroll area is made, and
    // `templates` and `onTap` go unused.
    if (loading) {
        col->addWidget(makeTemplatesShimmer(desktop, section));
        return;
    }
    auto* scroll = new QScrollArea(section);
    scroll->setObjectName(QStringLiteral("library-templates-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(desktop ? 210 : 176);
    // Easing needs both the compact form and a `looks`. Otherwise the border and title colour are
    // fixed here from `selectedId`.
    const bool eased = looks && !desktop;
    auto* rowHost = new QWidget;
    auto* row = ui::hbox(rowHost, desktop ? 16 : 12, QMargins(0, 8, 0, 0));
    const int picture = desktop ? 132 : 108;
    const int cardWidth = desktop ? 180 : 108;
    {
        for (const LibraryTemplateEntity& t : templates) {
            const bool selected = t.templateId == selectedId;
            auto* card = new QWidget(rowHost);
            card->setObjectName(QStringLiteral("library-template-") + t.templateId);
            card->setFixedWidth(cardWidth);
            auto* c = ui::vbox(card, 4);
            QWidget* frame = eased ? new TemplateFrame(looks, t.templateId, card) : new QWidget(card);
            frame->setObjectName(QStringLiteral("library-template-frame"));
            frame->setFixedSize(cardWidth, picture);
            // The id selector keeps the border on the frame itself, so the picture inside does not
            // inherit it. It matches the object name set just above.
            if (!eased)
                frame->setStyleSheet(
                    QStringLiteral("#library-template-frame{border:%1px solid %2;border-radius:14px;}")
                        .arg(selected ? 2 : 1)
                        .arg(selected ? kAccent.name() : scheme.outlineVariant.name()));
            ui::TovikNetworkImage::Options o;
            o.src = t.previewUrl;
            // The picture leaves 2 px free on each side for the thickest border, so it neither
            // moves nor gets covered when the border grows from 1 to 2 px. On the desktop a 180 x
            // 132 frame holds a 176 x 128 picture at (2, 2), and its radius of 12 is the frame's
            // 14 less those 2 px.
            o.width = cardWidth - 4;
            o.height = picture - 4;
            o.radius = 12;
            auto* image = new ui::TovikNetworkImage(o, frame);
            image->setGeometry(2, 2, cardWidth - 4, picture - 4);
            c->addWidget(frame);
            auto* title = label(t.title, 13, 600, selected ? kAccent : scheme.onSurface, card);
            if (eased) {
                // The plain colour and the id are copied because the lambda runs long after this
                // call has returned.
                auto tint = [title, looks, id = t.templateId, plain = scheme.onSurface] {
                    QPalette tp = title->palette();
                    tp.setColor(QPalette::WindowText, paint::mix(plain, kAccent, looks->value(id)));
                    title->setPalette(tp);
                };
                // Run once at build so that a row made again in mid-change starts at the current
                // mix. This also replaces the colour chosen from `selectedId`, so in the eased
                // form the look follows `looks` alone.
                tint();
                // With the title as context, the connection ends when the title is destroyed.
                QObject::connect(looks, &SelectionLooks::changed, title, tint);
            }
            c->addWidget(title);
            if (!t.subtitle.isEmpty())
                c->addWidget(label(t.subtitle, 11, 400, scheme.onSurfaceVariant, card));
            c->addStretch();
            ui::TovikCard::Options co;
            // Captures copies, since the caller's list may be gone by the time of the tap. A
            // disabled card gets no tap handler at all.
            if (enabled) co.onTap = [onTap, t] { onTap(t); };
            co.margin = QMargins();
            co.padding = QMargins();
            co.decoration = ui::BoxDecoration{};
            auto* tap = new ui::TovikCard(card, co, rowHost);
            tap->setObjectName(QStringLiteral("library-template-tap-") + t.templateId);
            if (!enabled) {
                auto* dim = new QGraphicsOpacityEffect(tap);
                dim->setOpacity(0.45);
                tap->setGraphicsEffect(dim);
            }
            if (desktop) {
                // The hover wrapper takes the whole tappable card, plus the frame and title it
                // restyles. A selected card is not hoverable, so its accent look stays as set
                // above.
                auto* hover = new DesktopTemplateHover(tap, frame, title, enabled && !selected, rowHost);
                hover->setObjectName(QStringLiteral("library-template-hover-") + t.templateId);
                row->addWidget(hover, 0, Qt::AlignTop);
            } else {
                row->addWidget(tap, 0, Qt::AlignTop);
            }
        }
    }
    // Takes up the spare width when the cards are narrower than the viewport, which keeps them
    // together at the left.
    row->addStretch();
    // The scroll area takes ownership of `rowHost`, which was made without a parent.
    scroll->setWidget(rowHost);
    col->addWidget(scroll);
}

}  // namespace

LibraryTemplatesSection::LibraryTemplatesSection(const QList<LibraryTemplateEntity>& templates,
                                                 const QString& selectedId, bool loading, bool enabled,
                                                 std::function<void(const LibraryTemplateEntity&)> onTap,
                                                 SelectionLooks* looks, QWidget* parent)
    : QWidget(parent) {
    buildTemplates(this, templates, selectedId, loading, enabled, false, onTap, looks);
}

// Passes no SelectionLooks, so a changed selection shows only once the row is built again.
LibraryDesktopTemplatesRow::LibraryDesktopTemplatesRow(
    const QList<LibraryTemplateEntity>& templates, const QString& selectedId, bool loading, bool enabled,
    std::function<void(const LibraryTemplateEntity&)> onTap, QWidget* parent)
    : QWidget(parent) {
    buildTemplates(this, templates, selectedId, loading, enabled, true, onTap, nullptr);
}

}  // namespace tovik::library
