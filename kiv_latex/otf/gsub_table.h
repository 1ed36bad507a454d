#pragma once
// GSUB single and alternate substitutions of one feature (such as "ssty"), merged per glyph.
#include <QHash>
#include <QString>
#include <map>
#include <unordered_map>
#include <vector>

#include "kiv_latex/otf/font_reader.h"

namespace tovik::otf {

// Glyph id -> substitutes: one for a single substitution, the alternate set for an alternate one.
using SubstitutionMap = std::unordered_map<int, std::vector<int>>;

class GsubTable {
  public:
    // substitutions: feature index -> absolute offset of its replacement Feature table.
    GsubTable(const FontReader& reader, qint64 offset, std::map<int, qint64> substitutions);

    // Never throws; malformed data shortens the result. Cached per tag.
    const SubstitutionMap& feature(const QString& tag);

  private:
    SubstitutionMap read(const QString& tag) const;

    FontReader _reader;
    qint64 _offset;
    std::map<int, qint64> _substitutions;
    QHash<QString, SubstitutionMap> _features;
};

}  // namespace tovik::otf
