// The files a run produced, under its reply: a header with the count and one row per file with a
// kind badge, its name, a kind description and a download pill. The pill fetches the file and
// offers it in the save dialog; the list remembers which addresses are being fetched and which
// were saved, for as long as the list lives.
#pragma once

#include "platform/async/stream.h"
#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace tovik::rovivod_ai::chat {

class ArtifactDownloadPill;

struct ArtifactDownloadState {
    QSet<QString> downloadingUrls;
    QSet<QString> downloadedUrls;
    bool isDownloading(const QString& url) const { return downloadingUrls.contains(url); }
    bool isDownloaded(const QString& url) const { return downloadedUrls.contains(url); }
    bool operator==(const ArtifactDownloadState&) const = default;
};

// "PDF Document", "CSV Spreadsheet", "PNG Image", "XYZ File", ... with " • 1-hour link" for a
// pre-signed address.
QString artifactSubtitle(const AgentArtifact& artifact);

class ArtifactDownloadCubit final : public Cubit<ArtifactDownloadState>,
                                    public std::enable_shared_from_this<ArtifactDownloadCubit> {
  public:
    // The file's bytes (empty for an address that is not http or https); throws with "HTTP n"
    // for an answer outside 200..299 or without a body.
    using Fetch = std::function<QCoro::Task<QByteArray>(QString url)>;
    // The saved path, or none when the user cancelled the dialog.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes, QString extension,
                                                                   QString baseName)>;
    // Without functions: a plain GET through the core download client, and the core file
    // download service's save dialog.
    explicit ArtifactDownloadCubit(Fetch fetch = {}, Save save = {});

    // Reports success and failure with snack bars on `context` while it still exists.
    QCoro::Task<void> downloadArtifact(QPointer<QWidget> context, AgentArtifact artifact);

    // The hooks every new list takes (tests hand in their own).
    static Fetch& defaultFetch();
    static Save& defaultSave();

  private:
    Fetch _fetch;
    Save _save;
};

class AgentArtifactsListWidget : public QWidget {
    Q_OBJECT
  public:
    explicit AgentArtifactsListWidget(const QList<AgentArtifact>& artifacts, QWidget* parent = nullptr);
    ~AgentArtifactsListWidget() override;
    // New artifacts of the same reply; the download marks stay.
    void setArtifacts(const QList<AgentArtifact>& artifacts);
    const QList<AgentArtifact>& artifacts() const { return _artifacts; }
    ArtifactDownloadCubit& cubit() { return *_cubit; }
    QString headerText() const;

  protected:
    bool event(QEvent* event) override;

  private:
    void rebuild();
    void refreshPills();
    QList<AgentArtifact> _artifacts;
    std::shared_ptr<ArtifactDownloadCubit> _cubit;
    StreamSubscription _sub;
    QList<QWidget*> _rows;
    QList<ArtifactDownloadPill*> _pills;
};

// The pill of one row: "Download", a spinner while fetching, "Saved" once saved.
class ArtifactDownloadPill : public QWidget {
    Q_OBJECT
  public:
    ArtifactDownloadPill(AgentArtifact artifact, QColor accent, std::function<void()> onTap,
                         QWidget* parent = nullptr);
    void setFlags(bool downloading, bool downloaded);
    QString caption() const;
    bool isDownloading() const { return _downloading; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    AgentArtifact _artifact;
    QColor _accent;
    QColor _shown;
    std::function<void()> _onTap;
    bool _downloading = false;
    bool _downloaded = false;
    QWidget* _spinner;
    QVariantAnimation* _colour;
};

}  // namespace tovik::rovivod_ai::chat
