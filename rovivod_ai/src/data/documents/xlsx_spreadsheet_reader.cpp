/*
 * Reads a workbook in two stages: the needed parts are unpacked into memory by name, then parsed.
 * Shared strings and style kinds come before the sheets, because cells refer to both by index. The
 * sheets are read in workbook order against one common budget of cells and places, so splitting
 * data over many sheets gains no room. Exceeded limits and damage to the archive, the strings, a
 * sheet or the workbook part end in a DocumentError, never in a partial result.
 */
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "platform/dynlib/shared_libraries.h"
#include "rovivod_ai/src/domain/tools/file/archive_codec.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace tovik::rovivod_ai {

namespace {

// The two byte limits, 64 MiB for one part and 256 MiB together, are counted on unpacked data as
// it is read, and only for the parts this reader keeps.
constexpr qint64 kEntryLimit = 64LL << 20;
constexpr qint64 kTotalLimit = 256LL << 20;
// Counts every entry of the archive, also those that are skipped.
constexpr int kEntryCountLimit = 10000;
// Counts cell elements, also those without a value, which take no place in a row.
constexpr qint64 kCellLimit = 5'000'000;
// Rows and cell places the sheets hold, empty ones included: a cell far to the right or a row far
// down makes every place before it, so a few kilobytes of XML could otherwise ask for gigabytes.
// About 40 bytes a place; room for the densest workbook the cell limit lets through.
constexpr qint64 kPlaceLimit = 6'000'000;
// Of those, the empty ones a cell or row reference skips over cost no bytes of the package, so a
// workbook of a kilobyte or two could still ask for the whole place limit (a quarter of a gigabyte):
// they are kept to a full sheet column, or more for a workbook whose sheets' XML is large enough to
// be that sparse.
constexpr qint64 kGapFloor = 1'048'576;
// The floor equals the allowance of 16384 bytes of sheet XML; above that the allowance grows. From
// 93,750 bytes on it reaches 6,000,000, where the place limit decides instead.
constexpr qint64 kGapPerXmlByte = 64;
constexpr int kColumnLimit = 16384;

// What the workbook's sheets have taken so far, against the limits above.
struct Budget {
    qint64 cells = 0;
    qint64 places = 0;
    qint64 gaps = 0;      // empty places skipped over
    qint64 xmlBytes = 0;  // the sheet XML read
};

// The parts of the package this reader needs, by name.
QHash<QString, QByteArray> unpack(const QByteArray& bytes) {
    // The archive handle is a raw pointer, so each throw between opening and the end of the loop
    // frees it first. An entry name that occurs twice keeps the later data.
    QHash<QString, QByteArray> parts;
    // Asked before libarchive opens the bytes.
    if (!archive_codec::zipDecodersFit(bytes, kEntryLimit, kTotalLimit))
        throw DocumentError("xlsx workbook too large when unpacked");
    archive* a = TOVIK_ARCHIVE(archive_read_new)();
    TOVIK_ARCHIVE(archive_read_support_format_zip)(a);
    if (TOVIK_ARCHIVE(archive_read_open_memory)(a, bytes.constData(), size_t(bytes.size())) != ARCHIVE_OK) {
        TOVIK_ARCHIVE(archive_read_free)(a);
        throw DocumentError("not an xlsx workbook");
    }
    qint64 total = 0;
    int count = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = TOVIK_ARCHIVE(archive_read_next_header)(a, &entry)) == ARCHIVE_OK) {
        // Leaves the loop without an error status; the count is checked again after the handle is
        // freed, and gives the message there.
        if (++count > kEntryCountLimit) break;
        const QString name = QString::fromUtf8(TOVIK_ARCHIVE(archive_entry_pathname)(entry));
        const bool wanted = name == u"xl/workbook.xml" || name == u"xl/_rels/workbook.xml.rels" ||
                            name == u"xl/sharedStrings.xml" || name == u"xl/styles.xml" ||
                            name.startsWith(QStringLiteral("xl/worksheets/"));
        if (!wanted || TOVIK_ARCHIVE(archive_entry_filetype)(entry) != AE_IFREG) continue;
        QByteArray data;
        char buffer[64 * 1024];
        while (true) {
            const la_ssize_t n = TOVIK_ARCHIVE(archive_read_data)(a, buffer, sizeof buffer);
            if (n < 0) {
                TOVIK_ARCHIVE(archive_read_free)(a);
                throw DocumentError("damaged xlsx workbook");
            }
            if (n == 0) break;
            total += n;
            // Checked before the append, so a part never grows past its limit in memory.
            if (data.size() + n > kEntryLimit || total > kTotalLimit) {
                TOVIK_ARCHIVE(archive_read_free)(a);
                throw DocumentError("xlsx workbook too large when unpacked");
            }
            data.append(buffer, qsizetype(n));
        }
        parts.insert(name, data);
    }
    TOVIK_ARCHIVE(archive_read_free)(a);
    if (count > kEntryCountLimit) throw DocumentError("xlsx workbook has too many parts");
    // A warning from libarchive also ends the loop above and is treated as damage here.
    if (status != ARCHIVE_EOF && status != ARCHIVE_OK) throw DocumentError("damaged xlsx workbook");
    // The only part that must exist. The others are looked up with value(), which gives empty
    // bytes for a missing one.
    if (!parts.contains(QStringLiteral("xl/workbook.xml"))) throw DocumentError("not an xlsx workbook");
    return parts;
}

// Cells refer to these strings by position, so every item adds exactly one, an empty item too. The
// runs of a formatted item are joined: "Re" and "d" become "Red".
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    // A workbook without text cells has no shared-strings part at all.
    if (xml.isEmpty()) return out;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    int depthInRun = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (r.name() == u"rPh") {
                ++depthInRun;  // phonetic hints are not cell text
            } else if (inItem && depthInRun == 0 && r.name() == u"t") {
                current += r.readElementText();
            }
        } else if (r.isEndElement()) {
            if (r.name() == u"si") {
                out.append(current);
                inItem = false;
            } else if (r.name() == u"rPh") {
                --depthInRun;
            }
        }
    }
    // A list cut short would leave later indexes without their text, so the workbook is refused.
    if (r.hasError()) throw DocumentError("damaged shared strings");
    return out;
}

// Looks for date letters only in what remains once quoted text, bracketed sections and the
// character after a backslash, underscore or asterisk are dropped. So 0.00" days" leaves "0.00"
// and is a number, [Red]0 leaves "0", and yyyy-mm-dd is a date.
bool isDateFormatCode(const QString& code) {
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0) break;
            i = end;
            continue;
        }
        plain += c.toLower();
    }
    return plain.contains(u'd') || plain.contains(u'm') || plain.contains(u'y') || plain.contains(u'h') ||
           plain.contains(u's');
}

// Asked only once isDateFormatCode has said yes. It searches the whole code, brackets included, so
// [h]:mm is a time. An "m" alone does not decide: h:mm is a time, mmm a date, and yyyy-mm-dd hh:mm
// a date because of its day and year.
bool isTimeOnlyCode(const QString& code) {
    const QString lower = code.toLower();
    return !lower.contains(u'd') && !lower.contains(u'y') && (lower.contains(u'h') || lower.contains(u's'));
}

// Per style index: 0 number, 1 date, 2 time of day.
QList<int> styleKinds(const QByteArray& xml) {
    // A cell's style number is an index into cellXfs, so every xf there adds one entry, and xf
    // elements outside it are ignored. Custom codes are collected on the way, which relies on the
    // numFmt elements standing before cellXfs.
    QHash<int, QString> custom;
    QList<int> kinds;
    QXmlStreamReader r(xml);
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"numFmt") {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                              r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (r.name() == u"cellXfs") {
                inXfs = true;
            } else if (inXfs && r.name() == u"xf") {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                int kind = 0;
                // Built-in formats are known by id alone and need no numFmt element: id 14 gives
                // kind 1 and id 46 kind 2. A custom code recognised as a date or time decides over
                // them.
                if ((id >= 14 && id <= 17) || id == 22) kind = 1;
                if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) kind = 2;
                if (custom.contains(id) && isDateFormatCode(custom.value(id)))
                    kind = isTimeOnlyCode(custom.value(id)) ? 2 : 1;
                kinds.append(kind);
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    return kinds;
}

// Reads the letters as a number in base 26 with A as 1, then makes it zero-based: "AB12" is 1 * 26
// + 2 = 28, so 27. The last column allowed is XFD, 16383. A reference without leading capitals, or
// past the limit, gives -1. The limit is checked at each letter, so a long run cannot overflow.
int columnOf(QStringView ref) {
    int col = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z') break;
        col = col * 26 + (c.unicode() - 'A' + 1);
        if (col > kColumnLimit) return -1;
    }
    return col - 1;
}

// The serial counts days, its fraction being the time: 45000.25 is 2023-03-15 06:00 UTC. Only a
// time-of-day style with a serial from 0 up to 1 gives a QTime; 0.5 is 12:00.
SheetCell dateCell(double serial, int kind) {
    if (kind == 2 && serial >= 0 && serial < 1) {
        // Rounding can reach a full day just below 1; the remainder turns that into midnight, as
        // QTime has no 24:00.
        const qint64 ms = qint64(std::llround(serial * 86400000.0)) % 86400000;
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    return base.addMSecs(qint64(std::llround(serial * 86400000.0)));
}

// Takes `count` new places (none when not positive) from the workbook's budget, all but the last
// of them skipped over.
void spend(Budget* budget, qint64 count) {
    // Called before each resize, so the error comes before the memory is taken. A row of 2 cells
    // whose next cell has index 5 needs 4 new places, of which 3 are gaps.
    if (count <= 0) return;
    budget->places += count;
    budget->gaps += count - 1;
    if (budget->places > kPlaceLimit || budget->gaps > std::max(kGapFloor, kGapPerXmlByte * budget->xmlBytes))
        throw DocumentError("xlsx workbook has too many cells");
}

Sheet readSheet(const QString& name, const QByteArray& xml, const QStringList& strings,
                const QList<int>& kinds, Budget* budget) {
    Sheet sheet{name, {}};
    // Added before the first row, so the gap allowance already reflects this sheet's own size.
    budget->xmlBytes += xml.size();
    QXmlStreamReader r(xml);
    qsizetype rowIndex = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"row") {
            const qsizetype given = r.attributes().value(QLatin1String("r")).toLongLong() - 1;
            // A row number counts only if it moves forward and stays below 1,048,576; otherwise
            // the row follows the previous one. After r="5", a row marked r="3" lands at index 5.
            // A missing number gives -1 and takes the same way.
            rowIndex = given > rowIndex && given < 1'048'576 ? given : rowIndex + 1;
            // Grown at once: one by one, each doubling moved every row made before.
            spend(budget, rowIndex + 1 - qint64(sheet.rows.size()));
            if (qsizetype(sheet.rows.size()) <= rowIndex) sheet.rows.resize(size_t(rowIndex) + 1);
            continue;
        }
        if (r.name() != u"c" || rowIndex < 0) continue;
        if (++budget->cells > kCellLimit) throw DocumentError("xlsx workbook has too many cells");
        const auto attrs = r.attributes();
        const QString type = attrs.value(QLatin1String("t")).toString();
        const int style = attrs.value(QLatin1String("s")).toInt();
        // The reference stays valid for this cell because sheet.rows is resized only at a row
        // element.
        auto& row = sheet.rows[size_t(rowIndex)];
        // A cell without a reference goes after the last place filled in its row.
        int col = attrs.hasAttribute(QLatin1String("r")) ? columnOf(attrs.value(QLatin1String("r")))
                                                         : int(row.size());
        if (col < 0) throw DocumentError("bad cell reference");
        QString value;
        QString inlineText;
        bool hasValue = false;
        // Only v and t elements are read, so a formula's own text is passed over and its stored
        // result is taken. Several t elements are joined.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() && r.name() == u"c") break;
            if (r.isStartElement() && r.name() == u"v") {
                value = r.readElementText();
                hasValue = true;
            } else if (r.isStartElement() && r.name() == u"t") {
                inlineText += r.readElementText();
                hasValue = true;
            }
        }
        // A cell that carries only formatting makes no place in the row.
        if (!hasValue) continue;
        std::optional<SheetCell> cell;
        if (type == u"s") {
            const int i = value.toInt();
            // An index outside the shared strings gives an empty text instead of failing the
            // workbook.
            cell = i >= 0 && i < strings.size() ? strings[i] : QString();
        } else if (type == u"inlineStr") {
            cell = inlineText;
        } else if (type == u"str" || type == u"e") {
            cell = value;
        } else if (type == u"b") {
            cell = value.trimmed() == u"1";
        } else if (type == u"d") {
            cell = QDateTime::fromString(value, Qt::ISODateWithMs);
        } else {
            // Text that is no number is kept as it stands. A plain number becomes an integer only
            // if written without point or exponent: "12" is an integer, "12.0" and "1E3" stay
            // doubles. The 9e15 bound lies just below 2^53, up to which a double holds whole
            // numbers exactly.
            bool ok = false;
            const double d = value.toDouble(&ok);
            const int kind = style >= 0 && style < kinds.size() ? kinds[style] : 0;
            if (!ok)
                cell = value;
            else if (kind != 0)
                cell = dateCell(d, kind);
            else if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15 && !value.contains(u'.') &&
                     !value.contains(u'E') && !value.contains(u'e'))
                cell = qint64(d);
            else
                cell = d;
        }
        // A reference back into the row needs no new place, and its value replaces the one there.
        spend(budget, qint64(col) + 1 - qint64(row.size()));
        if (int(row.size()) <= col) row.resize(size_t(col) + 1);
        row[size_t(col)] = cell;
    }
    if (r.hasError()) throw DocumentError("damaged worksheet");
    return sheet;
}

}  // namespace

std::vector<Sheet> XlsxSpreadsheetReader::read(const QByteArray& bytes) const {
    const auto parts = unpack(bytes);
    // Sheets name their part through a relationship id, so the id-to-target map is built before
    // the workbook is walked.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader r(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship")
                targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                               r.attributes().value(QLatin1String("Target")).toString());
        }
    }
    const QStringList strings = sharedStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    const QList<int> kinds = styleKinds(parts.value(QStringLiteral("xl/styles.xml")));
    std::vector<Sheet> sheets;
    Budget budget;
    QXmlStreamReader r(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"sheet") continue;
        const QString name = r.attributes().value(QLatin1String("name")).toString();
        QString id;
        // name() leaves out the namespace prefix, so this finds r:id and not sheetId.
        for (const auto& attr : r.attributes())
            if (attr.name() == u"id") id = attr.value().toString();
        QString target = targets.value(id);
        // An absolute target starts at the package root, others at xl/:
        // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" name the same part. An unknown
        // id finds no part, and readSheet then throws on the empty XML.
        if (target.startsWith(u'/'))
            target = target.mid(1);
        else
            target = QStringLiteral("xl/") + target;
        sheets.push_back(readSheet(name, parts.value(target), strings, kinds, &budget));
    }
    if (r.hasError()) throw DocumentError("damaged workbook");
    return sheets;
}

}  // namespace tovik::rovivod_ai
