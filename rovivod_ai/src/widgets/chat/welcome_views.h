// The two empty states of the chat pane: the welcome of an agent whose conversation is empty,
// with three sample prompts, and the first-run view of a user without any agent.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_avatar.h"

#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai::chat {

struct WelcomePromptItem {
    QString title;
    QString description;
    QString prompt;
    char32_t icon;
};
const QList<WelcomePromptItem>& welcomePrompts();

// "How can <name> help you?", with "AI Assistant" for a blank name.
QString welcomeTitle(const QString& agentName);
QString welcomeSubtitle(const QString& snippet);
// Wider than 520: the first two cards share a row.
bool welcomeCardsSideBySide(int availableWidth);

// The centred, scrolling frame of both views with its card area.
class WelcomeFrame : public QWidget {
    Q_OBJECT
  public:
    explicit WelcomeFrame(QWidget* parent = nullptr);
    // The cards, arranged by the width the card area gets.
    void setCards(QList<QWidget*> cards);
    QList<QWidget*> cards() const { return _cards; }
    bool cardsSideBySide() const { return _sideBySide; }
    QWidget* content() const { return _content; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void arrange(int width);
    QWidget* _content;
    QWidget* _cardArea;
    QList<QWidget*> _cards;
    bool _sideBySide = false;
    bool _arranged = false;
};

class AgentWelcomeView : public WelcomeFrame {
    Q_OBJECT
  public:
    AgentWelcomeView(const QString& name, const QString& subtitle, ArgbColor color, AgentAvatarShape shape,
                     std::function<void(const QString&)> onPrompt, QWidget* parent = nullptr);
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }

  private:
    QString _title, _subtitle;
};

class AgentFirstRunView : public WelcomeFrame {
    Q_OBJECT
  public:
    explicit AgentFirstRunView(std::function<void()> onCreate, QWidget* parent = nullptr);
};

}  // namespace tovik::rovivod_ai::chat
