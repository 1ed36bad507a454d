#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <memory>
#include <optional>
#include <vector>

// Link reference and footnote definitions of a whole answer, collected once and looked up by
// every segment parse; and the decoding of escapes and character references.
namespace tovik::markdown {

struct MdLinkDefinition {
    QString url;
    std::optional<QString> title;
    bool operator==(const MdLinkDefinition& o) const { return url == o.url && title == o.title; }
};

class MarkdownDefinitions {
  public:
    // The shared empty container: no definitions, no recorder.
    MarkdownDefinitions();

    static MarkdownDefinitions collect(QStringView text);
    // False only for a text that holds no definition (no "]:" anywhere): collect() gives none.
    static bool mayHold(QStringView text);
    static MarkdownDefinitions collectLines(const std::vector<QStringView>& lines);

    std::optional<MdLinkDefinition> link(QStringView label) const;
    std::optional<int> footnote(QStringView label) const;

    // A container over the same maps that adds "l:label" / "f:label" to the set on each lookup.
    MarkdownDefinitions recording(std::shared_ptr<QSet<QString>> recorder) const;
    // Keys whose definitions differ, "l:" ones first, in map order then the other's new ones.
    QStringList changedKeys(const MarkdownDefinitions& other) const;

    // Normalised labels in insertion order.
    const QStringList& linkLabels() const;
    const QStringList& footnoteLabels() const;
    bool isEmpty() const;

    bool operator==(const MarkdownDefinitions& o) const;
    std::size_t hash() const;

    struct Data;

  private:
    explicit MarkdownDefinitions(std::shared_ptr<const Data> d) : _d(std::move(d)) {}
    std::shared_ptr<const Data> _d;
    std::shared_ptr<QSet<QString>> _recorder;
};

QString normalizeLabel(QStringView label);

struct LinkDefinitionAt {
    MdLinkDefinition definition;
    QStringView label;  // as written
};
std::optional<LinkDefinitionAt> linkDefinitionAt(QStringView line);

struct FootnoteDefinitionAt {
    QStringView label;  // as written
    std::vector<QStringView> body;
    int next = 0;
};
std::optional<FootnoteDefinitionAt> footnoteDefinitionAt(const std::vector<QStringView>& lines, int index);

bool startsDefinition(QStringView line);

struct CommentEnd {
    int next = 0;
    QStringView rest;
};
CommentEnd htmlCommentEnd(const std::vector<QStringView>& lines, int first);

struct LinkTarget {
    QString url;
    std::optional<QString> title;
};
std::optional<LinkTarget> parseLinkTarget(QStringView text, bool strict = false);

QString unescapeBackslashes(QStringView text);
QString decodeEntities(QStringView text);
QString decodeText(QStringView text);  // unescape, then decode references

struct EntityMatch {
    int next = 0;
    QString replacement;
};
std::optional<EntityMatch> entityAt(QStringView text, int index);

// The named references in table order (name, replacement).
int entityTableSize();

}  // namespace tovik::markdown
