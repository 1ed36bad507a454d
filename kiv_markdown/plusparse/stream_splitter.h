#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Cutting a growing answer into segments that later text cannot change: runs of lines between
// blank lines that end a block. A fence, comment or display formula spanning blank lines stays
// in one segment, as does a list item or footnote continued after a blank line.
namespace tovik::markdown {

QStringList splitStreamSegments(const QString& text);

// The last cut, reused when the text only grew: all segments but the last are kept.
class MarkdownSegmentCache {
  public:
    // `grown`: the caller has checked that text starts with the text of the last update.
    const QStringList& update(const QString& text, bool grown = false);
    const QString& text() const { return _text; }
    const QStringList& segments() const { return _segments; }
    // How many leading segments the last update kept as they were.
    qsizetype unchanged() const { return _unchanged; }

  private:
    QString _text;          // its own copy while the text grows
    QStringList _segments;  // changed in place: a growth touches only its tail
    qsizetype _unchanged = 0;
    bool _hasCarriageReturn = false;  // whether _text holds one
};

}  // namespace tovik::markdown
