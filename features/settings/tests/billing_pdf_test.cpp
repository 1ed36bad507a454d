// An invoice's PDF through the application's file service: fetched from the stand-in, saved in
// a temporary Downloads folder under its safe name, a second save beside it, and dates that try
// to leave the folder staying inside.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/services/file_download_service.h"
#include "features/settings/data/billing_repository_impl.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace billing_pdf_test {

using namespace tovik;
using namespace tovik::settings;

// Uses the real file service and HTTP engine against the local server, with only the Downloads
// folder replaced. The repository gets no API client, because downloads go through the saver
// alone.
TEST(BillingPdf, SavedInsideTheDownloadsFolder) {
    backend::Backend server;
    ASSERT_NE(server.listen(), 0);
    server.route("GET", "/invoices/1.pdf", [](const backend::BackendRequest&) {
        return backend::BackendResponse::bytes("%PDF-1.4 invoice", "application/pdf");
    });
    server.route("GET", "/invoices/empty.pdf",
                 [](const backend::BackendRequest&) { return backend::BackendResponse::bytes({}, "application/pdf"); });
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    core::HttpEngineOptions o;
    o.baseUrl = server.baseUrl();
    auto engine = std::make_shared<core::HttpEngine>(o);
    auto files = std::make_shared<core::FileDownloadService>(std::make_shared<core::DownloadClient>(engine), nullptr,
                                                             [&] { return downloads.path(); });
    BillingHistoryRepositoryImpl repo(
        nullptr,
        [files](QString name, QString url) -> QCoro::Task<QString> {
            QCoro::Task<QString> saving = files->savePdf(std::move(name), std::move(url));
            const QString path = co_await saving;
            co_return path;
        },
        "TovikGPT");
    BillingInvoice invoice;
    invoice.transactionId = "TX1";
    invoice.invoice = server.baseUrl().toString() + "/invoices/1.pdf";
    invoice.date = "2024-03-05 10:20:30";
    const QString first = test::runSync(repo.downloadInvoice(invoice));
    // Spaces, dashes and colons in the proposed name have become underscores, and the extension
    // has been added.
    EXPECT_EQ(QFileInfo(first).fileName(), "Billing_invoice_2024_03_05_10_20_30.pdf");
    // Saving the same invoice again must give a new path in the same folder, not overwrite the
    // first file.
    const QString second = test::runSync(repo.downloadInvoice(invoice));
    EXPECT_NE(second, first);
    EXPECT_EQ(QFileInfo(second).absolutePath(), QFileInfo(first).absolutePath());

    // Resolved through symbolic links, as a temporary folder may be reached by one; the saved path
    // is resolved the same way before comparing.
    const QString inside = QDir(downloads.path()).canonicalPath();
    // The dates try a climb out of the folder, a bare separator, an embedded null, a line break
    // and a name of over 300 characters. The length 3 is given explicitly, or the string would end
    // at the null.
    for (const QString& date : {QStringLiteral("../../x"), QStringLiteral("/"), QString::fromUtf16(u"a\0b", 3),
                                QStringLiteral("line\nbreak"), QString(300, u'x')}) {
        invoice.date = date;
        const QString path = test::runSync(repo.downloadInvoice(invoice));
        // canonicalPath is empty for a file that does not exist, so this also proves that
        // something was written.
        EXPECT_EQ(QFileInfo(path).canonicalPath(), inside) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().endsWith(".pdf"));
    }

    // The server answers this address normally but with no bytes, which has to end as a failed
    // download.
    invoice.invoice = server.baseUrl().toString() + "/invoices/empty.pdf";
    try {
        test::runSync(repo.downloadInvoice(invoice));
        // Reached only if the call returns; without it the test would pass when nothing is thrown.
        ADD_FAILURE() << "an empty body was saved";
    } catch (const core::Failure& f) {
        EXPECT_EQ(f.message(), "Download failed.");
    }
}

}  // namespace billing_pdf_test
