#pragma once
// The image library's values: one generated picture and one built-in prompt template.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::library {

struct LibraryCreationEntity {
    QString creationId;
    std::optional<QString> requestPrompt;
    std::optional<QString> imageUrl;
};

struct LibraryTemplateEntity {
    QString templateId, title, subtitle, previewUrl, prompt;
};

// The seven templates, in the order the screens show them.
const QList<LibraryTemplateEntity>& builtInTemplates();

// The file name a shared picture takes: "tovik_" + the id's [A-Za-z0-9_-] characters (the
// milliseconds when nothing is left) + "." + `extension`.
QString shareFileNameFor(const QString& creationId, const QString& extension, qint64 nowMilliseconds);

}  // namespace tovik::library
