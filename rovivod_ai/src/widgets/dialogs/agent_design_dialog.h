// The dialog that creates or edits an agent: a live preview of the mascot (idle, thinking, burst,
// eyes following the pointer), the name, the twelve shapes and the eleven colours. It hands the
// choice to its submit callback and closes when that succeeds; a failure keeps it open.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/presentation/cubit/agent_design_cubit.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

#include <functional>
#include <memory>

namespace tovik::ui {
class TovikAppButton;
class TovikInputField;
}  // namespace tovik::ui

namespace tovik::rovivod_ai {

class AgentAvatarWidget;

class AgentDesignDialog : public QWidget {
    Q_OBJECT
  public:
    using Submit = std::function<QCoro::Task<void>(QString name, AgentAvatarShape shape, ArgbColor color)>;
    using Delete = std::function<QCoro::Task<void>()>;
    struct Options {
        QString title;
        QString submitLabel;
        QString nameHint;
        Submit onSubmit;
        Delete onDelete;
        QString initialName;
        AgentAvatarShape initialShape = AgentAvatarShape::circle;
        ArgbColor initialColor = 0xFF2E2F3C;
    };
    explicit AgentDesignDialog(Options options, QWidget* parent = nullptr);
    ~AgentDesignDialog() override;

    // Opens the dialog over `context`; completes when it closes.
    static QCoro::Task<void> show(QWidget* context, Options options);
    static QCoro::Task<void> showCreate(QWidget* context, Submit onCreate);
    static QCoro::Task<void> showEdit(QWidget* context, const AgentItem& agent, Delete onDelete, Submit onSave);

    AgentDesignCubit& cubit() const { return *_cubit; }
    ui::TovikInputField* nameField() const { return _name; }
    ui::TovikAppButton* submitButton() const { return _submit; }
    ui::TovikAppButton* cancelButton() const { return _cancel; }
    ui::TovikAppButton* deleteButton() const { return _delete; }
    AgentAvatarWidget* preview() const { return _preview; }
    QString shapeBadge() const;
    QString colorBadge() const;
    bool showsNameError() const;
    // The look chip that shows as selected: "Idle", "Thinking" or "Burst".
    QString selectedLook() const;
    // The palette colour whose swatch shows as selected.
    ArgbColor selectedSwatch() const;

    QCoro::Task<void> submit();
    QCoro::Task<void> confirmDelete();

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    // Makes the dialog's parts in the theme in effect, the name field holding `name`.
    void build(const QString& name);
    void render(const AgentDesignState& s);

    Options _options;
    std::shared_ptr<AgentDesignCubit> _cubit;
    StreamSubscription _sub;
    QWidget* _stage;
    AgentAvatarWidget* _preview;
    QLabel* _stageChip;
    QList<class DesignChip*> _looks;
    ui::TovikInputField* _name;
    QLabel* _nameError;
    QLabel* _shapeBadge;
    QList<class DesignShapeTile*> _shapes;
    QLabel* _colorBadge;
    QList<class DesignSwatch*> _swatches;
    ui::TovikAppButton* _delete = nullptr;
    ui::TovikAppButton* _cancel;
    ui::TovikAppButton* _submit;
    QAbstractButton* _close;
    QPointer<QObject> _route;
};

}  // namespace tovik::rovivod_ai
