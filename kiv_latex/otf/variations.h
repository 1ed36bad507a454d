#pragma once
// Variation axes (fvar, avar 1 and 2), item variation stores, delta-set index maps and the GSUB
// feature variation conditions.
#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kiv_latex/otf/font_reader.h"

namespace tovik::otf {

struct FontAxis {
    QString tag;
    double minValue = 0, defaultValue = 0, maxValue = 0;
    // "FontAxis(wght, 100.0…400.0…900.0)".
    QString toString() const;
};

struct NamedInstance {
    std::optional<QString> name;
    std::vector<std::pair<QString, double>> coordinates;  // axis order
    QString toString() const;
};

// User axis values by tag; absent tags take the axis default.
using AxisValues = QHash<QString, double>;
// One entry per axis, in axis order.
using AxisValueList = std::vector<std::pair<QString, double>>;

// An ItemVariationStore evaluated at fixed normalised coordinates.
class ItemVariationStore {
  public:
    static constexpr quint32 kNoVariationIndex = 0xFFFFFFFF;

    ItemVariationStore(FontReader reader, qint64 offset, std::vector<double> coordinates);

    // The delta of item (outer << 16 | inner); 0 for the no-variation index, empty coordinates or an
    // index past the data.
    double delta(quint32 index);
    // Scalars of the regions an ItemVariationData refers to, in its regionIndexes order.
    const std::vector<double>& regionScalars(qint64 dataIndex);
    // regionIndexCount of an ItemVariationData; 0 for a bad index.
    int regionCount(qint64 dataIndex);
    const std::vector<double>& coordinates() const { return _coordinates; }

  private:
    qint64 regions();
    qint64 dataCount();
    qint64 dataOffset(qint64 index);
    double regionScalar(quint32 region);

    FontReader _reader;
    qint64 _offset;
    std::vector<double> _coordinates;
    std::optional<qint64> _regions, _dataCount;
    std::unordered_map<quint32, double> _scalarByRegion;
    std::unordered_map<qint64, std::vector<double>> _scalarsByData;
};

// The combined (outer << 16 | inner) index a DeltaSetIndexMap gives an item.
quint32 deltaSetIndex(const FontReader& reader, qint64 map, qint64 item);

class FontVariationAxes {
  public:
    using NameLookup = std::function<std::optional<QString>(int)>;
    FontVariationAxes(const FontReader& reader, qint64 fvar, std::optional<qint64> avar,
                      const NameLookup& name);

    const std::vector<FontAxis>& axes() const { return _axes; }
    const std::vector<NamedInstance>& instances() const { return _instances; }
    // Normalised coordinates in axis order, after avar.
    std::vector<double> normalize(const AxisValues& values) const;

  private:
    qint64 mapThroughAvar(size_t axis, qint64 c) const;

    FontReader _reader;
    std::vector<FontAxis> _axes;
    std::vector<NamedInstance> _instances;
    std::vector<std::vector<std::pair<int, int>>> _segmentMaps;
    std::optional<qint64> _axisIndexMap, _varStore;
};

// For the first FeatureVariations record whose conditions hold at the coordinates: feature index ->
// absolute offset of its alternate Feature table. Never throws; malformed data gives an empty map.
std::map<int, qint64> featureVariationSubstitutions(const FontReader& reader, std::optional<qint64> gsub,
                                                    const std::vector<double>& coordinates,
                                                    ItemVariationStore* gdefStore);

}  // namespace tovik::otf
