// The doctor assistant's side of the stand-in. "app/medical/start-analysis" answers an HTML
// result per kind and keeps it as a record of the uid that asked; markers in the prompt pick
// another reply:
//   [noise]     the reply is a JSON text with words before the object
//   [error]     status "error" with an "error" text
//   [response]  status "failed", an empty "error" and a "response" text
//   [401]       a 401 with a "message"
// A blood report must be a PDF ("%PDF" first), an X-ray an image that decodes; a missing or
// unreadable file is refused with an "error". Each owner starts with two seeded records. The
// record calls ("historydt", "singledt", "delDt", "downloadDt") are form-encoded; "delDt" of an id
// from 900 up answers "statusCode" as the text "200" (no success) and leaves the record;
// "downloadDt" answers a one-page PDF written here.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/pdf_file.h"

#include <QDateTime>
#include <QImage>
#include <QMutex>

#include <memory>

namespace tovik::backend {
namespace {

struct DoctorRecord {
    qint64 id = 0;
    QString owner, type, prompt, result, uploadedAt;
};

struct DoctorStore {
    QMutex lock;
    qint64 next = 100;
    QList<DoctorRecord> records;  // oldest first
    QSet<QString> seeded;
};

QString resultFor(const QString& type, const QString& prompt) {
    if (type == QLatin1String("BLOOD_REPORT"))
        return QStringLiteral(
            "<h3>Blood Report Summary</h3><p>Haemoglobin 13.9 g/dL &amp; ferritin 42 ng/mL are "
            "within the reference range.</p><p>LDL cholesterol is slightly high (3.6 mmol/L)."
            "<br/>Consider a diet review and a repeat test in 3 months.</p>");
    if (type == QLatin1String("XRAY_REPORT"))
        return QStringLiteral(
            "<h3>Radiograph Findings</h3><p>No fracture or dislocation is seen.</p><p>Soft "
            "tissues are unremarkable.<BR />Clinical correlation is advised.</p>");
    return QStringLiteral(
               "<p>You asked: <b>%1</b></p><p>Common causes include dehydration, poor sleep and "
               "stress.<br>Drink water regularly &amp; rest well; see a doctor if it lasts more than a "
               "week.</p>")
        .arg(prompt.toHtmlEscaped());
}

void seed(DoctorStore& store, const QString& owner) {
    if (owner.isEmpty() || store.seeded.contains(owner)) return;
    store.seeded.insert(owner);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.records.append(
        {store.next++, owner, QStringLiteral("AI_PROMPT"), QStringLiteral("Why do I feel tired after lunch?"),
         resultFor(QStringLiteral("AI_PROMPT"), QStringLiteral("Why do I feel tired after lunch?")),
         now.addDays(-9).toString(Qt::ISODate)});
    store.records.append({store.next++, owner, QStringLiteral("BLOOD_REPORT"), QString(),
                          resultFor(QStringLiteral("BLOOD_REPORT"), QString()),
                          now.addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

Json recordJson(const DoctorRecord& r) {
    return Json{{"id", r.id},
                {"mType", r.type.toStdString()},
                {"prompt", r.prompt.toStdString()},
                {"uploaded_at", r.uploadedAt.toStdString()}};
}

std::optional<qint64> idField(const BackendRequest& r) {
    bool ok = false;
    const qint64 id = fieldOf(r, QStringLiteral("id")).value_or(QString()).toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

}  // namespace

// A one-page PDF with the lines in Helvetica, its cross-reference table counted here.
QByteArray onePagePdf(const QStringList& lines) {
    QByteArray content = "BT /F1 14 Tf 56 780 Td 18 TL\n";
    for (const QString& line : lines) {
        QByteArray t = line.toLatin1();
        t.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        content += "(" + t + ") Tj T*\n";
    }
    content += "ET\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    return test::pdfOfObjects(objects);
}

void registerDoctorRoutes(Backend& backend, AccountDirectory accounts) {
    auto store = std::make_shared<DoctorStore>();
    // Records are kept under the user id of the asking uid (the uid itself for an unknown one),
    // which is what the records calls send as "user_id".
    auto ownerOf = [accounts](const QString& uid) {
        if (!accounts.byUid) return uid;
        const auto account = accounts.byUid(uid);
        return account && !account->userId.isEmpty() ? account->userId : uid;
    };
    backend.route("POST", "/app/medical/start-analysis", [store, ownerOf](const BackendRequest& r) {
        const QString type = fieldOf(r, QStringLiteral("type")).value_or(QString());
        const QString prompt = fieldOf(r, QStringLiteral("prompt")).value_or(QString());
        const QString owner = ownerOf(fieldOf(r, QStringLiteral("uid")).value_or(QString()));
        if (prompt.contains(QLatin1String("[401]")))
            return BackendResponse::json({{"message", "Unauthenticated."}}, 401);
        if (prompt.contains(QLatin1String("[error]")))
            return BackendResponse::json({{"status", "error"}, {"error", "The analysis service is busy."}});
        if (prompt.contains(QLatin1String("[response]")))
            return BackendResponse::json({{"status", "failed"},
                                          {"error", ""},
                                          {"response", "Please describe your symptoms in more detail."}});
        QString title = prompt;
        if (type != QLatin1String("AI_PROMPT")) {
            const MultipartPart* report = r.part(QStringLiteral("report"));
            if (!report || !report->filename || report->truncated || report->data.isEmpty())
                return BackendResponse::json(
                    {{"status", "error"}, {"error", "Please upload a report file."}});
            const bool readable = type == QLatin1String("BLOOD_REPORT")
                                      ? report->data.startsWith("%PDF")
                                      : !QImage::fromData(report->data).isNull();
            if (!readable)
                return BackendResponse::json(
                    {{"status", "error"}, {"error", "The uploaded file could not be read."}});
            title = *report->filename;
        }
        const QString result = resultFor(type, prompt);
        {
            QMutexLocker locked(&store->lock);
            seed(*store, owner);
            store->records.append({store->next++, owner, type, title, result,
                                   QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
        }
        const Json reply{{"status", "Done"}, {"result", result.toStdString()}, {"type", type.toStdString()}};
        if (prompt.contains(QLatin1String("[noise]")))
            return BackendResponse::json(Json("analysis ready " + reply.dump()));
        return BackendResponse::json(reply);
    });
    backend.route("POST", "/app/medical/historydt", [store](const BackendRequest& r) {
        const QString userId = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        QMutexLocker locked(&store->lock);
        seed(*store, userId);
        Json data = Json::array();
        for (auto it = store->records.crbegin(); it != store->records.crend(); ++it)
            if (it->owner == userId) data.push_back(recordJson(*it));
        return BackendResponse::json({{"status", "success"}, {"data", data}});
    });
    backend.route("POST", "/app/medical/singledt", [store](const BackendRequest& r) {
        const auto id = idField(r);
        QMutexLocker locked(&store->lock);
        for (const DoctorRecord& rec : store->records)
            if (id && rec.id == *id)
                return BackendResponse::json({{"status", "success"}, {"data", rec.result.toStdString()}});
        return BackendResponse::json({{"status", "error"}, {"data", nullptr}});
    });
    backend.route("POST", "/app/medical/delDt", [store](const BackendRequest& r) {
        const auto id = idField(r);
        if (id && *id >= 900) return BackendResponse::json({{"statusCode", "200"}});
        QMutexLocker locked(&store->lock);
        const auto removed =
            store->records.removeIf([&](const DoctorRecord& rec) { return id && rec.id == *id; });
        if (removed == 0)
            return BackendResponse::json({{"status", "error"}, {"message", "Record not found"}});
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("POST", "/app/medical/downloadDt", [store](const BackendRequest& r) {
        const auto id = idField(r);
        QMutexLocker locked(&store->lock);
        for (const DoctorRecord& rec : store->records)
            if (id && rec.id == *id)
                return BackendResponse::bytes(onePagePdf({QStringLiteral("Medical report %1").arg(rec.id),
                                                          rec.type, rec.prompt.left(80)}),
                                              "application/pdf");
        return BackendResponse::json({{"message", "Record not found"}}, 404);
    });
}

}  // namespace tovik::backend
