/*
 * Derives a card's name from the number in its image address and builds the pictures. The names
 * sit in a fixed table ordered by those image numbers, so the table and the numbering of the
 * images must stay in step.
 */
#include "features/gpt_astrology/presentation/widgets/tarot_cards.h"

#include "core/config/app_info.h"
#include "ui_kit/components/images/tovik_images.h"

namespace tovik::gpt_astrology {
namespace {

struct Arcana {
    const char *num, *name;
};
// Image n is found at index n - 1, so The Fool, numbered 0, stands last as image 22.
const Arcana kMajorArcana[22] = {{"I", "The Magician"},   {"II", "The High Priestess"},
                                 {"III", "The Empress"},  {"IV", "The Emperor"},
                                 {"V", "The Hierophant"}, {"VI", "The Lovers"},
                                 {"VII", "The Chariot"},  {"VIII", "Strength"},
                                 {"IX", "The Hermit"},    {"X", "Wheel of Fortune"},
                                 {"XI", "Justice"},       {"XII", "The Hanged Man"},
                                 {"XIII", "Death"},       {"XIV", "Temperance"},
                                 {"XV", "The Devil"},     {"XVI", "The Tower"},
                                 {"XVII", "The Star"},    {"XVIII", "The Moon"},
                                 {"XIX", "The Sun"},      {"XX", "Judgement"},
                                 {"XXI", "The World"},    {"0", "The Fool"}};

}  // namespace

QString tarotCardName(const QString& url) {
    // The first "/<digits>.jpg" of the address.
    for (qsizetype i = url.indexOf(u'/'); i >= 0; i = url.indexOf(u'/', i + 1)) {
        // j ends one past the last digit: for "/12.jpg" i is 0 and j is 3, which cuts out "12".
        qsizetype j = i + 1;
        while (j < url.size() && url[j] >= u'0' && url[j] <= u'9') ++j;
        // Folders made of digits are passed over: in "/2024/7.jpg" the first slash fails here and
        // the second gives 7, The Chariot. Text after ".jpg" does not matter.
        if (j == i + 1 || !QStringView(url).mid(j).startsWith(QLatin1String(".jpg"))) continue;
        bool ok = false;
        int n = url.mid(i + 1, j - i - 1).toInt(&ok);
        // Too many digits for an int count as 0, which gives "Card #0".
        if (!ok) n = 0;
        if (n >= 1 && n <= 22) return QString::fromUtf8(kMajorArcana[n - 1].name);
        return QStringLiteral("Card #%1").arg(n);
    }
    return QStringLiteral("Tarot Card");
}

QString cardBackUrl() {
    return core::AppAssets::websiteUrl() + QStringLiteral("/assets/img/tarot-cards/back_side.jpg");
}

QWidget* cardImage(const QString& src, int w, int h, double radius, std::optional<int> decodeWidth) {
    auto* img = new ui::TovikNetworkImage({.src = src,
                                           .height = h,
                                           .width = w,
                                           .radius = radius,
                                           .useShimmer = false,
                                           .cacheWidth = decodeWidth});
    // The fixed size holds the card's place in the layout whatever the state of the picture.
    img->setFixedSize(w, h);
    return img;
}

// A face-down deck card; a picked one is darkened, carries a check and a primary border with a
// soft glow. The card eases between the two looks over 180 ms, from the look `from` its previous

}  // namespace tovik::gpt_astrology
