#pragma once

#include <QString>

namespace tovik::core {

// Merges a recogniser's partial and final results with the text the field held when dictation
// began.
class DictationDraft {
  public:
    explicit DictationDraft(QString base) : _base(std::move(base)) {}

    // Merges the recognised words and answers the text to show.
    QString apply(const QString& words, bool isFinal);

    // Whether `next` repeats all of `previous` and adds to it at a word boundary.
    static bool extends(const QString& previous, const QString& next);
    // `left` and the trimmed `right`, with one space between them unless `left` ends in one.
    static QString join(const QString& left, const QString& right);

  private:
    QString render() const { return join(_base, join(_committed, _partial)); }

    QString _base;
    QString _committed;
    QString _partial;
};

}  // namespace tovik::core
