/*
 * Builds the narrow page once and afterwards only updates it. User actions go to the state holder,
 * and its new state comes back through apply, which passes it to the chips, the switch, the form
 * and the result. The form and the result share one scrolling body, and compactViewIndex decides
 * which is visible. The records are created on demand inside a bottom sheet; while it is open,
 * apply feeds them too.
 */
#include "features/gpt_doctor/presentation/pages/gpt_doctor_compact_layout.h"

#include "features/assistant_kit/presentation/history/history_sheet.h"
#include "features/assistant_kit/presentation/page/assistant_app_bar.h"
#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"
#include "features/gpt_doctor/presentation/history/doctor_history_view.h"
#include "features/gpt_doctor/presentation/result/doctor_result_host.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "features/gpt_doctor/presentation/widgets/doctor_tab_selector.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QScrollArea>

namespace tovik::gpt_doctor {
namespace {

// The compact sheet's download: wait, close the sheet, then report.
void downloadFromSheet(std::shared_ptr<GptDoctorCubit> cubit, qint64 id, QPointer<QWidget> sheet,
                       QPointer<QWidget> page) {
    // This coroutine takes everything as parameters and captures nothing. Parameters are copied
    // into the coroutine's frame, whereas captures would die with the temporary lambda at the end
    // of this statement, while the download is still running.
    [](std::shared_ptr<GptDoctorCubit> c, qint64 id, QPointer<QWidget> sheet,
       QPointer<QWidget> page) -> QCoro::Task<void> {
        QCoro::Task<bool> downloading = c->downloadHistory(id);
        const bool ok = co_await downloading;
        assistant_kit::closeSheet(sheet);
        // Page and state holder may both have gone during the download, so they are checked only
        // after the wait.
        if (!page || c->isClosed()) co_return;
        const GptDoctorState& s = c->state();
        if (ok)
            ui::TovikSnackBar::showSuccess(
                page, s.successMessage.value_or(QStringLiteral("Report downloaded successfully.")));
        else
            ui::TovikSnackBar::showError(
                page, s.errorMessage.value_or(QStringLiteral("Unable to download report.")));
        // Comes last because the texts above are read from the state. Clearing them keeps a
        // message that was just shown from staying there.
        c->clearMessages();
    }(std::move(cubit), id, sheet, page);
}

}  // namespace

// The app bar, the kinds and the switch sit outside the scroller and stay in place. The scroller
// alone has a stretch factor, so it takes the height that is left.
GptDoctorCompactLayout::GptDoctorCompactLayout(std::shared_ptr<GptDoctorCubit> cubit)
    : _cubit(std::move(cubit)) {
    setObjectName(QStringLiteral("doctor-compact"));
    auto* l = ui::vbox(this);
    QWidget* history =
        assistant_kit::openHistoryButton(QStringLiteral("doctor"), [this] { openHistorySheet(); });
    l->addWidget(doctorAppBar(QStringLiteral("doctor-bar"), {history}, false));
    auto* top = new QWidget;
    auto* tl = ui::vbox(top, 12, QMargins(16, 8, 16, 12));
    _tabs = new DoctorTabSelector(_cubit);
    tl->addWidget(_tabs);
    _segments = new assistant_kit::AssistantSegments(this, [c = _cubit](int i) { c->setCompactViewIndex(i); },
                                                     {.objectName = QStringLiteral("doctor-compact-switch")});
    tl->addWidget(_segments);
    l->addWidget(top);
    l->addWidget(assistant_kit::paneDivider(this, false));
    auto* body = new QWidget;
    auto* bl = ui::vbox(body, 0, QMargins(16, 16, 16, 24));
    _form = new DoctorFormHost(_cubit);
    bl->addWidget(_form);
    _result =
        new DoctorResultHost(QStringLiteral("No Active Analysis"),
                             QStringLiteral("Start a consultation or upload a document to view insights."));
    bl->addWidget(_result);
    // Keeps short content at the top of the body.
    bl->addStretch();
    l->addWidget(assistant_kit::paneScroller(body), 1);
}

// Index 0 shows the form and every other value the result, so exactly one of them is visible. The
// hidden one gets the state as well and is up to date when the user switches.
void GptDoctorCompactLayout::apply(const GptDoctorState& s) {
    _tabs->apply(s);
    _segments->apply(s.compactViewIndex, QStringLiteral("Consultation"), {},
                     QStringLiteral("Analysis Result"), resultDot(s.hasActiveResult()));
    _form->setVisible(s.compactViewIndex == 0);
    _result->setVisible(s.compactViewIndex != 0);
    _form->apply(s);
    _result->apply(s);
    // The QPointer is null when there is no records view, before the first sheet and after its
    // view is destroyed.
    if (_sheetHistory) _sheetHistory->apply(s);
}

// The callbacks work on their own copy of the state holder and on guarded pointers, never on this
// layout directly, since a download can outlast both the sheet and the page.
void GptDoctorCompactLayout::openHistorySheet() {
    auto c = _cubit;
    QPointer<QWidget> page(this);
    assistant_kit::showHistoryViewSheet<GptDoctorCompactLayout, DoctorHistoryView>(
        this, &GptDoctorCompactLayout::_sheetHistory, c, QStringLiteral("Medical History"),
        [c, page](QWidget* sheetContext) {
            QPointer<QWidget> sheet(sheetContext);
            return new DoctorHistoryView(
                c,
                [c, sheet](const DoctorHistoryItemEntity& r) {
                    // loadHistoryDetail takes the record by value, so it has its own copy before
                    // the sheet, whose view supplied the reference, is closed.
                    c->loadHistoryDetail(r);
                    assistant_kit::closeSheet(sheet);
                },
                [c, sheet, page](qint64 id) { downloadFromSheet(c, id, sheet, page); });
        });
}

}  // namespace tovik::gpt_doctor
