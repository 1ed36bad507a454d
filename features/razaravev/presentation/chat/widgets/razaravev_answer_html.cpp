#include "features/razaravev/presentation/chat/widgets/razaravev_answer_html.h"

#include "core/services/external_url.h"
#include "core/theme/theme_scope.h"
#include "features/answer/public/answer_html_view.h"
#include "features/answer/public/home_log.h"
#include "features/razaravev/presentation/widgets/razaravev_theme.h"
#include "platform/html/html_limits.h"
#include "platform/text/trim.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovik::razaravev {
namespace {

bool isWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool saysFullSize(const QString& text) {
    return text.toLower().contains(QLatin1String("full size"));
}

// The black full-screen viewer of one image, with a back button.
void showFullSizeImage(QWidget* context, const QUrl& url) {
    QWidget* host = context ? context->window() : nullptr;
    auto* page = new QDialog(host);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setModal(true);
    page->setStyleSheet(QStringLiteral("QDialog { background: black; }"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton(page);
    back->setText(QStringLiteral("‹"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-size: 20px; border: none; padding: 8px; }"));
    QObject::connect(back, &QToolButton::clicked, page, &QDialog::close);
    v->addWidget(back, 0, Qt::AlignLeft);
    ui::TovikNetworkImage::Options o;
    o.src = url.toString();
    o.fit = ui::BoxFit::contain;
    auto* image = new ui::TovikNetworkImage(o, page);
    v->addWidget(image, 1);
    if (host) page->setGeometry(host->geometry());
    page->showFullScreen();
}

ui::AppTextStyle styleOf(const QWidget* w, ui::AppTextStyle ui::AppTextStyles::*which) {
    return ui::AppTheme::textStylesOrCompact(w).*which;
}

}  // namespace

std::function<void(QWidget*, const QUrl&)>& razaravevFullSizeOpener() {
    static std::function<void(QWidget*, const QUrl&)> opener = showFullSizeImage;
    return opener;
}

bool razaravevIsImageUrl(const QUrl& url) {
    const QString path = url.path().toLower();
    for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"})
        if (path.endsWith(QLatin1String(ext))) return true;
    return false;
}

void openRAzaravevAnswerLink(QWidget* context, const QString& text, const QString& address) {
    const QString trimmed = text::trim(address);
    if (trimmed.isEmpty()) return;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    if (saysFullSize(text) || razaravevIsImageUrl(url)) {
        // The viewer loads what it shows: web images only.
        if (isWeb(url)) razaravevFullSizeOpener()(context, url);
        return;
    }
    if (!core::openExternalUrl(url))
        answer::homeLog(QStringLiteral("Could not open answer link: a \"%1\" link").arg(url.scheme()));
}

QList<RAzaravevTableRow> razaravevTableRows(const html::HtmlDocument& doc, html::NodeId table) {
    QList<html::NodeId> rows = doc.querySelectorAll(table, u"thead tr");
    rows += doc.querySelectorAll(table, u"tbody tr");
    if (rows.isEmpty()) rows = doc.querySelectorAll(table, u"tr");
    QList<RAzaravevTableRow> out;
    const html::Selector cells(u"th, td"), th(u"th"), td(u"td");
    for (html::NodeId r : rows) {
        RAzaravevTableRow row;
        const html::NodeId parent = doc.parent(r);
        row.isHeader =
            (doc.isElement(parent) && doc.name(parent) == QLatin1String("thead")) ||
            (doc.querySelector(r, th) != html::kNoNode && doc.querySelector(r, td) == html::kNoNode);
        for (html::NodeId c : doc.querySelectorAll(r, cells))
            row.cells.append(text::trim(doc.textContent(c)));
        if (!row.cells.isEmpty()) out.append(std::move(row));
    }
    return out;
}

// ---- table --------------------------------------------------------------------------------------

namespace {

class TableGrid final : public QWidget {
  public:
    TableGrid(const QList<RAzaravevTableRow>* rows, int columns, QWidget* parent)
        : QWidget(parent), _rows(rows), _columns(columns) {
        setFixedSize(columns * RAzaravevHtmlTable::kColumnWidth + 1, gridHeight());
    }
    int rowHeight(const RAzaravevTableRow& row) const {
        const ui::AppTextStyle t = styleOf(this, &ui::AppTextStyles::text14);
        int lines = 1;
        for (const QString& cell : row.cells) {
            QTextLayout layout(cell, t.font());
            layout.beginLayout();
            int n = 0;
            while (layout.createLine().isValid()) {
                layout.lineAt(n).setLineWidth(RAzaravevHtmlTable::kColumnWidth - 16);
                ++n;
            }
            layout.endLayout();
            lines = std::max(lines, n);
        }
        return int(std::ceil(lines * t.size() * 1.35)) + 16;
    }
    int gridHeight() const {
        int h = 1;
        for (const auto& r : *_rows) h += rowHeight(r);
        return h;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& scheme = core::ThemeScope::of(this).scheme;
        const ui::AppTextStyle t = styleOf(this, &ui::AppTextStyles::text14);
        const QColor header = razaravevFillOver(scheme.surface, Qt::white);
        int y = 0;
        for (const RAzaravevTableRow& row : *_rows) {
            const int h = rowHeight(row);
            QFont f = t.font();
            f.setWeight(row.isHeader ? QFont::DemiBold : QFont::Normal);
            p.setFont(f);
            for (int c = 0; c < _columns; ++c) {
                const QRect cell(c * RAzaravevHtmlTable::kColumnWidth, y, RAzaravevHtmlTable::kColumnWidth,
                                 h);
                p.fillRect(cell, row.isHeader ? header : scheme.surfaceContainerLow);
                p.setPen(scheme.outlineVariant);
                p.drawRect(cell);
                if (c < row.cells.size()) {
                    p.setPen(scheme.onSurface);
                    p.drawText(cell.adjusted(8, 8, -8, -8), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                               row.cells[c]);
                }
            }
            y += h;
        }
    }

  private:
    const QList<RAzaravevTableRow>* _rows;
    int _columns;
};

}  // namespace

RAzaravevHtmlTable::RAzaravevHtmlTable(QList<RAzaravevTableRow> rows, QWidget* parent)
    : QScrollArea(parent), _rows(std::move(rows)) {
    for (const auto& r : _rows) _columns = std::max(_columns, int(r.cells.size()));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    auto* grid = new TableGrid(&_rows, _columns, this);
    setWidget(grid);
    setFixedHeight(grid->height() + horizontalScrollBar()->sizeHint().height() + 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool RAzaravevHtmlTable::scrollsSideways() const {
    return horizontalScrollBar()->maximum() > 0;
}

QSize RAzaravevHtmlTable::sizeHint() const {
    return {std::min(gridWidth(), 600), height()};
}

// ---- image --------------------------------------------------------------------------------------

RAzaravevAnswerImage::RAzaravevAnswerImage(QString src, QWidget* parent)
    : QWidget(parent), _src(std::move(src)) {
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    if (_src.isEmpty()) return;  // nothing, not even a gap
    ui::TovikNetworkImage::Options o;
    o.src = _src;
    o.fit = ui::BoxFit::cover;
    o.radius = 8;
    o.errorIcon = ui::MaterialIcons::brokenImageOutlined;
    _image = new ui::TovikNetworkImage(o, this);
}

QRect RAzaravevAnswerImage::imageBox(int width) const {
    if (_src.isEmpty()) return {};
    const int w = std::max(0, width);
    const int h = std::min(kMaxHeight, int(w * 0.6));
    return QRect(0, 0, w, h);
}

int RAzaravevAnswerImage::heightForWidth(int width) const {
    return _src.isEmpty() ? 0 : imageBox(width).height() + 8;
}

QSize RAzaravevAnswerImage::sizeHint() const {
    return _src.isEmpty() ? QSize(0, 0) : QSize(280, heightForWidth(280));
}

void RAzaravevAnswerImage::resizeEvent(QResizeEvent*) {
    if (_image) _image->setGeometry(imageBox(width()));
}

// ---- full-size link -----------------------------------------------------------------------------

RAzaravevFullSizeLink::RAzaravevFullSizeLink(QString label, QString href, QWidget* parent)
    : QWidget(parent), _label(std::move(label)), _href(std::move(href)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RAzaravevFullSizeLink::activate() {
    openRAzaravevAnswerLink(this, _label, _href);
}

QSize RAzaravevFullSizeLink::sizeHint() const {
    return {200, int(std::ceil(styleOf(this, &ui::AppTextStyles::text16).lineHeight())) + 8};
}

void RAzaravevFullSizeLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = styleOf(this, &ui::AppTextStyles::text16).font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(core::ThemeScope::of(this).scheme.primary);
    p.drawText(QRect(0, 0, width(), height() - 8), Qt::AlignCenter, _label);
}

void RAzaravevFullSizeLink::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) activate();
}

// ---- the answer ---------------------------------------------------------------------------------

RAzaravevAnswerHtml::RAzaravevAnswerHtml(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

int RAzaravevAnswerHtml::answerWidth() const {
    return width() > 0 && width() < QWIDGETSIZE_MAX ? width() : 280;
}

void RAzaravevAnswerHtml::addText(const QString& html) {
    if (text::trim(html).isEmpty()) return;
    answer::AnswerHtmlOptions o;
    o.flavor = answer::AnswerHtmlOptions::Flavor::research;
    o.onLink = [this](const answer::AnswerLinkActivation& link) {
        openRAzaravevAnswerLink(this, link.text, link.href);
    };
    auto* view = new answer::AnswerHtmlView(html, o, this);
    _layout->addWidget(view);
    _pieces.append(view);
}

void RAzaravevAnswerHtml::setHtml(const QString& html) {
    if (html == _html) return;
    _html = html;
    for (QWidget* w : _pieces) w->deleteLater();
    _pieces.clear();
    while (QLayoutItem* item = _layout->takeAt(0)) delete item;
    // Bounded first: markup past the depth and size caps reaches the parser as text.
    const html::HtmlDocument doc = html::HtmlDocument::parseFragment(html::boundedHtml(html));
    QString text;
    const auto flush = [&] {
        addText(text);
        text.clear();
    };
    const auto add = [&](QWidget* w) {
        flush();
        _layout->addWidget(w);
        _pieces.append(w);
    };
    for (html::NodeId n : doc.children(doc.root())) {
        if (!doc.isElement(n)) {
            text += doc.outerHtml(n);
            continue;
        }
        const bool noText = text::trim(doc.textContent(n)).isEmpty();
        const QList<html::NodeId> images =
            doc.name(n) == QLatin1String("img") ? QList<html::NodeId>{n} : doc.querySelectorAll(n, u"img");
        const html::NodeId link = doc.name(n) == QLatin1String("a") ? n : doc.querySelector(n, u"a");
        if (doc.name(n) == QLatin1String("table")) {
            QList<RAzaravevTableRow> rows = razaravevTableRows(doc, n);
            if (!rows.isEmpty()) add(new RAzaravevHtmlTable(std::move(rows), this));
        } else if (!images.isEmpty() && noText) {
            for (html::NodeId img : images)
                add(new RAzaravevAnswerImage(doc.attr(img, QStringLiteral("src")), this));
        } else if (link != html::kNoNode && saysFullSize(doc.textContent(link)) &&
                   text::trim(doc.textContent(link)) == text::trim(doc.textContent(n))) {
            add(new RAzaravevFullSizeLink(text::trim(doc.textContent(link)),
                                          doc.attr(link, QStringLiteral("href")), this));
        } else {
            text += doc.outerHtml(n);
        }
    }
    flush();
}

}  // namespace tovik::razaravev
