#pragma once
// Texts the face views compute.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tovik::gpt_face {

// The caption of an earlier photo: "Today, 9:05 AM", "Yesterday", "Mar 4" or "Mar 4, 2025" by
// calendar days in local time; none for a missing or unreadable time.
std::optional<QString> faceHistoryCaption(const QString& uploadedAt, const QDateTime& now);
// "N% Completed" of a question step.
QString faceCompletedText(int step);
// "$12.50"; none for no price or one not above 0.
std::optional<QString> facePriceText(std::optional<double> price);

}  // namespace tovik::gpt_face
