/*
 * Defines the alternatives of the variant that a run stream delivers, each a plain struct compared
 * by content through its defaulted equality. Step, source, connector, text, graph and artefact
 * events bring parts of an answer while it grows; the done event closes it and has its own chat
 * id, artefacts and graphs. The thread cubit does not inspect the alternatives itself: it hands
 * each event it accepts to the live answer, which returns the next fold.
 */
#pragma once
// What one run stream yields, event by event (a closed family, each a value).
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"

#include <variant>

namespace tovik::razaravev {

struct RAzaravevStepStarted {
    QString id, label, finding;
    qint64 ts = 0;  // seconds
    bool operator==(const RAzaravevStepStarted&) const = default;
};
struct RAzaravevStepFinding {
    QString id, label, text;
    qint64 ts = 0;
    bool operator==(const RAzaravevStepFinding&) const = default;
};
struct RAzaravevStepCompleted {
    QString id, label, finding;
    qint64 ts = 0;
    bool operator==(const RAzaravevStepCompleted&) const = default;
};
struct RAzaravevSourceReceived {
    RAzaravevSource source;
    bool operator==(const RAzaravevSourceReceived&) const = default;
};
struct RAzaravevConnectorsReceived {
    QList<RAzaravevConnector> connectors;
    bool operator==(const RAzaravevConnectorsReceived&) const = default;
};
struct RAzaravevAnswerDelta {
    QString text;
    bool operator==(const RAzaravevAnswerDelta&) const = default;
};
struct RAzaravevGraphsReceived {
    QList<RAzaravevGraph> graphs;
    bool operator==(const RAzaravevGraphsReceived&) const = default;
};
struct RAzaravevArtefactsReceived {
    QList<RAzaravevArtefact> artefacts;
    bool operator==(const RAzaravevArtefactsReceived&) const = default;
};
struct RAzaravevRunDone {
    QString chatId;
    QList<RAzaravevArtefact> artefacts;
    QList<RAzaravevGraph> graphs;
    bool operator==(const RAzaravevRunDone&) const = default;
};
// Carries a name and no payload, so a stream element without a meaning here can still travel
// through the same variant.
struct RAzaravevRunEventIgnored {
    QString name;
    bool operator==(const RAzaravevRunEventIgnored&) const = default;
};

using RAzaravevRunEvent =
    std::variant<RAzaravevStepStarted, RAzaravevStepFinding, RAzaravevStepCompleted, RAzaravevSourceReceived,
                 RAzaravevConnectorsReceived, RAzaravevAnswerDelta, RAzaravevGraphsReceived,
                 RAzaravevArtefactsReceived, RAzaravevRunDone, RAzaravevRunEventIgnored>;

}  // namespace tovik::razaravev
