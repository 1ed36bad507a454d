// One message the user sent, right-aligned: attached images as a small gallery, other files as
// rows with their upload state, the text in a bubble of the agent's colour with a copy menu, the
// time, and the user's initials in a circle.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/chat_message.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tovik::rovivod_ai::chat {

// The signed-in user's initials, "G" when there are none.
QString userBubbleInitials(const QString& initials);

class UserMessageBubble : public QWidget {
    Q_OBJECT
  public:
    explicit UserMessageBubble(QWidget* parent = nullptr);
    ~UserMessageBubble() override;
    void setMessage(const ChatMessage& message, QColor accent);
    const ChatMessage& message() const { return _message; }
    QString initials() const { return _initials; }
    // The initials of the current user (tests hand in their own).
    static std::function<QString()>& initialsSource();
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild();
    void applyWidth();
    ChatMessage _message;
    QColor _accent;
    QString _initials;
    QWidget* _column;
    QVBoxLayout* _columnLayout;
    QWidget* _avatar;
    StreamSubscription _userSub;
};

}  // namespace tovik::rovivod_ai::chat
