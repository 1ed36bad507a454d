/*
 * Draws the upload card for one report kind and builds it anew whenever its key changes. The key
 * takes the file and error belonging to this card's kind, together with the busy flag, and
 * present() lays out the whole card from it. The handlers only call the cubit; the state they
 * change comes back as a new key, which brings the next layout. No file choice is stored in the
 * widget itself.
 */
#include "features/gpt_doctor/presentation/forms/doctor_upload_section.h"

#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/picker/tovik_dotted_border.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QFileInfo>

namespace tovik::gpt_doctor {
namespace {

using T = DoctorAnalysisType;
using ui::RoundPanel;

}  // namespace

// The kind is fixed for the life of the widget, and only an empty layout is made here. The content
// comes with the first present().
DoctorUploadSection::DoctorUploadSection(std::shared_ptr<GptDoctorCubit> cubit, T kind)
    : KeyedView(std::move(cubit)), _kind(kind) {
    _layout = ui::vbox(this);
}

// Picks the fields of this card's kind, so a file or error of the other report kind leaves the key
// equal and causes no rebuild.
DoctorUploadKey DoctorUploadSection::keyOf(const GptDoctorState& s) const {
    const bool blood = _kind == T::bloodReport;
    return {blood ? s.selectedBloodFile : s.selectedXrayFile, blood ? s.bloodFileError : s.xrayFileError,
            s.isBusy()};
}

void DoctorUploadSection::present(const GptDoctorState&, const DoctorUploadKey& now) {
    const bool blood = _kind == T::bloodReport;
    // The card is built from scratch each time, so the old one must go first or the two would
    // stand one above the other.
    ui::clearLayout(_layout);
    const auto& cs = ui::schemeOf(this);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 14);
    l->addWidget(header(this, kindGlyph(_kind), label(_kind), description(_kind)));
    // A local copy of the shared pointer for the handlers to capture, so that they hold the cubit
    // and not this widget.
    auto c = _cubit;
    if (!now.file) {
        // A drag is taken only when its first address is a local file, and only that one goes on.
        auto* zone = new assistant_kit::PhotoDropTarget(
            [c, blood](const QStringList& files) {
                blood ? c->handleDroppedBloodFile(files.first()) : c->handleDroppedXrayFile(files.first());
            },
            {.firstItemOnly = true});
        zone->setObjectName(QStringLiteral("doctor-drop-zone"));
        auto* zl = ui::vbox(zone, 8, QMargins(16, 24, 16, 24));
        auto* circle = assistant_kit::iconTile(blood ? glyph::upload : glyph::addPhoto, 60, 28, cs.primary,
                                               paint::withAlpha(cs.primary, 0.12));
        zl->addWidget(circle, 0, Qt::AlignHCenter);
        auto centred = [&](ui::TovikText* t) { zl->addWidget(t); };
        centred(assistant_kit::assistantText(blood ? QStringLiteral("Upload Blood Test Report")
                                                   : QStringLiteral("Upload X-Ray / Radiograph Scan"),
                                             15, 600, cs.onSurface, 2, Qt::AlignHCenter));
        centred(assistant_kit::assistantText(QStringLiteral("Drag and drop file here, or browse from device"),
                                             13, 400, cs.onSurfaceVariant, 2, Qt::AlignHCenter));
        ui::TovikAppButton::Options o;
        o.size = ui::TovikAppButtonSize::medium;
        o.expand = false;
        o.prefix = ui::TovikIcon::material(glyph::folder);
        auto* browse = ui::TovikAppButton::outlined(
            QStringLiteral("Browse Document"), [c, blood] { blood ? c->pickBloodFile() : c->pickXrayFile(); },
            o);
        browse->setObjectName(QStringLiteral("doctor-browse"));
        zl->addWidget(browse, 0, Qt::AlignHCenter);
        // These formats and sizes are plain text. A change to the suffixes or limits the cubit
        // checks must be repeated here and in description().
        centred(assistant_kit::assistantText(
            QStringLiteral("Supported: ") +
                (blood ? QStringLiteral("PDF") : QStringLiteral("JPEG, JPG, PNG")) +
                QStringLiteral(" (Max: ") + (blood ? QStringLiteral("4 MB") : QStringLiteral("10 MB")) +
                QLatin1Char(')'),
            12, 400, cs.onSurfaceVariant, 1, Qt::AlignHCenter));
        ui::TovikDottedBorder::Options d;
        d.color = paint::withAlpha(cs.outline, 0.6);
        d.radius = 18;
        l->addWidget(new ui::TovikDottedBorder(zone, d));
    } else {
        // A chosen file replaces both the drop zone and the browse button, so another one can be
        // taken only after this one is cleared, by the remove button or by a submit.
        auto* tile =
            new RoundPanel(paint::withAlpha(cs.primary, 0.06), paint::withAlpha(cs.primary, 0.25), 14);
        tile->setObjectName(QStringLiteral("doctor-chosen-file"));
        auto* tl = ui::hbox(tile, 12, QMargins(12, 10, 8, 10));
        tl->addWidget(new ui::GlyphView(blood ? glyph::description : glyph::image, 52, cs.primary));
        auto* texts = new QWidget;
        auto* tv = ui::vbox(texts, 2);
        // The part after the last slash: "/tmp/scan.png" shows as "scan.png", and a path without a
        // slash is shown whole.
        const QString name = now.file->section(u'/', -1);
        tv->addWidget(assistant_kit::assistantText(name, 14, 600, cs.onSurface, 1));
        // The size is read from disk at each rebuild and not followed in between. QFileInfo gives
        // 0 for a file that is gone, which shows as "0 B".
        tv->addWidget(assistant_kit::assistantText(formatFileSize(QFileInfo(*now.file).size()), 12, 400,
                                                   cs.onSurfaceVariant, 1));
        // The stretch gives the texts the spare width, which pushes the remove button to the far
        // end.
        tl->addWidget(texts, 1);
        // Clearing empties both the file and its error in the state, so the next key brings back
        // the drop zone without an error row.
        auto* remove = ui::roundGlyphButton(
            glyph::close, 20, [c, blood] { blood ? c->clearBloodFile() : c->clearXrayFile(); },
            QStringLiteral("Remove file"), QStringLiteral("doctor-remove-file"));
        tl->addWidget(remove);
        l->addWidget(tile);
    }
    // Stands outside the branch above because an error can also appear with the drop zone: when a
    // submit finds the file too large, it clears the file and sets this text.
    if (now.error && !now.error->isEmpty()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("doctor-file-error"));
        auto* rl = ui::hbox(row, 6);
        rl->addWidget(new ui::GlyphView(glyph::error, 16, cs.error));
        rl->addWidget(assistant_kit::assistantText(*now.error, 13, 500, cs.error, 2), 1);
        l->addWidget(row);
    }
    // The button is built even when no file is chosen; submit() then answers with a message in the
    // state. For a blood report the label reads "Start Blood Report Analysis".
    l->addWidget(startButton(
        QStringLiteral("Start ") + shortLabel(_kind) + QStringLiteral(" Analysis"),
        QStringLiteral("Processing Medical Scan..."), blood ? glyph::bloodtype : glyph::scanner, now.busy,
        [c, blood] { blood ? c->submitBloodReport() : c->submitXrayReport(); },
        QStringLiteral("doctor-start")));
    _layout->addWidget(card(body, QStringLiteral("doctor-upload-card")));
}

}  // namespace tovik::gpt_doctor
