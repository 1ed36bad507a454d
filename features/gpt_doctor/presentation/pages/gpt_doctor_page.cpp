#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_doctor/presentation/doctor_format.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_chip_tabs.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/forms/tovik_thumb_track.h"
#include "ui_kit/components/layout/tovik_state_page.h"
#include "ui_kit/components/picker/tovik_dotted_border.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>

namespace tovik::gpt_doctor {
namespace {

using T = DoctorAnalysisType;

// Motion runs only on screen and while the desktop has animations on; otherwise a change shows at once.
bool animates(const QWidget* w) {
    return w->isVisible() && !core::PlatformAppearance::instance().animationsDisabled();
}

namespace glyph {
inline constexpr char32_t add = 0xe43e;  // add photo
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t bloodtype = 0xefe4;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t del = 0xe872;
inline constexpr char32_t description = 0xe873;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t error = 0xe000;
inline constexpr char32_t folder = 0xe2c8;
inline constexpr char32_t health = 0xe1d5;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t image = 0xe3f4;
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t lightbulb = 0xe0f0;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t scanner = 0xe5fa;
inline constexpr char32_t schedule = 0xe8b5;
inline constexpr char32_t upload = 0xe9fc;
}  // namespace glyph

const QStringList kSamplePrompts = {
    QStringLiteral("What does a high glucose level indicate?"),
    QStringLiteral("Can you explain my cholesterol results?"),
    QStringLiteral("How can I improve my vitamin D levels?"),
    QStringLiteral("What are common symptoms of iron deficiency anemia?"),
};

const core::ColorScheme& scheme(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}

QColor categoryColor(T t) {
    switch (t) {
        case T::bloodReport: return QColor(0xE1, 0x1D, 0x48);
        case T::xrayReport: return QColor(0x63, 0x66, 0xF1);
        default: return QColor(0x10, 0xB9, 0x81);
    }
}

// The kinds' pictures are drawn with the platform's symbols.
char32_t kindGlyph(T t) {
    switch (t) {
        case T::bloodReport: return glyph::bloodtype;
        case T::xrayReport: return glyph::scanner;
        default: return glyph::health;
    }
}

ui::TovikText* label(const QString& text, double size, int weight, const QColor& color, int maxLines = 0,
                     Qt::Alignment alignment = Qt::AlignLeft) {
    ui::TovikText::Options o;
    o.maxLines = maxLines;
    o.alignment = alignment;
    return new ui::TovikText(text, ui::AppTypography::textStyle(weight, size, 1.35, 0).withColor(color), o);
}

using ui::RoundPanel;
using Tap = ui::TapFilter;

QWidget* iconTile(char32_t g, int size, int glyphSize, QColor ink, QColor fill) {
    auto* tile = new RoundPanel(fill, QColor(Qt::transparent), size / 3.5);
    tile->setFixedSize(size, size);
    auto* v = new ui::GlyphView(g, glyphSize, ink, tile);
    v->setGeometry((size - glyphSize) / 2, (size - glyphSize) / 2, glyphSize, glyphSize);
    return tile;
}

QWidget* header(QWidget* ctx, char32_t g, const QString& title, const QString& line, QWidget* trailing = nullptr) {
    const auto& cs = scheme(ctx);
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 12);
    r->addWidget(iconTile(g, 40, 22, cs.primary, paint::withAlpha(cs.primary, 0.12)), 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* t = ui::vbox(texts, 2);
    t->addWidget(label(title, 16, 600, cs.onSurface, 2));
    t->addWidget(label(line, 13, 400, cs.onSurfaceVariant, 3));
    r->addWidget(texts, 1);
    if (trailing) r->addWidget(trailing, 0, Qt::AlignTop);
    return row;
}

QWidget* card(QWidget* body, const QString& name) {
    ui::TovikCard::Options o;
    o.margin = QMargins();
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(name);
    return c;
}

// The start button: its label, or while busy the busy label beside a spinner, disabled.
QWidget* startButton(const QString& idle, const QString& busyLabel, char32_t g, bool busy, std::function<void()> onTap,
                     const QString& name) {
    auto* host = new QWidget;
    auto* r = ui::hbox(host, 8);
    ui::TovikAppButton::Options o;
    o.size = ui::TovikAppButtonSize::medium;
    if (!busy) o.prefix = ui::TovikIcon::material(g);
    auto* b = ui::TovikAppButton::elevated(busy ? busyLabel : idle, std::move(onTap), o);
    b->setObjectName(name);
    b->setEnabled(!busy);
    if (busy) r->addWidget(new ui::TovikSpinner(9));
    r->addWidget(b, 1);
    return host;
}

// The kinds as chips in index order.
class TabSelector : public ui::TovikChipTabs {
  public:
    explicit TabSelector(std::shared_ptr<GptDoctorCubit> cubit)
        : ui::TovikChipTabs(tabs(), [c = std::move(cubit)](int i) { c->selectTab(kDoctorTypes[i]); }) {
        setObjectName(QStringLiteral("doctor-tabs"));
    }
    void apply(const GptDoctorState& s) {
        select(int(std::find(std::begin(kDoctorTypes), std::end(kDoctorTypes), s.selectedTab) - std::begin(kDoctorTypes)));
    }

  private:
    static QList<Tab> tabs() {
        QList<Tab> out;
        for (T t : kDoctorTypes)
            out.append({label(t), ui::TovikIcon::material(kindGlyph(t)).withSize(18), QStringLiteral("doctor-tab-") + apiValue(t)});
        return out;
    }
};

// The question card. Its field writes the state on every change and takes the state's text only
// when the two differ, so typing never moves the cursor.
class PromptSection : public QWidget {
  public:
    explicit PromptSection(std::shared_ptr<GptDoctorCubit> cubit) : _cubit(std::move(cubit)) {
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 14);
        l->addWidget(header(this, glyph::health, QStringLiteral("Symptom & Health Consultation"),
                            QStringLiteral("Describe medical history, symptoms, or concerns.")));
        ui::TovikInputField::Options f;
        f.text = _cubit->state().promptText;
        f.hintText = QStringLiteral("e.g. I have had a mild persistent headache for 3 days and fatigue. What should I check?");
        f.keyboardType = ui::KeyboardType::multiline;
        f.minLines = 4;
        f.maxLines = 5;
        f.onChanged = [c = _cubit](const QString& t) { c->updatePrompt(t); };
        _field = new ui::TovikInputField(f);
        _field->setObjectName(QStringLiteral("doctor-prompt"));
        l->addWidget(_field);
        l->addWidget(label(QStringLiteral("Suggested Topics"), 13, 600, scheme(this).onSurfaceVariant, 1));
        auto* chips = new QWidget;
        auto* flow = new ui::FlowLayout(chips, 4, 4);
        for (const QString& p : kSamplePrompts) {
            ui::TovikFilterChip::Options o;
            o.leading = ui::TovikIcon::material(glyph::lightbulb).withSize(14);
            o.padding = QMargins(10, 6, 10, 6);
            o.onTap = [this, p] {
                _field->setText(p);
                _cubit->updatePrompt(p);
            };
            auto* chip = new ui::TovikFilterChip(p, o);
            chip->setObjectName(QStringLiteral("doctor-sample"));
            flow->addWidget(chip);
        }
        l->addWidget(chips);
        _button = new QWidget;
        _buttonLayout = ui::vbox(_button);
        l->addWidget(_button);
        ui::vbox(this)->addWidget(card(body, QStringLiteral("doctor-prompt-card")));
    }
    void apply(const GptDoctorState& s) {
        if (_field->text() != s.promptText) _field->setText(s.promptText);
        if (_busy == s.isBusy() && _buttonLayout->count()) return;
        _busy = s.isBusy();
        ui::clearLayout(_buttonLayout);
        _buttonLayout->addWidget(startButton(QStringLiteral("Start Health Analysis"),
                                             QStringLiteral("Analyzing Health Concerns..."), glyph::health, _busy,
                                             [c = _cubit] { c->submitHealthAnalysis(); }, QStringLiteral("doctor-start")));
    }

  private:
    std::shared_ptr<GptDoctorCubit> _cubit;
    ui::TovikInputField* _field;
    QWidget* _button;
    QVBoxLayout* _buttonLayout;
    bool _busy = false;
};

// Takes local files dropped on it; only the first goes on.
class DropZone : public QWidget {
  public:
    explicit DropZone(std::function<void(const QString&)> onDrop) : _onDrop(std::move(onDrop)) {
        setAcceptDrops(true);
        setObjectName(QStringLiteral("doctor-drop-zone"));
    }
    static std::optional<QString> firstLocalFile(const QMimeData* data) {
        if (!data || !data->hasUrls() || data->urls().isEmpty()) return std::nullopt;
        const QUrl first = data->urls().constFirst();
        if (!first.isLocalFile()) return std::nullopt;
        return first.toLocalFile();
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (firstLocalFile(e->mimeData())) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        if (const auto path = firstLocalFile(e->mimeData())) {
            e->acceptProposedAction();
            _onDrop(*path);
        }
    }

  private:
    std::function<void(const QString&)> _onDrop;
};

// The upload card of a blood report or an X-ray image.
class UploadSection : public QWidget {
  public:
    UploadSection(std::shared_ptr<GptDoctorCubit> cubit, T kind) : _cubit(std::move(cubit)), _kind(kind) {
        _layout = ui::vbox(this);
    }
    void apply(const GptDoctorState& s) {
        const bool blood = _kind == T::bloodReport;
        const Key now{blood ? s.selectedBloodFile : s.selectedXrayFile, blood ? s.bloodFileError : s.xrayFileError,
                      s.isBusy()};
        if (_shown && *_shown == now) return;
        _shown = now;
        ui::clearLayout(_layout);
        const auto& cs = scheme(this);
        auto* body = new QWidget;
        auto* l = ui::vbox(body, 14);
        l->addWidget(header(this, kindGlyph(_kind), label(_kind), description(_kind)));
        auto c = _cubit;
        if (!now.file) {
            auto* zone = new DropZone([c, blood](const QString& path) {
                blood ? c->handleDroppedBloodFile(path) : c->handleDroppedXrayFile(path);
            });
            auto* zl = ui::vbox(zone, 8, QMargins(16, 24, 16, 24));
            auto* circle = iconTile(blood ? glyph::upload : glyph::add, 60, 28, cs.primary, paint::withAlpha(cs.primary, 0.12));
            zl->addWidget(circle, 0, Qt::AlignHCenter);
            auto centred = [&](ui::TovikText* t) { zl->addWidget(t); };
            centred(label(blood ? QStringLiteral("Upload Blood Test Report") : QStringLiteral("Upload X-Ray / Radiograph Scan"),
                          15, 600, cs.onSurface, 2, Qt::AlignHCenter));
            centred(label(QStringLiteral("Drag and drop file here, or browse from device"), 13, 400, cs.onSurfaceVariant, 2, Qt::AlignHCenter));
            ui::TovikAppButton::Options o;
            o.size = ui::TovikAppButtonSize::medium;
            o.expand = false;
            o.prefix = ui::TovikIcon::material(glyph::folder);
            auto* browse = ui::TovikAppButton::outlined(QStringLiteral("Browse Document"), [c, blood] {
                blood ? c->pickBloodFile() : c->pickXrayFile();
            }, o);
            browse->setObjectName(QStringLiteral("doctor-browse"));
            zl->addWidget(browse, 0, Qt::AlignHCenter);
            centred(label(QStringLiteral("Supported: ") + (blood ? QStringLiteral("PDF") : QStringLiteral("JPEG, JPG, PNG")) +
                              QStringLiteral(" (Max: ") + (blood ? QStringLiteral("4 MB") : QStringLiteral("10 MB")) +
                              QLatin1Char(')'),
                          12, 400, cs.onSurfaceVariant, 1, Qt::AlignHCenter));
            ui::TovikDottedBorder::Options d;
            d.color = paint::withAlpha(cs.outline, 0.6);
            d.radius = 18;
            l->addWidget(new ui::TovikDottedBorder(zone, d));
        } else {
            auto* tile = new RoundPanel(paint::withAlpha(cs.primary, 0.06), paint::withAlpha(cs.primary, 0.25), 14);
            tile->setObjectName(QStringLiteral("doctor-chosen-file"));
            auto* tl = ui::hbox(tile, 12, QMargins(12, 10, 8, 10));
            tl->addWidget(new ui::GlyphView(blood ? glyph::description : glyph::image, 52, cs.primary));
            auto* texts = new QWidget;
            auto* tv = ui::vbox(texts, 2);
            const QString name = now.file->section(u'/', -1);
            tv->addWidget(label(name, 14, 600, cs.onSurface, 1));
            tv->addWidget(label(formatFileSize(QFileInfo(*now.file).size()), 12, 400, cs.onSurfaceVariant, 1));
            tl->addWidget(texts, 1);
            auto* remove = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::close).withSize(20), [c, blood] {
                blood ? c->clearBloodFile() : c->clearXrayFile();
            }, QStringLiteral("Remove file"));
            remove->setObjectName(QStringLiteral("doctor-remove-file"));
            tl->addWidget(remove);
            l->addWidget(tile);
        }
        if (now.error && !now.error->isEmpty()) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("doctor-file-error"));
            auto* rl = ui::hbox(row, 6);
            rl->addWidget(new ui::GlyphView(glyph::error, 16, cs.error));
            rl->addWidget(label(*now.error, 13, 500, cs.error, 2), 1);
            l->addWidget(row);
        }
        l->addWidget(startButton(QStringLiteral("Start ") + shortLabel(_kind) + QStringLiteral(" Analysis"),
                                 QStringLiteral("Processing Medical Scan..."), blood ? glyph::bloodtype : glyph::scanner,
                                 now.busy, [c, blood] { blood ? c->submitBloodReport() : c->submitXrayReport(); },
                                 QStringLiteral("doctor-start")));
        _layout->addWidget(card(body, QStringLiteral("doctor-upload-card")));
    }

  private:
    struct Key {
        std::optional<QString> file, error;
        bool busy;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptDoctorCubit> _cubit;
    T _kind;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

// The form of the selected kind, rebuilt when the kind changes.
class FormHost : public QWidget {
  public:
    explicit FormHost(std::shared_ptr<GptDoctorCubit> cubit) : _cubit(std::move(cubit)) { _layout = ui::vbox(this); }
    void apply(const GptDoctorState& s) {
        if (!_form || _kind != s.selectedTab) {
            ui::clearLayout(_layout);
            _kind = s.selectedTab;
            _prompt = nullptr;
            _upload = nullptr;
            if (_kind == T::aiPrompt)
                _form = _prompt = new PromptSection(_cubit);
            else
                _form = _upload = new UploadSection(_cubit, _kind);
            _layout->addWidget(_form);
        }
        if (_prompt) _prompt->apply(s);
        if (_upload) _upload->apply(s);
    }

  private:
    std::shared_ptr<GptDoctorCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<QWidget> _form;
    PromptSection* _prompt = nullptr;
    UploadSection* _upload = nullptr;
    T _kind = T::aiPrompt;
};

// "Copy", then "Copied" for two seconds after the latest tap.
class CopyButton : public RoundPanel {
  public:
    explicit CopyButton(QString text, QWidget* ctx)
        : RoundPanel(QColor(Qt::transparent), paint::withAlpha(scheme(ctx).outline, 0.35), 18), _text(std::move(text)) {
        setObjectName(QStringLiteral("doctor-copy"));
        setFixedHeight(36);
        setCursor(Qt::PointingHandCursor);
        auto* r = ui::hbox(this, 6, QMargins(12, 0, 14, 0));
        _glyph = new ui::GlyphView(glyph::copy, 16, scheme(ctx).onSurfaceVariant);
        r->addWidget(_glyph);
        _label = new QLabel(QStringLiteral("Copy"));
        r->addWidget(_label);
        _timer.setSingleShot(true);
        _timer.setInterval(2000);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { show(false); });
        _fade.setDuration(200);
        QObject::connect(&_fade, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { setFill(v.value<QColor>()); });
        installEventFilter(new Tap(this, [this] {
            QApplication::clipboard()->setText(_text);
            show(true);
            _timer.start();  // a running timer starts again
        }));
    }
    bool copied() const { return _copied; }

  protected:
    // Off screen the pill takes its colour at once.
    void hideEvent(QHideEvent*) override {
        if (_fade.state() != QAbstractAnimation::Running) return;
        _fade.stop();
        setFill(_fade.endValue().value<QColor>());
    }

  private:
    void show(bool copied) {
        _copied = copied;
        const auto& cs = scheme(this);
        _glyph->setLook(copied ? glyph::check : glyph::copy, copied ? cs.primary : cs.onSurfaceVariant);
        _label->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
        _label->setStyleSheet(copied ? QStringLiteral("color: %1").arg(cs.primary.name()) : QString());
        const QColor target = copied ? paint::withAlpha(cs.primary, 0.10) : QColor(Qt::transparent);
        _fade.stop();
        if (!animates(this)) {
            setFill(target);
            return;
        }
        _fade.setStartValue(fill());
        _fade.setEndValue(target);
        _fade.start();
    }
    QString _text;
    QVariantAnimation _fade{this};
    ui::GlyphView* _glyph;
    QLabel* _label;
    QTimer _timer{this};
    bool _copied = false;
};

QString resultTitle(T t) {
    switch (t) {
        case T::bloodReport: return QStringLiteral("Blood Report Analysis");
        case T::xrayReport: return QStringLiteral("X-Ray Report Analysis");
        default: return QStringLiteral("Health Assistant Assessment");
    }
}

QWidget* resultView(const QString& result, const QString& title, T kind, QWidget* ctx) {
    const auto& cs = scheme(ctx);
    const QString text = cleanContent(result);
    auto* body = new QWidget;
    auto* l = ui::vbox(body, 14);
    l->addWidget(header(ctx, kindGlyph(kind), title, QStringLiteral("AI Diagnostic Insights"), new CopyButton(text, ctx)));
    auto* notice = new RoundPanel(paint::withAlpha(cs.primary, 0.08), paint::withAlpha(cs.primary, 0.25), 12);
    auto* nl = ui::hbox(notice, 8, QMargins(12, 10, 12, 10));
    nl->addWidget(new ui::GlyphView(glyph::info, 18, cs.primary), 0, Qt::AlignTop);
    nl->addWidget(label(QStringLiteral("Educational & informational analysis only. Always consult a licensed physician or "
                                       "medical provider for clinical decisions."),
                        12, 500, cs.onSurface),
                  1);
    l->addWidget(notice);
    auto* content = new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.6), paint::withAlpha(cs.outline, 0.2), 12);
    auto* cl = ui::vbox(content, 0, QMargins(14, 12, 14, 12));
    // Plain text: the result is the server's, never markup to render.
    auto* shown = new QLabel(text.isEmpty() ? QStringLiteral("No analysis content available.") : text);
    shown->setObjectName(QStringLiteral("doctor-result-text"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cl->addWidget(shown);
    l->addWidget(content);
    return card(body, QStringLiteral("doctor-result"));
}

QWidget* emptyState(const QString& title, const QString& message, const QString& name,
                    std::optional<QString> action = {}, std::function<void()> onAction = {}) {
    ui::TovikEmptyWidget::Options o;
    o.title = title;
    o.message = message;
    o.actionLabel = std::move(action);
    o.action = std::move(onAction);
    auto* e = new ui::TovikEmptyWidget(o);
    e->setObjectName(name);
    return e;
}

QScrollArea* scroller(QWidget* body) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(body);
    return area;
}

// The result of the selected kind or an empty state, rebuilt when the kind or its text changes.
class ResultHost : public QWidget {
  public:
    ResultHost(QString emptyTitle, QString emptyMessage) : _title(std::move(emptyTitle)), _message(std::move(emptyMessage)) {
        _layout = ui::vbox(this);
    }
    void apply(const GptDoctorState& s) {
        const Key now{s.selectedTab, s.hasActiveResult() ? s.resultOf(s.selectedTab) : std::nullopt};
        if (_shown && *_shown == now) return;
        _shown = now;
        ui::clearLayout(_layout);
        if (now.text)
            _layout->addWidget(resultView(*now.text, resultTitle(now.kind), now.kind, this));
        else
            _layout->addWidget(emptyState(_title, _message, QStringLiteral("doctor-result-empty")));
        _layout->addStretch();
    }

  private:
    struct Key {
        T kind;
        std::optional<QString> text;
        bool operator==(const Key&) const = default;
    };
    QString _title, _message;
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

QWidget* recordCard(const std::shared_ptr<GptDoctorCubit>& cubit, const DoctorHistoryItemEntity& item,
                    const GptDoctorState& s, QWidget* ctx, std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                    std::function<void(qint64)> onDownload) {
    const auto& cs = scheme(ctx);
    const QColor colour = categoryColor(item.type);
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* tile = new RoundPanel(paint::withAlpha(colour, 0.12), paint::withAlpha(colour, 0.25), 12);
    tile->setFixedSize(44, 44);
    (new ui::GlyphView(kindGlyph(item.type), 22, colour, tile))->setGeometry(11, 11, 22, 22);
    r->addWidget(tile);
    auto* texts = new QWidget;
    auto* tv = ui::vbox(texts, 4);
    tv->addWidget(label(item.displayTitle(), 14, 600, cs.onSurface, 1));
    auto* meta = new QWidget;
    auto* ml = ui::hbox(meta, 6);
    auto* badge = new RoundPanel(paint::withAlpha(colour, 0.14), QColor(Qt::transparent), 6);
    ui::hbox(badge, 0, QMargins(6, 2, 6, 2))->addWidget(label(shortLabel(item.type), 11, 600, colour, 1));
    ml->addWidget(badge);
    ml->addWidget(new ui::GlyphView(glyph::schedule, 13, cs.onSurfaceVariant));
    ml->addWidget(label(formatRecordDate(item.uploadedAt), 11, 400, cs.onSurfaceVariant, 1), 1);
    tv->addWidget(meta);
    r->addWidget(texts, 1);
    const qint64 id = item.id;
    if (s.downloadingHistoryId == id) {
        r->addWidget(new ui::TovikSpinner(10));
    } else {
        auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::download).withSize(20),
                                               [onDownload, id] { onDownload(id); }, QStringLiteral("Download PDF"));
        b->setObjectName(QStringLiteral("doctor-record-download"));
        r->addWidget(b);
    }
    if (s.deletingHistoryId == id) {
        r->addWidget(new ui::TovikSpinner(10));
    } else {
        QPointer<QWidget> where(ctx);
        auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::del).withSize(20), [cubit, id, where] {
            [](std::shared_ptr<GptDoctorCubit> c, qint64 id, QPointer<QWidget> w) -> QCoro::Task<void> {
                ui::TovikAppDialog::Confirmation o;  // named before the await
                o.isDestructive = true;
                QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
                    w, QStringLiteral("Delete Medical Record"),
                    QStringLiteral("Are you sure you want to permanently delete this diagnostic report from history?"),
                    QStringLiteral("Delete"), o);
                const std::optional<bool> yes = co_await asking;
                if (yes && *yes && !c->isClosed()) c->deleteHistory(id);
            }(cubit, id, where);
        }, QStringLiteral("Delete"));
        b->setObjectName(QStringLiteral("doctor-record-delete"));
        r->addWidget(b);
    }
    ui::TovikCard::Options o;
    o.margin = QMargins();
    o.padding = QMargins(12, 10, 8, 10);
    o.onTap = [onSelect, item] { onSelect(item); };
    auto* c = new ui::TovikCard(body, o);
    c->setObjectName(QStringLiteral("doctor-record"));
    c->setAccessibleName(item.displayTitle());
    return c;
}

// The records: the filter bar, then the cards under pull-to-refresh, placeholders during the first
// load and the empty states.
class HistoryView : public QWidget {
  public:
    HistoryView(std::shared_ptr<GptDoctorCubit> cubit, std::function<void(const DoctorHistoryItemEntity&)> onSelect,
                std::function<void(qint64)> onDownload)
        : _cubit(std::move(cubit)), _onSelect(std::move(onSelect)), _onDownload(std::move(onDownload)) {
        setObjectName(QStringLiteral("doctor-history"));
        auto* l = ui::vbox(this, 10, QMargins(16, 12, 16, 0));
        _bar = new QWidget;
        _barLayout = ui::hbox(_bar, 8);
        l->addWidget(_bar);
        _list = new QWidget;
        _listLayout = ui::vbox(_list, 10);
        auto c = _cubit;
        _refresh = new ui::TovikPullToRefresh(_list, [c]() -> QCoro::Task<void> {
            QCoro::Task<void> loading = c->fetchHistory();
            co_await loading;
        });
        l->addWidget(_refresh, 1);
        _empty = new QWidget;
        _emptyLayout = ui::vbox(_empty);
        l->addWidget(_empty, 1);
    }
    // In the sheet the view keeps a height of its own (three quarters of the window).
    void setSheetHeight(int h) { _sheetHeight = h; }
    bool hasHeightForWidth() const override { return _sheetHeight || QWidget::hasHeightForWidth(); }
    int heightForWidth(int w) const override { return _sheetHeight ? _sheetHeight : QWidget::heightForWidth(w); }
    QSize sizeHint() const override {
        return _sheetHeight ? QSize(QWidget::sizeHint().width(), _sheetHeight) : QWidget::sizeHint();
    }
    void apply(const GptDoctorState& s) {
        const Key now{s.historyList, s.historyFilter, s.isHistoryLoading, s.downloadingHistoryId, s.deletingHistoryId};
        if (_shown && *_shown == now) return;
        _shown = now;
        const int inset = window() && window()->width() >= 768 ? 24 : 16;
        layout()->setContentsMargins(inset, 12, inset, 0);
        ui::clearLayout(_barLayout);
        ui::clearLayout(_listLayout);
        ui::clearLayout(_emptyLayout);
        const bool loading = s.isHistoryLoading && s.historyList.isEmpty();
        const bool none = s.historyList.isEmpty() && !loading;
        _bar->setVisible(!s.historyList.isEmpty());
        _refresh->setVisible(!none);
        _empty->setVisible(none);
        if (none) {
            _emptyLayout->addWidget(emptyState(
                QStringLiteral("No Medical Reports Saved"),
                QStringLiteral("Run an AI Health consultation, blood report analysis, or X-ray scan to view records here."),
                QStringLiteral("doctor-history-empty")));
            _emptyLayout->addStretch();
            return;
        }
        if (loading) {
            for (int i = 0; i < 6; ++i) {
                shimmer::AppShimmer::Options o;
                o.height = 76;
                o.radius = 18;
                auto* sh = new shimmer::AppShimmer(o);
                sh->setFixedHeight(76);
                _listLayout->addWidget(sh);
            }
            _listLayout->addStretch();
            return;
        }
        auto chip = [&](const QString& text, bool selected, int count, std::optional<T> kind, std::function<void()> onTap) {
            ui::TovikFilterChip::Options o;
            o.selected = selected;
            o.count = count;
            o.onTap = std::move(onTap);
            if (kind) o.leading = ui::TovikIcon::material(kindGlyph(*kind)).withSize(16);
            auto* c = new ui::TovikFilterChip(text, o);
            c->setObjectName(kind ? QStringLiteral("doctor-filter-") + apiValue(*kind) : QStringLiteral("doctor-filter-all"));
            _barLayout->addWidget(c);
        };
        chip(QStringLiteral("All"), !s.historyFilter, int(s.historyList.size()), std::nullopt,
             [c = _cubit] { c->setHistoryFilter(std::nullopt); });
        for (T t : kDoctorTypes) {
            const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                            [t](const DoctorHistoryItemEntity& r) { return r.type == t; }));
            if (n == 0) continue;
            const bool selected = s.historyFilter == t;
            chip(label(t), selected, n, t, [c = _cubit, t, selected] {
                c->setHistoryFilter(selected ? std::nullopt : std::optional(t));
            });
        }
        _barLayout->addStretch();
        const auto items = s.filteredHistoryList();
        if (items.isEmpty() && s.historyFilter) {
            _listLayout->addWidget(emptyState(QStringLiteral("No ") + label(*s.historyFilter) + QStringLiteral(" Reports"),
                                              QStringLiteral("No past records found for this category."),
                                              QStringLiteral("doctor-filter-empty"), QStringLiteral("Show All Records"),
                                              [c = _cubit] { c->setHistoryFilter(std::nullopt); }));
        }
        for (const auto& item : items) _listLayout->addWidget(recordCard(_cubit, item, s, this, _onSelect, _onDownload));
        _listLayout->addStretch();
    }

  private:
    struct Key {
        QList<DoctorHistoryItemEntity> list;
        std::optional<T> filter;
        bool loading;
        std::optional<qint64> downloading, deleting;
        bool operator==(const Key&) const = default;
    };
    std::shared_ptr<GptDoctorCubit> _cubit;
    std::function<void(const DoctorHistoryItemEntity&)> _onSelect;
    std::function<void(qint64)> _onDownload;
    QWidget* _bar;
    QHBoxLayout* _barLayout;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    QWidget* _empty;
    QVBoxLayout* _emptyLayout;
    int _sheetHeight = 0;
    std::optional<Key> _shown;
};

// Two segments, 44 px high, on a track whose raised thumb slides to the active one over 180 ms; a
// dot follows the result's segment while the selected kind has one.
class Segments : public ui::TovikThumbTrack {
  public:
    Segments(QWidget* ctx, std::function<void(int)> onSelect, QString name, int dotIndex)
        : ui::TovikThumbTrack(ctx, {.slideMs = 180, .trackAlpha = 0.8}), _onSelect(std::move(onSelect)),
          _dotIndex(dotIndex) {
        setObjectName(name);
        setFixedHeight(44);
        _row = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
    }
    void apply(int index, bool dot, const QString& first, const QString& second) {
        const Key now{index, dot, first, second};
        if (_shown && *_shown == now) return;
        placeThumb(_shown ? thumbPos() : index, index);  // a new switch shows its segment at once
        _shown = now;
        ui::clearLayout(_row);
        const auto& cs = scheme(this);
        for (int i : {0, 1}) {
            const bool on = i == index;
            auto* seg = new QWidget;
            seg->setObjectName(objectName() + QStringLiteral("-") + QString::number(i));
            seg->setCursor(Qt::PointingHandCursor);
            auto* r = ui::hbox(seg, 6);
            r->addStretch();
            const QString text = i == 0 ? first : second;
            seg->setAccessibleName(text);
            r->addWidget(label(text, 13, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant, 1), 0, Qt::AlignVCenter);
            if (i == _dotIndex && dot) {
                auto* d = new RoundPanel(cs.primary, QColor(Qt::transparent), 4);
                d->setObjectName(QStringLiteral("doctor-result-dot"));
                d->setFixedSize(8, 8);
                r->addWidget(d, 0, Qt::AlignVCenter);
            }
            r->addStretch();
            seg->installEventFilter(new Tap(seg, [this, i] { _onSelect(i); }));
            _row->addWidget(seg, 1);
        }
    }

  private:
    struct Key {
        int index;
        bool dot;
        QString first, second;
        bool operator==(const Key&) const = default;
    };
    std::function<void(int)> _onSelect;
    int _dotIndex;
    QHBoxLayout* _row;
    std::optional<Key> _shown;
};

QWidget* divider(QWidget* ctx, bool vertical) {
    auto* d = new QWidget;
    vertical ? d->setFixedWidth(1) : d->setFixedHeight(1);
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, paint::withAlpha(scheme(ctx).outline, 0.25));
    d->setPalette(pal);
    return d;
}

using Page = ui::TovikStatePage<GptDoctorCubit>;
using StateView = Page::View;

QWidget* appBar(const QString& name, QList<QWidget*> actions, bool wide) {
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Vidave ZIR");
    bar.macOsTitleBar = true;
    bar.actions = std::move(actions);
    if (wide) bar.horizontalInset = 32;
    auto* b = new ui::TovikAppBar(bar);
    b->setObjectName(name);
    return b;
}

// The compact sheet's download: wait, close the sheet, then report.
void downloadFromSheet(std::shared_ptr<GptDoctorCubit> cubit, qint64 id, QPointer<QWidget> sheet, QPointer<QWidget> page) {
    [](std::shared_ptr<GptDoctorCubit> c, qint64 id, QPointer<QWidget> sheet, QPointer<QWidget> page) -> QCoro::Task<void> {
        QCoro::Task<bool> downloading = c->downloadHistory(id);
        const bool ok = co_await downloading;
        if (auto* route = sheet ? ui::ModalRoute::of(sheet) : nullptr) route->close();
        if (!page || c->isClosed()) co_return;
        const GptDoctorState& s = c->state();
        if (ok)
            ui::TovikSnackBar::showSuccess(page, s.successMessage.value_or(QStringLiteral("Report downloaded successfully.")));
        else
            ui::TovikSnackBar::showError(page, s.errorMessage.value_or(QStringLiteral("Unable to download report.")));
        c->clearMessages();
    }(std::move(cubit), id, sheet, page);
}

class CompactLayout : public StateView {
  public:
    explicit CompactLayout(std::shared_ptr<GptDoctorCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("doctor-compact"));
        auto* l = ui::vbox(this);
        auto* history = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::history).withSize(22),
                                                     [this] { openHistorySheet(); }, QStringLiteral("History"));
        history->setObjectName(QStringLiteral("doctor-open-history"));
        l->addWidget(appBar(QStringLiteral("doctor-bar"), {history}, false));
        auto* top = new QWidget;
        auto* tl = ui::vbox(top, 12, QMargins(16, 8, 16, 12));
        _tabs = new TabSelector(_cubit);
        tl->addWidget(_tabs);
        _segments = new Segments(this, [c = _cubit](int i) { c->setCompactViewIndex(i); }, QStringLiteral("doctor-compact-switch"), 1);
        tl->addWidget(_segments);
        l->addWidget(top);
        l->addWidget(divider(this, false));
        auto* body = new QWidget;
        auto* bl = ui::vbox(body, 0, QMargins(16, 16, 16, 24));
        _form = new FormHost(_cubit);
        bl->addWidget(_form);
        _result = new ResultHost(QStringLiteral("No Active Analysis"),
                                 QStringLiteral("Start a consultation or upload a document to view insights."));
        bl->addWidget(_result);
        bl->addStretch();
        l->addWidget(scroller(body), 1);
    }
    void apply(const GptDoctorState& s) override {
        _tabs->apply(s);
        _segments->apply(s.compactViewIndex, s.hasActiveResult(), QStringLiteral("Consultation"),
                         QStringLiteral("Analysis Result"));
        _form->setVisible(s.compactViewIndex == 0);
        _result->setVisible(s.compactViewIndex != 0);
        _form->apply(s);
        _result->apply(s);
        if (_sheetHistory) _sheetHistory->apply(s);
    }

  private:
    void openHistorySheet() {
        QPointer<CompactLayout> self(this);
        auto c = _cubit;
        [](QPointer<CompactLayout> self, std::shared_ptr<GptDoctorCubit> c) -> QCoro::Task<void> {
            auto build = [self, c](QWidget* sheetContext) -> QWidget* {
                QPointer<QWidget> sheet(sheetContext);
                QPointer<QWidget> page(self.data());
                auto* v = new HistoryView(
                    c,
                    [c, sheet](const DoctorHistoryItemEntity& r) {
                        c->loadHistoryDetail(r);
                        if (auto* route = sheet ? ui::ModalRoute::of(sheet) : nullptr) route->close();
                    },
                    [c, sheet, page](qint64 id) { downloadFromSheet(c, id, sheet, page); });
                const int h = self && self->window() ? int(self->window()->height() * 0.75) : 480;
                v->setSheetHeight(h);
                v->apply(c->state());
                if (self) self->_sheetHistory = v;
                return v;
            };
            QCoro::Task<std::optional<std::any>> showing =
                ui::TovikBottomSheet::show(self, build, QStringLiteral("Medical History"));
            co_await showing;
        }(self, c);
    }

    std::shared_ptr<GptDoctorCubit> _cubit;
    TabSelector* _tabs;
    Segments* _segments;
    FormHost* _form;
    ResultHost* _result;
    QPointer<HistoryView> _sheetHistory;
};

class ExpandedLayout : public StateView {
  public:
    explicit ExpandedLayout(std::shared_ptr<GptDoctorCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("doctor-expanded"));
        auto* l = ui::vbox(this);
        auto* refresh = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::refresh).withSize(22),
                                                     [c = _cubit] { c->fetchHistory(); }, QStringLiteral("Refresh history"));
        refresh->setObjectName(QStringLiteral("doctor-refresh-history"));
        l->addWidget(appBar(QStringLiteral("doctor-bar"), {refresh}, true));
        auto* row = new QWidget;
        auto* rl = ui::hbox(row);
        auto* left = new QWidget;
        auto* ll = ui::vbox(left, 16, QMargins(24, 16, 24, 24));
        _tabs = new TabSelector(_cubit);
        ll->addWidget(_tabs);
        _form = new FormHost(_cubit);
        ll->addWidget(_form);
        ll->addStretch();
        auto* leftScroll = scroller(left);
        leftScroll->setFixedWidth(520);
        rl->addWidget(leftScroll);
        rl->addWidget(divider(this, true));
        auto* right = new QWidget;
        auto* rv = ui::vbox(right);
        auto* top = new QWidget;
        auto* tl = ui::vbox(top, 0, QMargins(24, 16, 24, 12));
        _segments = new Segments(this, [c = _cubit](int i) { c->setExpandedRightPanelTab(i); }, QStringLiteral("doctor-right-switch"), 0);
        tl->addWidget(_segments);
        rv->addWidget(top);
        rv->addWidget(divider(this, false));
        auto* resultBody = new QWidget;
        auto* rb = ui::vbox(resultBody, 0, QMargins(24, 16, 24, 24));
        _result = new ResultHost(QStringLiteral("No Report Generated Yet"),
                                 QStringLiteral("Submit symptoms or upload a blood/X-ray file from the left panel to "
                                                "generate clinical AI insights."));
        rb->addWidget(_result);
        _resultScroll = scroller(resultBody);
        rv->addWidget(_resultScroll, 1);
        auto c = _cubit;
        _history = new HistoryView(
            _cubit, [c](const DoctorHistoryItemEntity& r) { c->loadHistoryDetail(r); }, [c](qint64 id) { c->downloadHistory(id); });
        rv->addWidget(_history, 1);
        rl->addWidget(right, 1);
        l->addWidget(row, 1);
    }
    void apply(const GptDoctorState& s) override {
        _tabs->apply(s);
        _form->apply(s);
        _segments->apply(s.expandedRightPanelTab, s.hasActiveResult(), QStringLiteral("Diagnostic Insights"),
                         QStringLiteral("Medical Records (") + QString::number(s.historyList.size()) + QLatin1Char(')'));
        const bool result = s.expandedRightPanelTab == 0;
        _resultScroll->setVisible(result);
        _history->setVisible(!result);
        _result->apply(s);
        _history->apply(s);
    }

  private:
    std::shared_ptr<GptDoctorCubit> _cubit;
    TabSelector* _tabs;
    FormHost* _form;
    Segments* _segments;
    ResultHost* _result;
    QScrollArea* _resultScroll;
    HistoryView* _history;
};

}  // namespace

QWidget* makeGptDoctorPage(std::shared_ptr<GptDoctorCubit> cubit) {
    Page::Options o;
    o.makeView = [cubit](bool compact) -> StateView* {
        return compact ? static_cast<StateView*>(new CompactLayout(cubit)) : new ExpandedLayout(cubit);
    };
    o.onState = [](Page* page, const GptDoctorState& s) { Page::showMessages(page, page->holder(), s); };
    auto* page = new Page(cubit, std::move(o));
    page->setObjectName(QStringLiteral("doctor-page"));
    cubit->fetchHistory();
    return page;
}

}  // namespace tovik::gpt_doctor
