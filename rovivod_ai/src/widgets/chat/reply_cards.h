// The cards a run attaches to a reply that ask the user something: the permission card (with its
// settled form once answered) and the option prompt card. Both are rebuilt from the message and
// report the user's answer through a callback.
#pragma once

#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QWidget>

class QVariantAnimation;

#include <functional>
#include <optional>

namespace tovik::rovivod_ai::chat {

// The text the option card sends when it is dismissed instead of answered.
inline constexpr const char16_t* kFolderChoiceDismissed = u"__folder_choice_dismissed__";

bool isShellCommand(const QString& text);
// Categories whose detail is a program line, shown in a monospace box.
bool isCommandCategory(const QString& category);
// A detail longer than kDetailLines lines or kDetailChars characters, cut with " …"; else unchanged.
inline constexpr int kDetailLines = 6;
inline constexpr int kDetailChars = 600;
QString cappedDetail(const QString& detail);
// `text` with a zero-width space after each `run` characters that hold no space, so that a long
// token wraps inside the card instead of widening it.
QString breakable(const QString& text, int run = 48);

class AgentPermissionCard : public QWidget {
    Q_OBJECT
  public:
    using OnDecision = std::function<void(PermissionDecision)>;
    AgentPermissionCard(const AgentPermissionRequest& request, OnDecision onDecision,
                        QWidget* parent = nullptr);
    bool isSettled() const { return _settled; }

  protected:
    bool event(QEvent* event) override;

  private:
    // Builds the card for the request in the theme in effect (again after a theme change).
    void build();
    void buildPending(const AgentPermissionRequest& request);
    void buildSettled(const AgentPermissionRequest& request);
    AgentPermissionRequest _request;
    OnDecision _onDecision;
    bool _settled = false;
};

// One choice of an option prompt: its code in a small badge and its label; hovering tints only
// this tile.
class OptionItemTile : public QWidget {
    Q_OBJECT
  public:
    OptionItemTile(AgentPromptOption option, std::function<void()> onTap, QWidget* parent = nullptr);
    const AgentPromptOption& option() const { return _option; }
    bool isHovered() const { return _hovered; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    AgentPromptOption _option;
    std::function<void()> _onTap;
    bool _hovered = false;
};

// The option prompt: its choices while unanswered, the chosen one once answered. The card keeps
// its place when the prompt is answered or replaced, and its height moves to the new form's.
class AgentOptionPromptCard : public QWidget {
    Q_OBJECT
  public:
    using OnSelected = std::function<void(const QString& optionId)>;
    AgentOptionPromptCard(const AgentOptionPrompt& prompt, OnSelected onSelected, QWidget* parent = nullptr);
    // Shows `prompt` (a new one, or this one answered); a change of height animates.
    void setPrompt(const AgentOptionPrompt& prompt, OnSelected onSelected);
    QList<OptionItemTile*> tiles() const { return _tiles; }
    // The answered form's chosen option, or none (unanswered, or answered without options).
    std::optional<AgentPromptOption> chosen() const { return _chosen; }
    // The height change between two forms; stopped while none runs.
    QVariantAnimation* resizeAnimation() const { return _resize; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void build(const AgentOptionPrompt& prompt);
    void replaceForm(const AgentOptionPrompt& prompt);
    int formHeight(int width) const;
    AgentOptionPrompt _prompt;
    OnSelected _onSelected;
    QWidget* _form = nullptr;
    QVariantAnimation* _resize;
    int _fromHeight = 0;
    QList<OptionItemTile*> _tiles;
    std::optional<AgentPromptOption> _chosen;
};

// The label and whether it is a refusal, for a settled decision.
QString settledPermissionLabel(PermissionDecision decision);

}  // namespace tovik::rovivod_ai::chat
