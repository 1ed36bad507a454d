#pragma once
// A redesign result with its shoppable products, and the saved designs.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_design {

struct DesignProductEntity {
    QString productId, productName, priceText, merchantName, thumbnailUrl;
    std::optional<QString> shopUrl, productCategory, brandName;
    // "$" and the price with two decimals, read into whole cents; the text itself when no number.
    QString displayPrice() const;
    bool operator==(const DesignProductEntity&) const = default;
};

// "$1,299.5" and "1299.50" give 129950; none for anything that is not a plain decimal number.
std::optional<qint64> priceCents(const QString& text);

struct GeneratedDesignEntity {
    QString designId, designImageUrl, uploadedImageUrl;
    QList<DesignProductEntity> products;
    QString roomType, style, colorPalette;
    bool operator==(const GeneratedDesignEntity&) const = default;
};

struct DesignHistoryEntity {
    QString historyId, beforeImageUrl, designedImageUrl;
    std::optional<QString> sourceText;
    bool operator==(const DesignHistoryEntity&) const = default;
};

}  // namespace tovik::gpt_design
