#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Loose matching of names the user typed against process, application and settings-pane names.
namespace tovik::rovivod_ai::fuzzy_match_helper {

// Edit distance of the lower-cased texts, over UTF-16 code units.
int levenshteinDistance(const QString& a, const QString& b);
bool isFuzzyMatch(const QString& candidate, const QString& query);
// The first candidate that contains or is contained in the query (letters and digits only), else
// the nearest within the tolerance; none when nothing is near enough.
std::optional<QString> findBestFuzzyMatch(const QString& query, const QStringList& candidates);

}  // namespace tovik::rovivod_ai::fuzzy_match_helper
