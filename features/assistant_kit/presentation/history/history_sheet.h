#pragma once
// The history's sheet over a narrow page and the confirmation before an entry is deleted.
#include "platform/async/stream_subscription.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::assistant_kit {

// A bottom sheet over `page` (titled when a title is given), whose body `build` makes from the
// sheet's own context (pass that context to closeSheet to close it, e.g. once an entry was opened).
void showHistorySheet(QWidget* page, std::optional<QString> title,
                      std::function<QWidget*(QWidget* sheet)> build);
// The page's history view in that sheet: `make(sheet)` builds it, and it stands three quarters of
// the window high (480 px without a window), shows the holder's state and stays in the page's
// `shown` member, through which the page passes it the states to come.
template <class Page, class View, class Holder>
void showHistoryViewSheet(Page* page, QPointer<View> Page::*shown, std::shared_ptr<Holder> holder,
                          const QString& title, std::function<View*(QWidget* sheet)> make) {
    QPointer<Page> self(page);
    showHistorySheet(page, title, [self, shown, holder, make = std::move(make)](QWidget* sheet) -> QWidget* {
        View* v = make(sheet);
        v->setSheetHeight(self && self->window() ? int(self->window()->height() * 0.75) : 480);
        v->apply(holder->state());
        if (self) self.data()->*shown = v;
        return v;
    });
}
// Keeps `view` (a sheet's body) in step with the holder's states until it goes.
template <class Holder, class Apply>
void followStates(QWidget* view, Holder& holder, Apply apply) {
    auto sub = std::make_shared<StreamSubscription>(holder.stream().listen(std::move(apply)));
    QObject::connect(view, &QObject::destroyed, [sub] { sub->cancel(); });
}
// Closes the sheet or dialog that `sheetContext` stands in; nothing when it is gone.
void closeSheet(QWidget* sheetContext);

struct DeleteConfirmation {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Delete");
};
// A destructive confirmation over `where`; `onConfirm` runs once it closed with a yes.
void confirmHistoryDelete(QWidget* where, const DeleteConfirmation& texts, std::function<void()> onConfirm);

}  // namespace tovik::assistant_kit
