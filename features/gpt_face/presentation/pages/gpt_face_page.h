#pragma once
// The face assistant's screen "/face-gpt": the nine-step wizard as one column below 600 px and as
// a centred card layout from 600 px, with the stepper header, the step, the action bar, the
// generating placeholder and the finished look with its products.
#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

namespace tovik::gpt_face {

class GptFaceCubit;

// The page keeps the state holder and closes it when it goes.
QWidget* makeGptFacePage(std::shared_ptr<GptFaceCubit> cubit);

// The caption of an earlier photo: "Today, 9:05 AM", "Yesterday", "Mar 4" or "Mar 4, 2025" by
// calendar days in local time; none for a missing or unreadable time.
std::optional<QString> faceHistoryCaption(const QString& uploadedAt, const QDateTime& now);
// "N% Completed" of a question step.
QString faceCompletedText(int step);
// "$12.50"; none for no price or one not above 0.
std::optional<QString> facePriceText(std::optional<double> price);

}  // namespace tovik::gpt_face
