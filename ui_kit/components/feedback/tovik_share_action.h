#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include <QCoroTask>

class QWidget;

namespace tovik::ui {

// Hands a text to the desktop's share facility, anchored at the control that asked.
class IShareSheet {
  public:
    virtual ~IShareSheet() = default;
    // Answers the platform's status of the share ("success", "dismissed", "unavailable").
    virtual QCoro::Task<QString> share(QString text, QString subject, std::optional<QRect> origin) = 0;
};

class TovikShareAction {
  public:
    // Through the IShareSheet of the service locator; "unavailable" without one.
    static QCoro::Task<QString> share(QWidget* context, QString subject, QString text);
    // The control's rectangle in global coordinates, or none when it has not been laid out.
    static std::optional<QRect> originFromContext(const QWidget* context);
};

}  // namespace tovik::ui
