#pragma once
// The building blocks of the spaces screens: the space logo in its colour pair, the space card of
// the list, the thread card of the detail with its actions menu, and the invitation banner.
// They hold no state and call back for every action.
#include "features/space/domain/space_entities.h"

#include <QFrame>

#include <functional>

namespace tovik::space {

// A circle in the space's fill colour with its icon colour; the same space looks the same in
// every layout.
class SpaceLogo : public QWidget {
    Q_OBJECT
  public:
    SpaceLogo(SpaceEntity space, int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    SpaceEntity _space;
};

struct SpaceThreadActions {
    std::function<void()> open, remove, share, makePrivate;
};

// One thread: prompt (two lines), age, kind and shared tags, the excerpt (three lines) and the
// menu the tab allows.
QFrame* makeSpaceThreadCard(const SpaceThreadEntity& thread, const QDateTime& now, bool isSharedTab,
                            bool canShare, SpaceThreadActions actions, QWidget* parent = nullptr);

QFrame* makeSpaceInvitationBanner(std::function<void()> onAccept, std::function<void()> onDecline,
                                  QWidget* parent = nullptr);

// A snack bar for a state holder's notification: the error style (with the delete icon) when the
// text holds "delete", "fail" or "error" (and "remove" when `removeIsError`), else success.
void showSpaceNotification(QWidget* context, const QString& message, bool removeIsError);

// The text of a card's frame: the card colour and a thin outline-variant border.
QString spaceCardStyle(const QWidget* context, const QString& objectName);

}  // namespace tovik::space
