/*
 * Decides what following an answer's link does and builds the sheet that an advertiser link opens.
 * followAnswerLink() sends ordinary links straight to openAnswerLink(), and hands an advertiser
 * link's attributes to AnswerSourceSheet::show(). That gives the bottom sheet a builder, which
 * creates the content widget as a child of the sheet. The address then waits for a press on "Visit
 * Source", while the close button looks up the sheet's modal route and closes that.
 */
#include "features/answer/widgets/answer_source_sheet.h"

#include "features/answer/widgets/answer_links.h"
#include "features/answer/widgets/answer_style.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::answer {
namespace {

// Scheme and font are looked up on each paint and not stored, so a repaint takes the theme then in
// effect.
class Avatar final : public QWidget {
  public:
    Avatar(QString letter, QWidget* parent) : QWidget(parent), _letter(std::move(letter)) {
        setFixedSize(36, 36);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& s = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(s.primary, 0.16));
        p.drawEllipse(rect());
        QFont f = textStylesOf(this).text16.font();
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(s.primary);
        p.drawText(rect(), Qt::AlignCenter, _letter);
    }

  private:
    QString _letter;
};

}  // namespace

// Only the publication and the address are kept, for nameLine(), avatarLetter() and
// hasVisitButton(); the publisher and text go straight into labels. _publication has to be set in
// the initialiser list because avatarLetter() and nameLine() are called while the layout is built.
AnswerSourceSheet::AnswerSourceSheet(QString publication, QString publisher, QString text, QString url,
                                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _publication(std::move(publication)), _url(std::move(url)) {
    const auto& t = textStylesOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 28);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new Avatar(avatarLetter(), this));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto title = t.text16;
    title.fontWeight = 600;
    names->addWidget(new ui::TovikText(nameLine(), title, {.maxLines = 1}, this));
    if (!publisher.isEmpty()) names->addWidget(new ui::TovikText(publisher, t.text12, {.maxLines = 1}, this));
    row->addLayout(names, 1);
    auto* close = ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::close).withSize(20),
                                           [onClose] {
                                               if (onClose) onClose();
                                           },
                                           {});
    close->setToolTip(QStringLiteral("Close"));
    row->addWidget(close);
    column->addLayout(row);
    // The gap holds the divider, which paintEvent() draws at a fixed y of 72 and the layout knows
    // nothing of. With a row 48 px high, the row ends at 60 and the gap runs to 89, around the
    // line. Change the top margin, the row or this gap only together with that y.
    column->addSpacing(29);
    if (!text.isEmpty()) {
        auto body = t.text14;
        body.height = 1.5;
        column->addWidget(new ui::TovikText(text, body, {.maxLines = 6}, this));
        column->addSpacing(16);
    }
    if (!_url.isEmpty()) {
        auto* visit =
            ui::TovikAppButton::elevated(QStringLiteral("Visit Source"), [u = _url] { openAnswerLink(u); });
        visit->setParent(this);
        column->addWidget(visit);
    }
}

QString AnswerSourceSheet::avatarLetter() const {
    // "daily" gives "D"; an empty publication gives "S", while nameLine() shows "Cited Source".
    return _publication.isEmpty() ? QStringLiteral("S") : _publication.left(1).toUpper();
}

QString AnswerSourceSheet::nameLine() const {
    return _publication.isEmpty() ? QStringLiteral("Cited Source") : _publication;
}

void AnswerSourceSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& s = ui::schemeOf(this);
    // The 20 px on each side repeat the column's side margins. An unset outline variant falls back
    // to the outline here, not to onBackground as outlineVariantOf() does.
    p.fillRect(QRect(20, 72, width() - 40, 1), s.outlineVariant.isValid() ? s.outlineVariant : s.outline);
}

void AnswerSourceSheet::show(QWidget* context, QString publication, QString publisher, QString text,
                             QString url) {
    ui::TovikBottomSheet::show(context, [=](QWidget* sheet) -> QWidget* {
        // The guard turns null once the sheet is destroyed, so a late close does nothing.
        QPointer<QWidget> guard(sheet);
        return new AnswerSourceSheet(
            publication, publisher, text, url,
            [guard] {
                if (auto* route = guard ? ui::ModalRoute::of(guard) : nullptr) route->close();
            },
            sheet);
    });
}

void followAnswerLink(QWidget* host, const AnswerLinkActivation& link, const QString& fallbackText) {
    if (link.href.isEmpty()) return;
    if (link.isAdvertiser()) {
        if (!host) return;
        // The choice goes by the attribute's presence, not its value: where data-publication-name
        // is present, data-publication is not read.
        const QString publication = link.hasAttribute(QStringLiteral("data-publication-name"))
                                        ? link.attribute(QStringLiteral("data-publication-name"))
                                        : link.attribute(QStringLiteral("data-publication"));
        // Trimming first lets a text of blanks count as missing, so the fallback takes its place.
        // If that is empty too, the sheet leaves the text out.
        QString text = link.attribute(QStringLiteral("data-text")).trimmed();
        if (text.isEmpty()) text = fallbackText;
        AnswerSourceSheet::show(host, publication, link.attribute(QStringLiteral("data-publisher")), text,
                                link.href);
        return;
    }
    openAnswerLink(link.href);
}

}  // namespace tovik::answer
