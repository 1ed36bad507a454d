#pragma once
// The three dialogs of the spaces screens: create or edit a space, invite by e-mail, and confirm
// a deletion. Each validates its input, calls its callback once and closes; none talks to the
// server. Each completes when its dialog has closed.
#include "features/space/domain/space_entities.h"

#include <QCoroTask>

#include <functional>

class QWidget;

namespace tovik::space {

using SpaceSubmit = std::function<void(QString title, std::optional<QString> description,
                                       std::optional<QString> instructions)>;

struct SpaceDialogTexts {
    std::optional<QString> initialTitle, initialDescription, initialInstructions;
};

QCoro::Task<void> showCreateOrUpdateSpaceDialog(QWidget* context, SpaceSubmit onSubmit,
                                                std::optional<SpaceEntity> spaceToEdit = std::nullopt,
                                                SpaceDialogTexts initial = {});
QCoro::Task<void> showShareSpaceDialog(QWidget* context, std::function<void(QString email)> onSend,
                                       SpaceEntity space);
QCoro::Task<void> showDeleteSpaceDialog(QWidget* context, std::function<void()> onConfirm, SpaceEntity space);

// "Enter an email address", "Enter a valid email address", or none for an address to send.
std::optional<QString> validateInviteEmail(const QString& text);

}  // namespace tovik::space
