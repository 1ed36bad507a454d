#include "features/deals/data/deals_mapper.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::deals {
DealModel DealModel::fromJson(const Json& o, const QString& category) {
    DealModel m;
    m.brandId = json::getText(o, "brand_id");
    m.store = json::getText(o, "store");
    m.merchant = json::getText(o, "merchant");
    m.cashbackValue = json::getText(o, "cashback_value");
    m.redirectLink = json::getText(o, "redirect_link");
    m.imageUrl = json::getText(o, "image_url");
    m.txtImg = json::getText(o, "txt_img");
    m.cashback = json::getText(o, "cashback");
    m.category = category;
    return m;
}

Json DealModel::toJson() const {
    const auto s = [](const QString& v) { return Json(json::toStdString(v)); };
    return Json{{"brand_id", s(brandId)},      {"store", s(store)},         {"merchant", s(merchant)},
                {"cashback_value", s(cashbackValue)}, {"redirect_link", s(redirectLink)},
                {"image_url", s(imageUrl)},    {"txt_img", s(txtImg)},      {"cashback", s(cashback)},
                {"category", s(category)}};
}

DealEntity DealModel::toEntity() const {
    DealEntity e;
    e.id = brandId.isEmpty() ? store : brandId;
    e.name = merchant.isEmpty() ? store : merchant;
    e.cashback = cashback.isEmpty() ? cashbackValue : cashback;
    e.category = category;
    e.redirectLink = redirectLink;
    const QString image = text::trim(imageUrl);
    if (!image.isEmpty()) e.imageUrl = image;
    e.subtitle = category;
    return e;
}

namespace DealsResponseMapper {

QList<DealEntity> fromResponse(const Json& reply) {
    QList<DealEntity> out;
    const Json* response = json::member(reply, "response");
    if (!response || !response->is_object()) return out;
    const Json* deals = json::member(*response, "deals");
    if (!deals || !deals->is_object()) return out;
    for (auto it = deals->begin(); it != deals->end(); ++it) {
        if (!it.value().is_array()) continue;
        const QString category = QString::fromStdString(it.key());
        out.reserve(out.size() + qsizetype(it.value().size()));
        for (const Json& element : it.value())
            if (element.is_object()) out.append(DealModel::fromJson(element, category).toEntity());
    }
    return out;
}

QStringList categoriesFromResponse(const Json& reply) {
    QStringList out{kAllCategories};
    const Json* response = json::member(reply, "response");
    if (!response || !response->is_object()) return out;
    const Json* names = json::member(*response, "categories");
    if (!names || !names->is_array()) return out;
    for (const Json& n : *names) {
        const QString name = text::trim(json::asText(n));
        if (!name.isEmpty() && name != kAllCategories) out.append(name);
    }
    return out;
}

bool isFlagSet(const Json& reply, std::string_view key) {
    const Json* v = json::member(reply, key);
    return v && v->is_boolean() && v->get<bool>();
}

bool isNoDealsResponse(const Json& reply) {
    if (isFlagSet(reply, "status") || isFlagSet(reply, "success")) return false;
    const Json* response = json::member(reply, "response");
    if (!response || !response->is_object()) return false;
    const Json* deals = json::member(*response, "deals");
    return deals && (deals->is_array() || deals->is_object()) && deals->empty();
}

}  // namespace DealsResponseMapper
}  // namespace tovik::deals
