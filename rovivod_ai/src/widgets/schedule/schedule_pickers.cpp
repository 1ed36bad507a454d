/*
 * Shows a modal date or time picker and hands the choice back through a coroutine. Each pick
 * function prepares a builder that makes the Qt editor, styles it and wraps it in a dialog with
 * Cancel and OK. OK closes the route with the editor's current value in a std::any, Cancel closes
 * it without one, and the awaiting coroutine turns the result into an optional date or time. The
 * caller supplies the colours, for which there is one theme function per picker.
 */
#include "rovivod_ai/src/widgets/schedule/schedule_pickers.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace {

QString selectionSheet(const SchedulePickerTheme& theme) {
    // HexArgb keeps the alpha that the default colour name would drop: black with alpha 51 of 255
    // becomes #33000000.
    return u"selection-background-color: %1; selection-color: %2;"_s.arg(
        theme.selection.name(QColor::HexArgb), theme.accent.name(QColor::HexArgb));
}

// Cancel and the confirm button under a picker; the confirm button closes its route with what
// `value` reads at that moment.
QWidget* pickerActions(QWidget* content, std::function<std::any()> value) {
    // The row is created without a parent and gets one when pickerDialog adds it to the body's
    // column. `content` tells popRoute which route to close, so it has to be a widget inside that
    // dialog.
    auto* row = new QWidget;
    auto* h = ui::hbox(row, 8, QMargins(0, 8, 0, 0));
    h->addStretch(1);
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.labelStyle = ui::AppTheme::textStylesOrCompact(content).text14;
    auto* cancel = ui::TovikAppButton::text(
        u"Cancel"_s, [content] { ui::popRoute(content); }, o);
    // value() is an argument, so it is evaluated before popRoute runs and reads the editor while
    // the dialog is still open.
    auto* ok = ui::TovikAppButton::text(
        u"OK"_s, [content, value] { ui::popRoute(content, value()); }, o);
    cancel->setObjectName(u"pickerCancel"_s);
    ok->setObjectName(u"pickerConfirm"_s);
    h->addWidget(cancel);
    h->addWidget(ok);
    return row;
}

// The dialog of a picker: `body` with the actions below its `column`, the chosen `value` its answer.
QWidget* pickerDialog(const QString& title, int maxWidth, QWidget* body, QVBoxLayout* column,
                      std::function<std::any()> value) {
    // Appends to the column, so the caller must have added its editor already or the buttons end
    // up above it.
    column->addWidget(pickerActions(body, std::move(value)));
    ui::TovikAppDialog::Options o;
    o.title = title;
    o.content = body;
    o.maxWidth = maxWidth;
    o.inset = QMargins(16, 16, 16, 12);
    return new ui::TovikAppDialog(std::move(o));
}

}  // namespace

SchedulePickerTheme scheduleDatePickerTheme(const QWidget* context) {
    // The accent comes first and the selection colour second; the selection is the same colour at
    // a fifth of its opacity, so the text stays readable on it.
    const QColor c = core::ThemeScope::refOf(context)->scheme.onSurface;
    return {c, paint::withAlpha(c, 0.20)};
}

SchedulePickerTheme scheduleTimePickerTheme(const QWidget* context) {
    const QColor c = core::ThemeScope::refOf(context)->scheme.onPrimary;
    return {c, paint::withAlpha(c, 0.35)};
}

QCoro::Task<std::optional<QDate>> pickScheduleDate(QWidget* context, QDate initial, QDate first, QDate last,
                                                   SchedulePickerTheme theme) {
    // Dates and theme are captured by value but `context` as a bare pointer, so it must be alive
    // when the builder runs. This coroutine does not use it again after the await.
    const std::function<QWidget*()> builder = [context, initial, first, last, theme]() -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(u"scheduleDatePicker"_s);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* calendar = new QCalendarWidget(body);
        calendar->setObjectName(u"scheduleCalendar"_s);
        // The selected day is clamped to the same range at both ends: with 10 to 30 June, 3 June
        // opens on the 10th and 5 July on the 30th. An invalid date compares as earlier than a
        // valid one, so it opens on `first`.
        calendar->setDateRange(first, last);
        // A stored day before today opens on today: the picker offers no earlier day.
        calendar->setSelectedDate(initial < first ? first : (initial > last ? last : initial));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setGridVisible(false);
        calendar->setStyleSheet(selectionSheet(theme));
        // Starts from the calendar's own font so that only the size changes, not the family or
        // weight.
        QFont f = calendar->font();
        f.setPixelSize(int(ui::AppTheme::textStylesOrCompact(context).text12.size()));
        calendar->setFont(f);
        column->addWidget(calendar);
        return pickerDialog(u"Select date"_s, 360, body, column,
                            [calendar] { return std::any(calendar->selectedDate()); });
    };
    QCoro::Task<std::optional<std::any>> showing =
        ui::TovikAppDialog::show(context, builder);  // named before the await
    const std::optional<std::any> result = co_await std::move(showing);
    // A std::any gives its value back only as the exact type stored. The lambda above stores a
    // QDate, so the two have to change together.
    co_return ui::routeValue<QDate>(result);
}

QCoro::Task<std::optional<QTime>> pickScheduleTime(QWidget* context, QTime initial,
                                                   SchedulePickerTheme theme) {
    // Works like the date picker's builder, but without a range: the time edit opens on `initial`
    // as given.
    const std::function<QWidget*()> builder = [context, initial, theme]() -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(u"scheduleTimePicker"_s);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QTimeEdit(initial, body);
        edit->setObjectName(u"scheduleTimeEdit"_s);
        // With AP in the format, hh counts in twelve hours, so 15:05 shows as 03:05 with the
        // afternoon marker. The QTime handed back still holds hour 15.
        edit->setDisplayFormat(u"hh:mm AP"_s);
        // The selected hour or minute: the on-primary accent on the primary colour it belongs
        // to; over the field's own light base the translucent selection left it white on
        // near-white.
        const QColor primary = core::ThemeScope::refOf(context)->scheme.primary;
        // Keeps the caller's accent for the text and puts the opaque primary in place of the
        // theme's own selection colour.
        edit->setStyleSheet(selectionSheet({theme.accent, primary}));
        QFont f = edit->font();
        f.setPixelSize(int(ui::AppTheme::textStylesOrCompact(context).text20.size()));
        edit->setFont(f);
        edit->setMinimumHeight(48);
        column->addWidget(edit);
        return pickerDialog(u"Select time"_s, 320, body, column, [edit] { return std::any(edit->time()); });
    };
    QCoro::Task<std::optional<std::any>> showing =
        ui::TovikAppDialog::show(context, builder);  // named before the await
    const std::optional<std::any> result = co_await std::move(showing);
    co_return ui::routeValue<QTime>(result);
}

}  // namespace tovik::rovivod_ai
