#pragma once
// The models a research run may use: the built-in catalogue, in the order the picker lists it.
#include <QList>
#include <QString>

namespace tovik::razaravev {

struct RAzaravevModel {
    QString id;  // sent as model_id
    QString label;
    QString description;
    bool operator==(const RAzaravevModel&) const = default;
};

struct RAzaravevModels {
    static const QList<RAzaravevModel>& all();
    // The first model with that id; the "default" model when none has it.
    static const RAzaravevModel& byId(const QString& id);
};

}  // namespace tovik::razaravev
