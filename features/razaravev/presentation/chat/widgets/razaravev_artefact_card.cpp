/*
 * Builds the widget for a single artefact of a run and carries out its download. The constructor
 * settles once whether the artefact becomes a file row or an information card, and that choice
 * also gates download(), which does nothing on a card. A download either opens an address directly
 * or runs a coroutine that asks the thread cubit for the file, then opens its link or saves its
 * bytes. The coroutine may outlive the widget, so it works on its own copies and reaches the
 * widget only through a guarded pointer.
 */
#include "features/razaravev/presentation/chat/widgets/razaravev_artefact_card.h"

#include "core/services/desktop_share.h"
#include "core/services/external_url.h"
#include "core/services/platform_share.h"
#include "core/theme/theme_data.h"
#include "features/answer/public/home_log.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_cubit.h"
#include "features/razaravev/presentation/chat/widgets/razaravev_graph_cards.h"
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"
#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/async/error_text.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tovik::razaravev {

// The kind's number is the index into the table, so the rows must stay in the order of the enum's
// values. A number outside the table falls back to row 8, the File look, so File has to keep that
// index.
const RAzaravevArtefactKindLook& RAzaravevArtefactKindLook::of(RAzaravevArtefactKind kind) {
    static const RAzaravevArtefactKindLook looks[] = {
        {"Note", ui::MaterialIcons::notes},       {"Code", ui::MaterialIcons::code},
        {"Table", ui::MaterialIcons::table},      {"Presentation", ui::MaterialIcons::slideshow},
        {"Spreadsheet", ui::MaterialIcons::grid}, {"Document", ui::MaterialIcons::description},
        {"Image", ui::MaterialIcons::image},      {"Graph", ui::MaterialIcons::chart},
        {"File", ui::MaterialIcons::file},
    };
    const int i = int(kind);
    return looks[i >= 0 && i < int(std::size(looks)) ? i : 8];
}

// Presentation becomes PRE and Note becomes NOT; a label of three letters or fewer would be used
// whole.
QString RAzaravevArtefactKindLook::badge(RAzaravevArtefactKind kind) {
    const QString label = of(kind).label;
    return (label.size() <= 3 ? label : label.left(3)).toUpper();
}

// Hands out a reference to one function-local std::function, so assigning to the result replaces
// the dialog maker for later downloads across the process.
std::function<std::shared_ptr<core::SaveFileDialog>()>& razaravevSaveDialogFactory() {
    static std::function<std::shared_ptr<core::SaveFileDialog>()> f = [] {
        return std::make_shared<core::DesktopSaveFileDialog>();
    };
    return f;
}

namespace {

// The separator appears only with a size: a Table whose size label is empty reads just "table" in
// a file row and "Table" on a card.
QString metaLine(const RAzaravevArtefact& a, bool lower) {
    QString label = RAzaravevArtefactKindLook::of(a.kind).label;
    if (lower) label = label.toLower();
    const QString size = a.sizeLabel();
    return size.isEmpty() ? label : label + QStringLiteral(" · ") + size;
}

// Colours and text style are looked up in each paint instead of being stored, so a repaint after a
// theme switch picks up the new ones.
class BadgeTile : public QWidget {
  public:
    BadgeTile(QString text, QWidget* parent) : QWidget(parent), _text(std::move(text)) {
        setFixedSize(44, 44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& c = ui::schemeOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(c.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        ui::AppTextStyle st = ui::withWeight(ui::AppTheme::textStylesOrCompact(this).text12, 600);
        st.letterSpacing = 0.4;
        p.setFont(st.font());
        p.setPen(c.onSurfaceVariant);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

  private:
    QString _text;
};

class IconMark : public QWidget {
  public:
    IconMark(char32_t glyph, double size, QWidget* parent) : QWidget(parent), _glyph(glyph), _size(size) {
        setFixedSize(int(size), int(size));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::TovikIcon::material(_glyph).paint(p, QRectF(rect()), _size, ui::schemeOf(this).onSurface);
    }

  private:
    char32_t _glyph;
    double _size;
};

}  // namespace

RAzaravevArtefactCard::RAzaravevArtefactCard(RAzaravevArtefact artefact,
                                             std::shared_ptr<RAzaravevThreadCubit> thread, QWidget* parent)
    : QWidget(parent), _artefact(std::move(artefact)), _thread(std::move(thread)) {
    // A chart wins over a download: an artefact that has both is shown as a card, since the file
    // row has no place for a chart.
    _fileRow = _artefact.canDownload() && !_artefact.graph;
    setObjectName(_fileRow ? QStringLiteral("razaravev-file-row")
                           : QStringLiteral("razaravev-artefact-card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const auto& s = ui::AppTheme::textStylesOrCompact(this);
    const auto& c = ui::schemeOf(this);
    if (_fileRow) {
        auto* box = razaravevChipPanel(core::tokens::radius::xl, this);
        box->setCursor(Qt::PointingHandCursor);
        box->setOnTap([this] { download(); });
        auto* row = ui::hbox(box, 12, QMargins(10, 10, 6, 10));
        row->addWidget(new BadgeTile(RAzaravevArtefactKindLook::badge(_artefact.kind), box));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title =
            ui::styledLabel(_artefact.title, ui::withWeight(s.text14, 500), c.onSurface, box, false);
        title->setObjectName(QStringLiteral("razaravev-file-title"));
        texts->addWidget(title);
        auto* sub = ui::styledLabel(metaLine(_artefact, true), ui::withWeight(s.text12, 300),
                                    c.onSurfaceVariant, box, false);
        sub->setObjectName(QStringLiteral("razaravev-file-subtitle"));
        texts->addWidget(sub);
        // The stretch of 1 gives the texts the spare width and keeps the download button at the
        // right edge.
        row->addLayout(texts, 1);
        auto* button = rzIconButton(ui::TovikIcon::material(ui::MaterialIcons::download), 20,
                                    QStringLiteral("Download"), box);
        button->setObjectName(QStringLiteral("razaravev-file-download"));
        connect(button, &QAbstractButton::clicked, this, [this] { download(); });
        row->addWidget(button);
        outer->addWidget(box);
        return;
    }
    // The colours go in as functions of the widget rather than as fixed values, so they can be
    // asked for again under another theme.
    auto* card =
        new ui::TovikPanel({.fillOf = [](const QWidget* w) { return ui::schemeOf(w).surfaceContainerLow; },
                            .borderOf = [](const QWidget* w) { return ui::schemeOf(w).outlineVariant; },
                            .radius = core::tokens::radius::xl},
                           this);
    auto* col = ui::vbox(card, 12, QMargins(14, 14, 14, 14));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new IconMark(RAzaravevArtefactKindLook::of(_artefact.kind).icon, 22, card), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(ui::styledLabel(_artefact.title, s.text16, c.onSurface, card));
    auto* meta = ui::styledLabel(metaLine(_artefact, false), s.text14, c.onSurfaceVariant, card);
    meta->setObjectName(QStringLiteral("razaravev-artefact-meta"));
    texts->addWidget(meta);
    if (!_artefact.preview.isEmpty()) {
        // A copy of the style, since s refers to the theme's own one: the looser line height is
        // meant for the preview alone.
        ui::AppTextStyle preview = s.text14;
        preview.height = 1.45;
        texts->addWidget(ui::styledLabel(_artefact.preview, preview, c.onSurface, card));
    }
    row->addLayout(texts, 1);
    col->addLayout(row);
    if (_artefact.graph) col->addWidget(makeGraphCard(*_artefact.graph, card));
    outer->addWidget(card);
}

// An artefact with an id is fetched through the cubit even if it also has a downloadUrl; the
// address is used only when the id is empty. The task is not awaited: a QCoro coroutine starts at
// the call and runs on after its Task object is gone, and it handles download errors itself.
void RAzaravevArtefactCard::download() {
    if (!_fileRow) return;
    if (_artefact.id.isEmpty()) {
        open(_artefact.downloadUrl);
        return;
    }
    (void)downloadFile();
}

// Static and free of card state, so downloadFile() can call it after the card is gone. An empty or
// malformed address fails the strict parse and returns without a log line.
void RAzaravevArtefactCard::open(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return;
    // The order matters: the browser is asked only after both checks pass. A mailto link is
    // refused here whatever the general check says. Refusal and a failed opening share one log
    // line, which names the scheme and leaves out the address.
    if (!core::isExternalUrlAllowed(url) || url.scheme() == QLatin1String("mailto") ||
        !core::openExternalUrl(url))
        answer::homeLog(QStringLiteral("Could not open artefact download: ") + url.scheme() +
                        QStringLiteral(" link"));
}

QCoro::Task<void> RAzaravevArtefactCard::downloadFile() {
    // Everything needed after the first co_await is copied into the coroutine's frame, because the
    // card may be deleted while the file is on its way. The shared pointer also keeps the cubit
    // alive until then.
    QPointer<RAzaravevArtefactCard> self(this);
    const std::shared_ptr<RAzaravevThreadCubit> thread = _thread;
    const RAzaravevArtefact artefact = _artefact;
    try {
        RAzaravevArtefactFile file = co_await thread->downloadArtefact(artefact.id);
        // A link takes precedence over bytes when the file carries both. With neither, or with
        // empty bytes, the download ends without a message.
        if (file.url && !file.url->isEmpty()) {
            open(*file.url);
            co_return;
        }
        if (!file.bytes || file.bytes->isEmpty()) co_return;
        const RAzaravevSaveAsName name = razaravevSaveAsName(artefact.title);
        // The first call fetches the factory and the second runs it, so each download uses the
        // maker installed at that moment. The local shared pointer keeps the dialog alive while
        // the save is awaited.
        std::shared_ptr<core::SaveFileDialog> dialog = razaravevSaveDialogFactory()();
        QString title = QStringLiteral("Save file");
        QString suggested = name.fileName();
        QString suffix = name.extension;
        QByteArray bytes = *file.bytes;
        auto saving =
            dialog->save(std::move(title), std::move(suggested), std::move(suffix), std::move(bytes));
        (void)co_await std::move(saving);
    } catch (...) {
        // The log gets the whole error; the person the run's own words, else the plain one.
        const std::exception_ptr error = std::current_exception();
        answer::homeLog(QStringLiteral("RAzaravev artefact download failed: ") + describeError(error));
        answer::homeLog(QStringLiteral("(no stack trace)"));
        QString shown = QStringLiteral("Could not download this file.");
        // Rethrowing is how the stored exception's type is found out. Only a run failure with a
        // non-blank message replaces the general text; a message of spaces, or another exception
        // type, leaves it as it is.
        try {
            std::rethrow_exception(error);
        } catch (const RAzaravevRunFailure& f) {
            if (!f.message().trimmed().isEmpty()) shown = f.message();
        } catch (...) {
        }
        // Null once the card has been deleted; the error is then logged but not shown.
        if (self) ui::showErrorSnackBar(self, shown);
    }
}

}  // namespace tovik::razaravev
