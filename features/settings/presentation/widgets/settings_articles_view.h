#pragma once
// The drawings of the information pages: an article's sections with their bullets and the contact
// line, the FAQ as collapsed tiles, and the narrow window's page of one kind.
#include "features/settings/presentation/models/settings_articles.h"

#include <QWidget>

namespace tovik::settings {

QWidget* makeSettingsArticleBody(const SettingsArticle& article);
QWidget* makeSettingsFaqList();
QWidget* makeSettingsInfoPage(SettingsInfoKind kind);

}  // namespace tovik::settings
