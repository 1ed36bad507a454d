/*
 * Declares six widgets that take their content and callbacks through constructors and report back
 * through small getters. Three of the constructors take callbacks that let the owner of the turn
 * decide what a click leads to, and the related questions keep theirs as a member. Only the
 * question card and the progress panel can be given new content later, through setInputs and
 * setLabel; the other four declare no setter for theirs. Those same two also hold animation state,
 * so their height or text can be between two values.
 */
#pragma once
// The cards a turn is built from: the question card (with its own expansion state holder), the
// progress panel, the notices, the related questions and the deep-research or canvas card.
#include "features/answer/widgets/answer_frame.h"

#include <QPointer>

class QVariantAnimation;

#include <functional>
#include <memory>

namespace tovik::ui {
class TovikCard;
class TovikText;
}  // namespace tovik::ui
namespace tovik::shimmer {
class AppShimmerText;
}

namespace tovik::answer {

class AnswerQueryCardCubit;

class AnswerQueryCard : public AnswerFrame {
    Q_OBJECT
  public:
    AnswerQueryCard(QString query, int sourceCount, bool showSourceCount, QWidget* parent = nullptr);
    // Declared here and defined where AnswerQueryCardCubit is a complete type: the unique_ptr
    // below cannot delete a type that is only forward declared.
    ~AnswerQueryCard() override;
    void setInputs(const QString& query, int sourceCount, bool showSourceCount);
    bool isExpanded() const;
    void toggle();
    QString countText() const;  // "Searched across N web sources"
    bool showsCount() const;
    ui::TovikText* queryText() const { return _query; }
    QWidget* countChip() const { return _countChip; }
    AnswerIcon* countIcon() const { return _globe; }
    // The height tween between the collapsed and expanded sizes is running.
    bool isResizing() const;
    int naturalHeight(int width) const;

    // Makes a layout ask heightForWidth for the height that goes with the width it gives.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void apply();
    // Members are destroyed before the QWidget base deletes the child widgets, so a child must not
    // reach this state while it is being destroyed.
    std::unique_ptr<AnswerQueryCardCubit> _cubit;
    ui::TovikText* _query;
    AnswerFrame* _countChip;
    AnswerIcon* _globe;
    ui::TovikText* _count;
    QWidget* _caret;
    QVariantAnimation* _resize;
    // Starts at -1, which no real height takes, so it can be told from a measured one.
    int _fromHeight = -1;
    int _sourceCount;
    bool _showSourceCount;
};

class AnswerProgressPanel : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerProgressPanel(QString label, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    const QString& label() const { return _label; }
    // The labels on the panel: "progress-label", and "progress-label-leaving" while one fades out.
    QStringList shownLabels() const;
    // Fixed, so a longer label does not widen the hint.
    QSize sizeHint() const override { return {300, 28}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

  private:
    QString _label;
    int _angle = 0;
    // 0 is never the id of a running Qt timer, so it can stand for none.
    int _timer = 0;
    void finishFade();
    shimmer::AppShimmerText* _text = nullptr;
    // These two turn null by themselves when the object is deleted, so test them before use.
    QPointer<shimmer::AppShimmerText> _leaving;
    QPointer<QVariantAnimation> _fade;
};

class AnswerTurnNotice : public AnswerFrame {
    Q_OBJECT
  public:
    // The class has no member for either callback, only the flags that hasRetry and hasLogin
    // return.
    AnswerTurnNotice(QString message, bool isError, std::function<void()> onRetry,
                     std::function<void()> onLogin, QWidget* parent = nullptr);
    bool isError() const { return _isError; }
    const QString& message() const { return _message; }
    bool hasRetry() const { return _hasRetry; }
    bool hasLogin() const { return _hasLogin; }

  private:
    QString _message;
    bool _isError, _hasRetry, _hasLogin;
};

class AnswerGuestLimitNotice : public AnswerFrame {
    Q_OBJECT
  public:
    AnswerGuestLimitNotice(QString message, std::function<void()> onLogin, QWidget* parent = nullptr);
};

class AnswerRelatedSection : public QWidget {
    Q_OBJECT
  public:
    AnswerRelatedSection(QList<QString> questions, std::function<void(const QString&)> onAsk,
                         QWidget* parent = nullptr);
    const QList<QString>& questions() const { return _questions; }
    void ask(int index);
    QList<ui::TovikCard*> cards() const;

  private:
    QList<QString> _questions;
    std::function<void(const QString&)> _onAsk;
};

class AnswerExpandableCard : public AnswerFrame {
    Q_OBJECT
  public:
    AnswerExpandableCard(QString title, QString description, bool isCanvas, bool isAnswering,
                         std::function<void()> onOpen, QWidget* parent = nullptr);
    // Returned by value, so the text outlives the card, unlike the references some other getters
    // here give out.
    QString shownTitle() const;

  private:
    QString _title;
    bool _isCanvas, _isAnswering;
};

}  // namespace tovik::answer
