/*
 * Assembles the doctor page from the kit's ready-made wide and narrow layouts. Two factories
 * supply the parts (kind chips, form, result, records), and look supplies names, app bar and
 * switch labels for each width. The page shell receives the factories and not finished widgets.
 * User actions go to the shared state holder, and the parts are drawn from its state.
 * makeGptDoctorPage ties this together and starts the first load of the records.
 */
#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"

#include "features/assistant_kit/presentation/page/assistant_layouts.h"
#include "features/assistant_kit/presentation/widgets/kind_chips.h"
#include "features/gpt_doctor/presentation/forms/doctor_form_host.h"
#include "features/gpt_doctor/presentation/history/doctor_history_view.h"
#include "features/gpt_doctor/presentation/pages/doctor_page_shell.h"
#include "features/gpt_doctor/presentation/result/doctor_result_host.h"
#include "features/gpt_doctor/presentation/widgets/doctor_glyphs.h"
#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_doctor {

// The kinds as chips; a tap selects its kind in the state holder.
using DoctorTabSelector = assistant_kit::TabChips<GptDoctorCubit, DoctorAnalysisType>;

namespace {

// The kinds' pictures are the platform's symbols.
DoctorTabSelector* makeDoctorTabSelector(std::shared_ptr<GptDoctorCubit> cubit) {
    // The three values of a tab are its text, its icon and its object name. The name is built from
    // apiValue and not from the visible label.
    return new DoctorTabSelector(
        std::move(cubit), kDoctorTypes,
        [](DoctorAnalysisType t) -> ui::TovikChipTabs::Tab {
            return {label(t), ui::TovikIcon::material(kindGlyph(t)).withSize(18),
                    QStringLiteral("doctor-tab-") + apiValue(t)};
        },
        QStringLiteral("doctor-tabs"));
}

// The compact sheet's download: wait, close the sheet, then report.
void downloadFromSheet(std::shared_ptr<GptDoctorCubit> cubit, qint64 id, QPointer<QWidget> sheet,
                       QPointer<QWidget> page) {
    // State holder, id and guarded widgets are passed as arguments because a coroutine keeps its
    // parameters in its own frame. Captured values would vanish with this temporary lambda as soon
    // as the call first suspends and returns.
    [](std::shared_ptr<GptDoctorCubit> c, qint64 id, QPointer<QWidget> sheet,
       QPointer<QWidget> page) -> QCoro::Task<void> {
        QCoro::Task<bool> downloading = c->downloadHistory(id);
        const bool ok = co_await downloading;
        // The sheet closes whether or not the download worked, and before the page check, so the
        // snack bar isn't shown while the sheet is still up.
        assistant_kit::closeSheet(sheet);
        // Either may have ended during the wait; without a page there is nowhere to show the
        // outcome.
        if (!page || c->isClosed()) co_return;
        const GptDoctorState& s = c->state();
        if (ok)
            ui::TovikSnackBar::showSuccess(
                page, s.successMessage.value_or(QStringLiteral("Report downloaded successfully.")));
        else
            ui::TovikSnackBar::showError(
                page, s.errorMessage.value_or(QStringLiteral("Unable to download report.")));
        // Must follow the snack bars, which take their text from these messages and fall back to a
        // fixed one when there is none.
        c->clearMessages();
    }(std::move(cubit), id, sheet, page);
}

// From 600 px: the kinds and the form on the left, the result or the records on the right.
using GptDoctorExpandedLayout =
    assistant_kit::AssistantWideLayout<GptDoctorCubit, DoctorTabSelector, DoctorFormHost, DoctorResultHost,
                                       DoctorHistoryView>;
// Below 600 px: the kinds, the consultation/result switch, then the form or the result; the records
// open in a bottom sheet.
using GptDoctorCompactLayout =
    assistant_kit::AssistantNarrowLayout<GptDoctorCubit, DoctorTabSelector, DoctorFormHost, DoctorResultHost,
                                         DoctorHistoryView>;

// Describes what differs between the two widths, so that the layouts themselves stay generic. The
// lambdas capture the flag by value because they run after this function has returned.
assistant_kit::AssistantLayoutLook<GptDoctorCubit> look(bool wide) {
    assistant_kit::AssistantLayoutLook<GptDoctorCubit> l;
    l.objectName = wide ? QStringLiteral("doctor-expanded") : QStringLiteral("doctor-compact");
    l.prefix = QStringLiteral("doctor");
    l.appBar = [wide](QWidget* history) {
        return doctorAppBar(QStringLiteral("doctor-bar"), {history}, wide);
    };
    l.segments.objectName =
        wide ? QStringLiteral("doctor-right-switch") : QStringLiteral("doctor-compact-switch");
    // The result is the first segment on the wide page and the second on the narrow one, so the
    // dot for a finished result changes place with it. The wide label counts the unfiltered list:
    // 12 records with 3 matching the filter still give "Medical Records (12)".
    l.label = [wide](assistant_kit::AssistantSegments& segments, int index, const GptDoctorState& s) {
        if (wide)
            segments.apply(index, QStringLiteral("Diagnostic Insights"), resultDot(s.hasActiveResult()),
                           QStringLiteral("Medical Records (") + QString::number(s.historyList.size()) +
                               QLatin1Char(')'),
                           {});
        else
            segments.apply(index, QStringLiteral("Consultation"), {}, QStringLiteral("Analysis Result"),
                           resultDot(s.hasActiveResult()));
    };
    return l;
}

// Creates a fresh set of widgets on each call; only the state holder is shared, so what the user
// chose there carries over to another layout.
GptDoctorExpandedLayout* expandedLayout(std::shared_ptr<GptDoctorCubit> c) {
    auto* result =
        new DoctorResultHost(QStringLiteral("No Report Generated Yet"),
                             QStringLiteral("Submit symptoms or upload a blood/X-ray file from the left "
                                            "panel to generate clinical AI insights."));
    // The records stay beside the form here, so opening or downloading one closes nothing, and the
    // returned tasks are dropped while the work runs on.
    auto* history = new DoctorHistoryView(
        c, [c](const DoctorHistoryItemEntity& r) { c->loadHistoryDetail(r); },
        [c](qint64 id) { c->downloadHistory(id); });
    return new GptDoctorExpandedLayout(c, look(true),
                                       {{makeDoctorTabSelector(c), makeDoctorFormHost(c), result}, history});
}

GptDoctorCompactLayout* compactLayout(std::shared_ptr<GptDoctorCubit> c) {
    auto* result =
        new DoctorResultHost(QStringLiteral("No Active Analysis"),
                             QStringLiteral("Start a consultation or upload a document to view insights."));
    // The records view is not built here but by this function, which the layout gets in place of a
    // widget. The sheet is guarded because a download may finish after the user has closed it.
    auto sheetHistory = [c](QWidget* sheetContext, QPointer<QWidget> page) {
        QPointer<QWidget> sheet(sheetContext);
        return new DoctorHistoryView(
            c,
            [c, sheet](const DoctorHistoryItemEntity& r) {
                // The load starts first and takes its own copy of the record, since closing the
                // sheet can take away the view that r came from.
                c->loadHistoryDetail(r);
                assistant_kit::closeSheet(sheet);
            },
            [c, sheet, page](qint64 id) { downloadFromSheet(c, id, sheet, page); });
    };
    return new GptDoctorCompactLayout(c, look(false),
                                      {{makeDoctorTabSelector(c), makeDoctorFormHost(c), result},
                                       sheetHistory,
                                       QStringLiteral("Medical History"),
                                       true});
}

}  // namespace

QWidget* doctorAppBar(const QString& name, QList<QWidget*> actions, bool wide) {
    return assistant_kit::assistantAppBar({QStringLiteral("Vidave ZIR"), name, std::move(actions), wide});
}

// The page is built before the fetch because a QCoro task runs at once up to its first suspension,
// and so may change the state during the call. Each call fetches the records again, even for a
// state holder that already has them.
QWidget* makeGptDoctorPage(std::shared_ptr<GptDoctorCubit> cubit) {
    auto* page =
        assistant_kit::assistantPageOf(cubit, QStringLiteral("doctor-page"), compactLayout, expandedLayout);
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_doctor
