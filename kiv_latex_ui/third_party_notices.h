#pragma once
// The notices of the third-party works that the packages carry (fonts, data, transcribed code),
// read by the application's about box. A package adds its list once; the texts are made when read.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tovik::latex_ui {

struct ThirdPartyNotice {
    QString name;     // "Latin Modern Math"
    QString covers;   // what of the package the work is
    QString license;  // the work's published licence, in full
};

struct LicenseEntry {
    QString package;
    QString text;  // name, a blank line, what it covers, a blank line, the licence
};

// Adds one package's notices; `notices` runs when the entries are first read.
void addThirdPartyNotices(const QString& package, std::function<std::vector<ThirdPartyNotice>()> notices);
std::vector<LicenseEntry> licenseEntries();

// Registers the notices of kiv_latex (Unicode data, HarfBuzz, LaTeX packages, the two math fonts)
// and of kiv_latex_ui (the Latin Modern text fonts); once per process.
void registerKivLatexLicenses();

// The licence text of one "License: <name>" paragraph of a Debian copyright file, continuation
// indent removed and " ." lines made blank; empty when the file has none.
QString debianLicenseParagraph(const QString& copyright, const QString& name);

}  // namespace tovik::latex_ui
