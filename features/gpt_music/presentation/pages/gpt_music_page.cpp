#include "features/gpt_music/presentation/pages/gpt_music_page.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/routes/app_router.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_extensions.h"
#include "core/theme/theme_scope.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QVariantAnimation>

namespace tovik::gpt_music {
namespace {

using namespace std::chrono_literals;

namespace glyph {
inline constexpr char32_t musicNote = 0xe405;
inline constexpr char32_t lyrics = 0xec0b;
inline constexpr char32_t graphicEq = 0xe1b8;
inline constexpr char32_t callSplit = 0xe0b6;
inline constexpr char32_t autoAwesome = 0xe65f;
inline constexpr char32_t history = 0xe889;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t equalizer = 0xe01d;
inline constexpr char32_t play = 0xe037;
inline constexpr char32_t pause = 0xe034;
inline constexpr char32_t stop = 0xe047;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t remove = 0xe872;
inline constexpr char32_t musicOff = 0xe440;
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t copy = 0xe14d;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t brokenImage = 0xe3ad;
}  // namespace glyph

const QStringList kStyles = {"Pop",     "Rap",       "Bass",     "Guitar",    "Rock",      "Piano",      "Drums",
                             "Emo",     "Hip Hop",   "Romantic", "Sad",       "Dance",     "Emotional",  "R&B",
                             "Powerful", "Energetic", "Soft",     "Violin",    "Electronic", "Acoustic", "Jazz"};
const QStringList kGenders = {"Male", "Female", "Random"};
const QList<int> kLengths = {5, 10, 15, 20, 30};
const QStringList kStems = {"Vocals",        "Instrumental",    "Bass", "Drums", "Guitar",
                            "Piano",         "Keys",            "Rhythm_guitar", "Solo_guitar",
                            "Acoustic_guitar", "Electric_guitar", "Toms", "Hi_hat", "Ride", "Crash"};

const core::ColorScheme& scheme(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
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

char32_t toolGlyph(MusicToolType t) {
    switch (t) {
        case MusicToolType::musicAi: return glyph::musicNote;
        case MusicToolType::promptToLyrics: return glyph::lyrics;
        case MusicToolType::generateSound: return glyph::graphicEq;
        case MusicToolType::extractStems: return glyph::callSplit;
    }
    return glyph::musicNote;
}

QColor accentOf(const GptMusicState& s) {
    return toolInfo(s.selectedTool).accentColor;
}

ui::TovikFilterChip* chip(const QString& text, bool selected, QColor accent, std::function<void()> onTap,
                          std::optional<int> count = std::nullopt) {
    ui::TovikFilterChip::Options o;
    o.selected = selected;
    o.onTap = std::move(onTap);
    o.count = count;
    o.selectedColor = accent;
    return new ui::TovikFilterChip(text, o);
}

// Motion runs only on screen and while the desktop has animations on; otherwise a change shows at once.
bool animates(const QWidget* w) {
    return w->isVisible() && !core::PlatformAppearance::instance().animationsDisabled();
}

// The chips that choose the tool, one per tool in order. A new choice eases the chips between
// their looks over 180 ms; off screen or with animations off the chips are made in their new look.
class ToolSelector : public QWidget {
  public:
    explicit ToolSelector(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-tool-selector"));
        _row = ui::hbox(this, 8);
    }
    void apply(const GptMusicState& s) {
        if (_shown == s.selectedTool && !_chips.isEmpty()) return;
        _shown = s.selectedTool;
        if (_chips.isEmpty() || !animates(this)) return rebuild();
        for (auto* c : _chips) c->setSelected(c->property("tool").toInt() == int(s.selectedTool));
    }

  protected:
    // A change still easing ends in its new look.
    void hideEvent(QHideEvent*) override {
        for (auto* c : _chips)
            for (auto* run : c->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly))
                if (run->state() == QAbstractAnimation::Running) run->setCurrentTime(run->duration());
    }

  private:
    void rebuild() {
        ui::clearLayout(_row);
        _chips.clear();
        for (MusicToolType t : kMusicTools) {
            const MusicToolInfo& info = toolInfo(t);
            ui::TovikFilterChip::Options o;
            o.selected = t == _shown;
            o.onTap = [c = _cubit, t] { c->selectTool(t); };
            o.leading = ui::TovikIcon::material(toolGlyph(t)).withSize(15);
            o.selectedColor = info.accentColor;
            o.changeMs = 180;
            auto* c = new ui::TovikFilterChip(info.shortLabel, o);
            c->setObjectName(QStringLiteral("music-tool-") + info.apiType);
            c->setProperty("tool", int(t));
            _row->addWidget(c);
            _chips << c;
        }
        _row->addStretch();
    }

    std::shared_ptr<GptMusicCubit> _cubit;
    QHBoxLayout* _row;
    QList<ui::TovikFilterChip*> _chips;
    std::optional<MusicToolType> _shown;
};

// The form of one tool: its controls write the state on every change; only a text the state holder
// changed itself is written back into a field.
class FormSection : public QWidget {
  public:
    FormSection(std::shared_ptr<GptMusicCubit> cubit, MusicToolType tool) : _cubit(std::move(cubit)), _tool(tool) {
        setObjectName(QStringLiteral("music-form-") + toolInfo(tool).apiType);
        const GptMusicState& s = _cubit->state();
        const QColor accent = toolInfo(tool).accentColor;
        _layout = ui::vbox(this, 14);
        auto* intro = new RoundPanel(paint::withAlpha(accent, 0.10), paint::withAlpha(accent, 0.25), 16);
        auto* ir = ui::hbox(intro, 12, QMargins(14, 12, 14, 12));
        ir->addWidget(new ui::GlyphView(toolGlyph(tool), 20, accent));
        ir->addWidget(label(toolInfo(tool).description, 14, 400, scheme(this).onSurface), 1);
        _layout->addWidget(intro);
        auto c = _cubit;
        switch (tool) {
            case MusicToolType::musicAi:
                _prompt = field(QStringLiteral("Music Prompt *"),
                                QStringLiteral("Describe the melody, mood, instruments, tempo, or narrative theme."),
                                QStringLiteral("e.g. Uplifting 80s synthwave anthem with punchy drums and melodic lead guitar"),
                                s.musicAiPrompt, [c](const QString& t) { c->updateMusicAiPrompt(t); });
                _layout->addWidget(title(QStringLiteral("Music Genre / Style"),
                                         QStringLiteral("Pick a genre to influence rhythm, sound design, and arrangement.")));
                _styles = chipsBox();
                _lyrics = field(QStringLiteral("Custom Lyrics (Optional)"),
                                QStringLiteral("Provide your own verses, chorus, or poetry to be sung in the track."),
                                QStringLiteral("Enter custom song lyrics..."), s.musicAiLyrics,
                                [c](const QString& t) { c->updateMusicAiLyrics(t); });
                vocalRow();
                break;
            case MusicToolType::promptToLyrics:
                _prompt = field(QStringLiteral("Song Theme / Story Prompt *"),
                                QStringLiteral("Enter the story, emotional feeling, or theme you want the song to express."),
                                QStringLiteral("e.g. A nostalgic summer road trip across California with friends, driving toward the sunset"),
                                s.lyricsPrompt, [c](const QString& t) { c->updateLyricsPrompt(t); });
                break;
            case MusicToolType::generateSound:
                _prompt = field(QStringLiteral("Sound Effect Description *"),
                                QStringLiteral("Describe the sound effect, ambient environment, cinematic foley, or game audio."),
                                QStringLiteral("e.g. Heavy thunder crack followed by rain on a metal roof and howling wind"),
                                s.soundPrompt, [c](const QString& t) { c->updateSoundPrompt(t); });
                lengthRow();
                break;
            case MusicToolType::extractStems:
                _prompt = field(QStringLiteral("Audio File URL *"),
                                QStringLiteral("Enter a direct public link to the MP3 or WAV audio track you want separated."),
                                QStringLiteral("https://example.com/audio/song.mp3"), s.stemsAudioUrl,
                                [c](const QString& t) { c->updateStemsAudioUrl(t); }, 1);
                _layout->addWidget(title(QStringLiteral("Target Stem to Isolate *"),
                                         QStringLiteral("Select which audio layer you want our neural network to isolate.")));
                _stems = chipsBox();
                break;
        }
        _submitHost = new QWidget;
        _submitRow = ui::hbox(_submitHost);
        _layout->addWidget(_submitHost);
        _resultHost = new QWidget;
        _resultLayout = ui::vbox(_resultHost, 10);
        _layout->addWidget(_resultHost);
        apply(s);
    }

    void apply(const GptMusicState& s) {
        const QColor accent = toolInfo(_tool).accentColor;
        syncText(_prompt, promptOf(s));
        if (_lyrics) syncText(_lyrics, s.musicAiLyrics);
        if (_styles && _shownStyle != s.selectedStyle) {
            _shownStyle = s.selectedStyle;
            fillChips(_styles, kStyles, s.selectedStyle, accent, [c = _cubit](const QString& v) { c->selectMusicStyle(v); });
        }
        if (_genders && _shownGender != s.selectedGender) {
            _shownGender = s.selectedGender;
            fillChips(_genders, kGenders, s.selectedGender, accent, [c = _cubit](const QString& v) { c->selectGender(v); });
        }
        if (_stems && _shownStem != s.selectedStem) {
            _shownStem = s.selectedStem;
            fillChips(_stems, kStems, s.selectedStem, accent, [c = _cubit](const QString& v) { c->selectStem(v); });
        }
        const bool busy = _tool == MusicToolType::promptToLyrics ? s.isSubmitting : (s.isSubmitting || s.isPolling);
        if (_vocal) {
            _vocal->setChecked(s.vocalOnly);
            _vocal->setEnabled(!busy);
            _vocalText->setText(s.vocalOnly ? QStringLiteral("A cappella") : QStringLiteral("Full Track"));
        }
        if (_slider) {
            _slider->setValue(s.soundLength);
            _slider->setEnabled(!busy);
            _lengthBadge->setText(QString::number(s.soundLength) + QStringLiteral(" seconds"));
            if (_shownLength != s.soundLength) {
                _shownLength = s.soundLength;
                ui::clearLayout(_lengthChips);
                for (int v : kLengths)
                    _lengthChips->addWidget(chip(QString::number(v) + QLatin1Char('s'), v == s.soundLength, accent,
                                                 [c = _cubit, v] { c->updateSoundLength(v); }));
                _lengthChips->addStretch();
            }
        }
        const QString text = musicSubmitLabel(int(_tool), s.isSubmitting, s.isPolling, s.pollingProgressSeconds);
        if (text != _shownSubmit || busy != _shownBusy) {
            _shownSubmit = text;
            _shownBusy = busy;
            ui::clearLayout(_submitRow);
            ui::TovikAppButton::Options o;
            o.backgroundColor = accent;
            o.labelColor = QColor(Qt::white);
            o.size = ui::TovikAppButtonSize::medium;
            if (!busy) o.prefix = ui::TovikIcon::material(submitGlyph()).withSize(18).withColor(Qt::white);
            std::function<void()> act;
            if (!busy) act = [this] { submit(); };
            auto* b = ui::TovikAppButton::elevated(text, std::move(act), o);
            b->setObjectName(QStringLiteral("music-submit"));
            if (busy) {
                auto* spin = new ui::TovikSpinner(9, QColor(Qt::white));
                _submitRow->addWidget(b, 1);
                spin->setParent(b);
                spin->move(16, 0);
                spin->show();
            } else {
                _submitRow->addWidget(b, 1);
            }
        }
        if (_tool == MusicToolType::promptToLyrics && s.lyricsResult != _shownResult) {
            _shownResult = s.lyricsResult;
            ui::clearLayout(_resultLayout);
            if (s.lyricsResult && !s.lyricsResult->lyrics.isEmpty()) lyricsResult(*s.lyricsResult);
        }
    }

  private:
    QString promptOf(const GptMusicState& s) const {
        switch (_tool) {
            case MusicToolType::musicAi: return s.musicAiPrompt;
            case MusicToolType::promptToLyrics: return s.lyricsPrompt;
            case MusicToolType::generateSound: return s.soundPrompt;
            case MusicToolType::extractStems: return s.stemsAudioUrl;
        }
        return {};
    }
    char32_t submitGlyph() const {
        switch (_tool) {
            case MusicToolType::musicAi: return glyph::autoAwesome;
            case MusicToolType::promptToLyrics: return glyph::lyrics;
            case MusicToolType::generateSound: return glyph::graphicEq;
            case MusicToolType::extractStems: return glyph::callSplit;
        }
        return glyph::autoAwesome;
    }
    void submit() {
        switch (_tool) {
            case MusicToolType::musicAi: _cubit->submitMusicAi(); break;
            case MusicToolType::promptToLyrics: _cubit->submitPromptToLyrics(); break;
            case MusicToolType::generateSound: _cubit->submitGenerateSound(); break;
            case MusicToolType::extractStems: _cubit->submitExtractStems(); break;
        }
    }
    static void syncText(ui::TovikInputField* f, const QString& text) {
        if (f && f->text() != text) f->setText(text);
    }
    QWidget* title(const QString& heading, const QString& help) {
        auto* w = new QWidget;
        auto* l = ui::vbox(w, 2);
        l->addWidget(label(heading, 15, 700, scheme(this).onSurface));
        l->addWidget(label(help, 12, 400, scheme(this).onSurfaceVariant));
        return w;
    }
    ui::TovikInputField* field(const QString& heading, const QString& help, const QString& hint, const QString& text,
                               std::function<void(const QString&)> onChanged, int lines = 4) {
        _layout->addWidget(title(heading, help));
        ui::TovikInputField::Options o;
        o.text = text;
        o.hintText = hint;
        o.onChanged = std::move(onChanged);
        o.maxLines = lines;
        if (lines > 1) o.minLines = 3;
        if (lines == 1) o.keyboardType = ui::KeyboardType::url;
        auto* f = new ui::TovikInputField(o);
        f->setObjectName(QStringLiteral("music-field"));
        _layout->addWidget(f);
        return f;
    }
    ui::FlowLayout* chipsBox() {
        auto* w = new QWidget;
        auto* flow = new ui::FlowLayout(w, 8, 8);
        _layout->addWidget(w);
        return flow;
    }
    void fillChips(ui::FlowLayout* box, const QStringList& values, const QString& selected, QColor accent,
                   std::function<void(const QString&)> pick) {
        ui::clearLayout(box);
        for (const QString& v : values) box->addWidget(chip(v, v == selected, accent, [pick, v] { pick(v); }));
    }
    void vocalRow() {
        auto* w = new QWidget;
        auto* r = ui::hbox(w, 16);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 8);
        lc->addWidget(label(QStringLiteral("Vocal Gender"), 15, 700, scheme(this).onSurface));
        auto* gw = new QWidget;
        _genders = new ui::FlowLayout(gw, 8, 8);
        lc->addWidget(gw);
        r->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 8);
        rc->addWidget(label(QStringLiteral("Vocal Only"), 15, 700, scheme(this).onSurface));
        auto* box = new RoundPanel(QColor(Qt::transparent), scheme(this).outlineVariant, 12);
        auto* br = ui::hbox(box, 8, QMargins(12, 8, 12, 8));
        _vocalText = label(QString(), 14, 500, scheme(this).onSurface);
        br->addWidget(_vocalText, 1);
        _vocal = new QCheckBox;
        _vocal->setObjectName(QStringLiteral("music-vocal-only"));
        _vocal->setAccessibleName(QStringLiteral("Vocal Only"));
        QObject::connect(_vocal, &QCheckBox::toggled, this, [c = _cubit](bool on) {
            if (c->state().vocalOnly != on) c->toggleVocalOnly(on);
        });
        br->addWidget(_vocal);
        rc->addWidget(box);
        r->addWidget(right, 1);
        _layout->addWidget(w);
    }
    void lengthRow() {
        const QColor accent = toolInfo(_tool).accentColor;
        auto* w = new QWidget;
        auto* r = ui::hbox(w, 8);
        r->addWidget(label(QStringLiteral("Duration (5-30s)"), 15, 700, scheme(this).onSurface), 1);
        auto* badge = new RoundPanel(paint::withAlpha(accent, 0.12), paint::withAlpha(accent, 0.3), 10);
        ui::hbox(badge, 0, QMargins(10, 4, 10, 4))->addWidget(_lengthBadge = label(QString(), 13, 600, accent));
        r->addWidget(badge);
        _layout->addWidget(w);
        _slider = new QSlider(Qt::Horizontal);
        _slider->setObjectName(QStringLiteral("music-length"));
        _slider->setRange(5, 30);
        _slider->setSingleStep(1);
        QObject::connect(_slider, &QSlider::valueChanged, this, [c = _cubit](int v) {
            if (c->state().soundLength != v) c->updateSoundLength(v);
        });
        _layout->addWidget(_slider);
        auto* cw = new QWidget;
        _lengthChips = ui::hbox(cw, 8);
        _layout->addWidget(cw);
    }
    void lyricsResult(const MusicLyricsResultEntity& r) {
        const QColor pink = toolInfo(MusicToolType::promptToLyrics).accentColor;
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        hr->addWidget(label(QStringLiteral("Generated Lyrics"), 16, 700, scheme(this).onSurface, 1), 1);
        ui::TovikAppButton::Options co;
        co.expand = false;
        co.size = ui::TovikAppButtonSize::small;
        co.prefix = ui::TovikIcon::material(glyph::copy).withSize(16);
        const QString lyrics = r.lyrics;
        auto* copy = ui::TovikAppButton::outlined(QStringLiteral("Copy"), [this, lyrics] {
            QApplication::clipboard()->setText(lyrics);
            ui::TovikSnackBar::showSuccess(this, QStringLiteral("Lyrics copied to clipboard!"));
        }, co);
        copy->setObjectName(QStringLiteral("music-lyrics-copy"));
        hr->addWidget(copy);
        _resultLayout->addWidget(head);
        auto* panel = new RoundPanel(scheme(this).surfaceContainerLow, scheme(this).outlineVariant, 14);
        auto* pl = ui::vbox(panel, 10, QMargins(16, 14, 16, 14));
        pl->addWidget(label(r.title, 16, 700, pink));
        auto* rule = new QWidget;
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: %1").arg(scheme(this).outlineVariant.name()));
        pl->addWidget(rule);
        ui::AppTextStyle mono = ui::AppTypography::textStyle(400, 14, 1.6, 0).withColor(scheme(this).onSurface);
        mono.fontFamily = QStringLiteral("JetBrains Mono");
        auto* text = new ui::TovikText(r.lyrics, mono);
        text->setObjectName(QStringLiteral("music-lyrics-text"));
        pl->addWidget(text);
        _resultLayout->addWidget(panel);
        ui::TovikAppButton::Options uo;
        uo.backgroundColor = toolInfo(MusicToolType::musicAi).accentColor;
        uo.labelColor = QColor(Qt::white);
        uo.prefix = ui::TovikIcon::material(glyph::musicNote).withSize(18).withColor(Qt::white);
        uo.suffix = ui::TovikIcon::material(glyph::arrowForward).withSize(18).withColor(Qt::white);
        const QString title = r.title;
        auto* use = ui::TovikAppButton::elevated(QStringLiteral("Use in Music AI"), [this, lyrics, title] {
            _cubit->updateMusicAiLyrics(lyrics);
            _cubit->updateMusicAiPrompt(title);
            _cubit->selectTool(MusicToolType::musicAi);
            ui::TovikSnackBar::showSuccess(window(), QStringLiteral("Loaded into Music AI Studio!"));
        }, uo);
        use->setObjectName(QStringLiteral("music-use-lyrics"));
        _resultLayout->addWidget(use);
    }

    std::shared_ptr<GptMusicCubit> _cubit;
    MusicToolType _tool;
    QVBoxLayout* _layout;
    ui::TovikInputField* _prompt = nullptr;
    ui::TovikInputField* _lyrics = nullptr;
    ui::FlowLayout* _styles = nullptr;
    ui::FlowLayout* _genders = nullptr;
    ui::FlowLayout* _stems = nullptr;
    QCheckBox* _vocal = nullptr;
    ui::TovikText* _vocalText = nullptr;
    QSlider* _slider = nullptr;
    ui::TovikText* _lengthBadge = nullptr;
    QHBoxLayout* _lengthChips = nullptr;
    QWidget* _submitHost;
    QHBoxLayout* _submitRow;
    QWidget* _resultHost;
    QVBoxLayout* _resultLayout;
    std::optional<QString> _shownStyle, _shownGender, _shownStem, _shownSubmit;
    std::optional<int> _shownLength;
    bool _shownBusy = false;
    std::optional<std::optional<MusicLyricsResultEntity>> _shownResult;
};

// A 38 px round button filled with the accent, its glyph in white.
class FilledRoundButton : public QAbstractButton {
  public:
    FilledRoundButton(char32_t glyph, QColor fill) : _icon(ui::TovikIcon::material(glyph)), _fill(fill) {
        setFixedSize(38, 38);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? _fill.darker(115) : _fill);
        p.drawEllipse(QRectF(rect()));
        _icon.paint(p, rect().adjusted(8, 8, -8, -8), 22, QColor(Qt::white));
    }

  private:
    ui::TovikIcon _icon;
    QColor _fill;
};

// The floating player of the track being played.
class PlayerCard : public QWidget {
  public:
    PlayerCard(std::shared_ptr<GptMusicCubit> cubit, QMargins padding) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-player-card"));
        auto* outer = ui::vbox(this, 0, padding);
        _panel = new RoundPanel(QColor(), QColor(), 20);
        outer->addWidget(_panel);
        auto* pc = ui::vbox(_panel, 8, QMargins(14, 12, 14, 10));
        auto* top = new QWidget;
        auto* tr = ui::hbox(top, 10);
        _cover = new RoundPanel(QColor(), QColor(), 10);
        _cover->setFixedSize(44, 44);
        _coverIcon = new ui::GlyphView(glyph::musicNote, 22, QColor(), _cover);
        _coverIcon->move(11, 11);
        tr->addWidget(_cover);
        auto* texts = new QWidget;
        auto* tc = ui::vbox(texts, 2);
        _title = label(QString(), 14, 600, scheme(this).onSurface, 1);
        _title->setObjectName(QStringLiteral("music-player-title"));
        tc->addWidget(_title);
        _status = label(QString(), 12, 500, scheme(this).onSurfaceVariant, 1);
        _status->setObjectName(QStringLiteral("music-player-status"));
        tc->addWidget(_status);
        tr->addWidget(texts, 1);
        _main = new QWidget;
        _main->setFixedSize(38, 38);
        _mainRow = ui::hbox(_main);
        tr->addWidget(_main);
        auto* stop = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::stop).withSize(18),
                                                  [c = _cubit] { c->stopAudio(); }, QStringLiteral("Stop"));
        stop->setObjectName(QStringLiteral("music-player-stop"));
        stop->setFixedSize(32, 32);
        tr->addWidget(stop);
        auto* close = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::close).withSize(18),
                                                   [c = _cubit] { c->closePlayer(); }, QStringLiteral("Close"));
        close->setObjectName(QStringLiteral("music-player-close"));
        close->setFixedSize(32, 32);
        tr->addWidget(close);
        pc->addWidget(top);
        auto* bottom = new QWidget;
        auto* br = ui::hbox(bottom, 8);
        _elapsed = label(QString(), 12, 500, scheme(this).onSurfaceVariant);
        _elapsed->setObjectName(QStringLiteral("music-player-elapsed"));
        br->addWidget(_elapsed);
        _slider = new QSlider(Qt::Horizontal);
        _slider->setObjectName(QStringLiteral("music-player-slider"));
        QObject::connect(_slider, &QSlider::sliderMoved, this,
                         [c = _cubit](int seconds) { c->seek(std::chrono::seconds(seconds)); });
        br->addWidget(_slider, 1);
        _total = label(QString(), 12, 500, scheme(this).onSurfaceVariant);
        _total->setObjectName(QStringLiteral("music-player-total"));
        br->addWidget(_total);
        pc->addWidget(bottom);
        apply(_cubit->state());
    }

    void apply(const GptMusicState& s) {
        // Only the track's own fields redraw the card: typing in a form or a history load does not.
        const Key now{s.hasActiveAudio(), s.currentAudioTitle, s.currentAudioCover, s.isPlaying,
                      s.isBuffering, s.currentPosition, s.totalDuration};
        if (_key && *_key == now) return;
        _key = now;
        setVisible(s.hasActiveAudio());
        if (!s.hasActiveAudio()) return;
        const QColor accent = accentOf(s);
        _panel->setColors(scheme(this).surface, paint::withAlpha(accent, 0.28));
        _cover->setColors(paint::withAlpha(accent, 0.18), paint::withAlpha(accent, 0.25));
        const bool hasCover = s.currentAudioCover && !s.currentAudioCover->isEmpty();
        if (hasCover != bool(_coverImage) || (hasCover && _coverSrc != *s.currentAudioCover)) {
            delete _coverImage;
            _coverImage = nullptr;
            if (hasCover) {
                ui::TovikNetworkImage::Options o;
                o.src = *s.currentAudioCover;
                o.width = 44;
                o.height = 44;
                o.radius = 10;
                _coverImage = new ui::TovikNetworkImage(o, _cover);
                _coverImage->setGeometry(0, 0, 44, 44);
                _coverImage->show();
                _coverSrc = *s.currentAudioCover;
            }
        }
        _coverIcon->setLook(glyph::musicNote, accent);
        _title->setText(s.currentAudioTitle.value_or(QStringLiteral("Generated Audio Track")));
        _status->setText(s.isBuffering ? QStringLiteral("Buffering...")
                                       : s.isPlaying ? QStringLiteral("Playing") : QStringLiteral("Paused"));
        const int state = s.isBuffering ? 2 : s.isPlaying ? 1 : 0;
        if (state != _shownMain || accent != _shownAccent) {
            _shownMain = state;
            _shownAccent = accent;
            ui::clearLayout(_mainRow);
            if (s.isBuffering) {
                _mainRow->addWidget(new ui::TovikSpinner(10, accent), 0, Qt::AlignCenter);
            } else {
                auto* b = new FilledRoundButton(s.isPlaying ? glyph::pause : glyph::play, accent);
                QObject::connect(b, &QAbstractButton::clicked, b, [c = _cubit] { c->togglePlayPause(); });
                b->setObjectName(QStringLiteral("music-player-toggle"));
                b->setAccessibleName(s.isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
                _mainRow->addWidget(b);
            }
        }
        const int total = int(std::chrono::duration_cast<std::chrono::seconds>(s.totalDuration).count());
        const int max = total < 1 ? 1 : total;
        const int pos = int(std::chrono::duration_cast<std::chrono::seconds>(s.currentPosition).count());
        if (!_slider->isSliderDown()) {
            _slider->setRange(0, max);
            _slider->setValue(std::clamp(pos, 0, max));
        }
        _elapsed->setText(musicTimeText(s.currentPosition));
        _total->setText(musicTimeText(s.totalDuration));
    }

  private:
    struct Key {
        bool active;
        std::optional<QString> title, cover;
        bool playing, buffering;
        std::chrono::milliseconds position, duration;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> _key;
    std::shared_ptr<GptMusicCubit> _cubit;
    RoundPanel* _panel;
    RoundPanel* _cover;
    ui::GlyphView* _coverIcon;
    QPointer<ui::TovikNetworkImage> _coverImage;
    QString _coverSrc;
    ui::TovikText* _title;
    ui::TovikText* _status;
    QWidget* _main;
    QHBoxLayout* _mainRow;
    int _shownMain = -1;
    QColor _shownAccent;
    QSlider* _slider;
    ui::TovikText* _elapsed;
    ui::TovikText* _total;
};

// One history item: thumbnail, title and badges, download and delete.
QWidget* historyTile(const std::shared_ptr<GptMusicCubit>& cubit, const MusicHistoryItemEntity& item,
                     const GptMusicState& s, QWidget* context) {
    const MusicToolInfo& info = toolInfo(item.tool);
    const bool playing = s.isPlaying && s.currentAudioUrl && item.audioUrl &&
                         GptMusicCubit::playableAddress(*s.currentAudioUrl) ==
                             GptMusicCubit::playableAddress(*item.audioUrl);
    const bool downloading = s.downloadingHistoryId == item.id;
    const bool deleting = s.deletingHistoryId == item.id;
    auto* body = new QWidget;
    auto* r = ui::hbox(body, 12);
    auto* thumb = new RoundPanel(paint::withAlpha(info.accentColor, 0.15), QColor(Qt::transparent), 12);
    thumb->setFixedSize(52, 52);
    if (item.coverUrl && !item.coverUrl->isEmpty()) {
        ui::TovikNetworkImage::Options o;
        o.src = *item.coverUrl;
        o.width = 52;
        o.height = 52;
        o.radius = 12;
        auto* img = new ui::TovikNetworkImage(o, thumb);
        img->setGeometry(0, 0, 52, 52);
    }
    auto* shade = new RoundPanel(QColor(0, 0, 0, int(255 * (!item.hasAudio() ? 0.25 : playing ? 0.45 : 0.20))),
                            QColor(Qt::transparent), 12, thumb);
    shade->setGeometry(0, 0, 52, 52);
    new ui::GlyphView(playing ? glyph::pause : item.hasAudio() ? glyph::play : glyph::musicOff, 24,
                 item.hasAudio() ? QColor(Qt::white) : QColor(255, 255, 255, 150), shade);
    shade->findChild<ui::GlyphView*>()->move(14, 14);
    r->addWidget(thumb);
    auto* texts = new QWidget;
    auto* tc = ui::vbox(texts, 4);
    const QString title = item.title && !item.title->isEmpty() ? *item.title : info.title;
    tc->addWidget(label(title, 14, 600, scheme(context).onSurface, 2));
    auto* badges = new QWidget;
    auto* br = ui::hbox(badges, 6);
    auto badge = [&](const QString& text, QColor c) {
        auto* p = new RoundPanel(paint::withAlpha(c, 0.14), QColor(Qt::transparent), 6);
        ui::hbox(p, 0, QMargins(6, 2, 6, 2))->addWidget(label(text, 11, 600, c, 1));
        br->addWidget(p);
    };
    badge(info.shortLabel, info.accentColor);
    if (!item.hasAudio()) badge(QStringLiteral("No Audio"), scheme(context).error);
    if (item.uploadedAt && !item.uploadedAt->isEmpty())
        br->addWidget(label(*item.uploadedAt, 11, 400, scheme(context).onSurfaceVariant, 1));
    br->addStretch();
    tc->addWidget(badges);
    r->addWidget(texts, 1);
    auto action = [&](char32_t g, const QString& tip, bool busy, std::function<void()> act) {
        if (busy) {
            r->addWidget(new ui::TovikSpinner(9, info.accentColor));
            return;
        }
        auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(g).withSize(20), std::move(act), tip);
        b->setObjectName(tip == QLatin1String("Delete") ? QStringLiteral("music-history-delete")
                                                        : QStringLiteral("music-history-download"));
        r->addWidget(b);
    };
    if (item.hasAudio())
        action(glyph::download, QStringLiteral("Download MP3"), downloading, [cubit, item] { cubit->downloadHistoryItem(item); });
    QPointer<QWidget> ctx(context);
    action(glyph::remove, QStringLiteral("Delete"), deleting, [cubit, item, ctx]() -> void {
        if (!ctx) return;
        [](std::shared_ptr<GptMusicCubit> c, MusicHistoryItemEntity i, QPointer<QWidget> where) -> QCoro::Task<void> {
            ui::TovikAppDialog::Confirmation o;  // named before the await
            QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
                where, QStringLiteral("Delete Track"),
                QStringLiteral("Are you sure you want to permanently delete this music item?"), QStringLiteral("Delete"), o);
            const std::optional<bool> yes = co_await asking;
            if (yes && *yes && !c->isClosed()) c->deleteHistoryItem(i);
        }(cubit, item, ctx);
    });
    auto* card = new RoundPanel(paint::withAlpha(scheme(context).surface, 0.35),
                           playing ? info.accentColor : paint::withAlpha(scheme(context).outline, 0.25), 16);
    ui::hbox(card, 0, QMargins(12, 10, 12, 10))->addWidget(body);
    card->setObjectName(QStringLiteral("music-history-tile"));
    card->setAccessibleName(title);
    card->setCursor(Qt::PointingHandCursor);
    // The whole card plays the item.
    card->installEventFilter(new Tap(card, [cubit, item] { cubit->selectHistoryItem(item); }));
    return card;
}

// The history: filter chips, then the items (placeholders while the first load runs, an empty
// state when nothing matches), under pull-to-refresh.
class HistoryView : public QWidget {
  public:
    explicit HistoryView(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-history"));
        auto* l = ui::vbox(this, 16);
        auto* chipsHost = new QWidget;
        _chips = ui::hbox(chipsHost, 8);
        l->addWidget(chipsHost);
        _list = new QWidget;
        _listLayout = ui::vbox(_list, 10);
        auto c = _cubit;
        _refresh = new ui::TovikPullToRefresh(_list, [c]() -> QCoro::Task<void> {
            QCoro::Task<void> loading = c->loadHistory();
            co_await loading;
        });
        l->addWidget(_refresh, 1);
        apply(_cubit->state());
    }

    struct Shown {
            QList<MusicHistoryItemEntity> list;
            std::optional<MusicToolType> filter;
            bool loading, playing;
            std::optional<QString> url;
            std::optional<qint64> downloading, deleting;
        bool operator==(const Shown&) const = default;
    };
    void apply(const GptMusicState& s) {
        Shown now{s.historyList, s.historyFilter, s.isHistoryLoading, s.isPlaying, s.currentAudioUrl,
              s.downloadingHistoryId, s.deletingHistoryId};
        if (_shown && *_shown == now) return;
        const bool listChanged = !_shown || _shown->list != now.list || _shown->filter != now.filter;
        _shown = now;
        if (listChanged) {
            ui::clearLayout(_chips);
            const QColor accent = accentOf(s);
            _chips->addWidget(chip(QStringLiteral("All Tracks"), !s.historyFilter, accent,
                                   [c = _cubit] { c->filterHistory(std::nullopt); }, int(s.historyList.size())));
            for (MusicToolType t : {MusicToolType::musicAi, MusicToolType::generateSound, MusicToolType::extractStems}) {
                const int n = int(std::count_if(s.historyList.begin(), s.historyList.end(),
                                                [t](const MusicHistoryItemEntity& i) { return i.tool == t; }));
                _chips->addWidget(chip(toolInfo(t).shortLabel, s.historyFilter == t, toolInfo(t).accentColor,
                                       [c = _cubit, t] { c->filterHistory(t); }, n));
            }
            _chips->addStretch();
        }
        ui::clearLayout(_listLayout);
        const QList<MusicHistoryItemEntity> items = s.filteredHistoryList();
        if (s.isHistoryLoading && s.historyList.isEmpty()) {
            for (int i = 0; i < 5; ++i) {
                shimmer::AppShimmer::Options o;
                o.height = 76;
                o.radius = 16;
                auto* sh = new shimmer::AppShimmer(o);
                sh->setObjectName(QStringLiteral("music-card-shimmer"));
                sh->setFixedHeight(76);
                _listLayout->addWidget(sh);
                _listLayout->addSpacing(2);
            }
        } else if (items.isEmpty()) {
            ui::TovikEmptyWidget::Options o;
            o.title = QStringLiteral("No Music Generated Yet");
            o.message = QStringLiteral("Your generated tracks, sound effects, and stems will appear here.");
            auto* empty = new ui::TovikEmptyWidget(o);
            empty->setObjectName(QStringLiteral("music-history-empty"));
            _listLayout->addWidget(empty);
        } else {
            for (const MusicHistoryItemEntity& item : items) _listLayout->addWidget(historyTile(_cubit, item, s, this));
        }
        _listLayout->addStretch();
    }

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QHBoxLayout* _chips;
    QWidget* _list;
    QVBoxLayout* _listLayout;
    ui::TovikPullToRefresh* _refresh;
    std::optional<Shown> _shown;
};

// The big artwork of the studio's right panel and the line about the dock below it.
class StudioPanel : public QScrollArea {
  public:
    StudioPanel() {
        setObjectName(QStringLiteral("music-studio-panel"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget;
        _layout = ui::vbox(body, 16, QMargins(0, 16, 0, 16));
        setWidget(body);
    }
    void apply(const GptMusicState& s) {
        const Key now{accentOf(s), s.hasActiveAudio(), s.currentAudioTitle, s.currentAudioCover};
        if (_shown && *_shown == now) return;
        _shown = now;
        ui::clearLayout(_layout);
        const QColor accent = now.accent;
        const auto& cs = scheme(this);
        auto* art = new Artwork(accent);
        art->setObjectName(QStringLiteral("music-studio-artwork"));
        art->setFixedHeight(220);
        auto* al = ui::vbox(art, 10, QMargins(16, 16, 16, 16));
        if (s.currentAudioCover && !s.currentAudioCover->isEmpty()) {
            al->setContentsMargins(0, 0, 0, 0);
            ui::TovikNetworkImage::Options o;
            o.src = *s.currentAudioCover;
            o.height = 220;
            o.radius = 20;
            al->addWidget(new ui::TovikNetworkImage(o));
        } else {
            al->addStretch();
            al->addWidget(new ui::GlyphView(glyph::equalizer, 56, accent), 0, Qt::AlignHCenter);
            const QString text = s.hasActiveAudio() ? s.currentAudioTitle.value_or(QStringLiteral("Audio Ready"))
                                                    : QStringLiteral("Select a track or generate new music");
            auto* t = label(text, 15, 300, cs.onSurface, 2, Qt::AlignHCenter);
            t->setObjectName(QStringLiteral("music-studio-art-text"));
            al->addWidget(t);
            al->addStretch();
        }
        _layout->addWidget(art);
        auto* info = new RoundPanel(paint::withAlpha(accent, s.hasActiveAudio() ? 0.08 : 0.0),
                               s.hasActiveAudio() ? paint::withAlpha(accent, 0.6) : QColor(Qt::transparent), 16);
        info->setObjectName(QStringLiteral("music-studio-info"));
        auto* ir = ui::hbox(info, 12, QMargins(14, 12, 14, 12));
        if (s.hasActiveAudio()) {
            auto* badge = new RoundPanel(paint::withAlpha(accent, 0.16), QColor(Qt::transparent), 18);
            badge->setFixedSize(36, 36);
            auto* icon = new ui::GlyphView(glyph::equalizer, 20, accent, badge);
            icon->move(8, 8);
            ir->addWidget(badge);
            auto* texts = new QWidget;
            auto* tc = ui::vbox(texts, 2);
            tc->addWidget(label(QStringLiteral("Now Playing in Studio Dock"), 13, 600, accent, 1));
            tc->addWidget(label(s.currentAudioTitle.value_or(QStringLiteral("Audio Track")), 14, 600, cs.onSurface, 1));
            ir->addWidget(texts, 1);
        } else {
            ir->addWidget(new ui::GlyphView(glyph::info, 20, cs.onSurfaceVariant), 0, Qt::AlignTop);
            ir->addWidget(label(QStringLiteral("Your generated song, sound effect, or stem will automatically load into "
                                               "the persistent player dock at the bottom."),
                                13, 400, cs.onSurfaceVariant),
                          1);
        }
        _layout->addWidget(info);
        _layout->addStretch();
    }

  private:
    // A diagonal tint of the accent, strong at the top left.
    class Artwork : public QWidget {
      public:
        explicit Artwork(QColor accent) : _accent(accent) {}

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(rect().topLeft(), rect().bottomRight());
            g.setColorAt(0, paint::withAlpha(_accent, 0.45));
            g.setColorAt(1, paint::withAlpha(_accent, 0.06));
            p.setPen(QPen(paint::withAlpha(_accent, 0.5), 1));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        }

      private:
        QColor _accent;
    };
    struct Key {
        QColor accent;
        bool active;
        std::optional<QString> title, cover;
        bool operator==(const Key&) const = default;
    };
    QVBoxLayout* _layout;
    std::optional<Key> _shown;
};

// The two tabs over the studio's right panel: the player and the history with its count. The
// chosen tab is tinted and bordered in the accent colour; a new choice eases both tabs between
// their looks over 150 ms, at once off screen or with animations off.
class DesktopTabSwitcher : public RoundPanel {
  public:
    explicit DesktopTabSwitcher(std::shared_ptr<GptMusicCubit> cubit)
        : RoundPanel(QColor(Qt::transparent), QColor(), 14), _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-tab-switcher"));
        auto* row = ui::hbox(this, 6, QMargins(4, 4, 4, 4));
        for (int index : {0, 1}) {
            Tab& t = _tabs[index];
            t.panel = new RoundPanel(QColor(Qt::transparent), QColor(Qt::transparent), 10);
            t.panel->setObjectName(index == 0 ? QStringLiteral("music-tab-player") : QStringLiteral("music-tab-history"));
            t.panel->setCursor(Qt::PointingHandCursor);
            auto* tr = ui::hbox(t.panel, 8, QMargins(12, 8, 12, 8));
            tr->addStretch();
            t.icon = new ui::GlyphView(index == 0 ? glyph::equalizer : glyph::history, 18, QColor());
            tr->addWidget(t.icon);
            t.label = label(QString(), 13, 500, QColor(), 1);
            tr->addWidget(t.label);
            tr->addStretch();
            t.panel->installEventFilter(new Tap(t.panel, [c = _cubit, index] { c->setExpandedRightPanelTab(index); }));
            row->addWidget(t.panel, 1);
        }
        _glide.setObjectName(QStringLiteral("music-tab-glide"));
        connect(&_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { paintTabs(v.toDouble()); });
    }
    void apply(const GptMusicState& s) {
        const Key now{s.expandedRightPanelTab, int(s.historyList.size()), accentOf(s)};
        if (_shown && *_shown == now) return;
        const bool moved = _shown && _shown->tab != now.tab;
        _shown = now;
        const auto& cs = scheme(this);
        setColors(paint::withAlpha(cs.surface, 0.5), paint::withAlpha(cs.outline, 0.25));
        _tabs[0].text = QStringLiteral("Live Studio Player");
        _tabs[1].text = QStringLiteral("History (") + QString::number(now.count) + QLatin1Char(')');
        for (Tab& t : _tabs) {
            t.label->setText(t.text);
            t.panel->setAccessibleName(t.text);
        }
        const double target = now.tab == 1 ? 1 : 0;
        if (moved && animates(this)) {
            // From where the tabs stand now, so a choice made mid-way turns round there.
            const double from = _pos;
            _glide.stop();
            {
                const QSignalBlocker quiet(&_glide);  // new ends repaint nothing until the run starts
                _glide.setStartValue(from);
                _glide.setEndValue(target);
                _glide.setDuration(int(std::lround(150 * std::abs(target - from))));
            }
            _glide.start();
            return;
        }
        if (_glide.state() == QAbstractAnimation::Running && !moved) return paintTabs(_pos);  // a new count or accent
        _glide.stop();
        paintTabs(target);
    }
    // How far the look stands toward the history tab: 0 the player tab chosen, 1 the history tab.
    double position() const { return _pos; }

  protected:
    void hideEvent(QHideEvent*) override {
        if (_glide.state() != QAbstractAnimation::Running) return;
        _glide.stop();
        paintTabs(_glide.endValue().toDouble());
    }

  private:
    struct Key {
        int tab, count;
        QColor accent;
        bool operator==(const Key&) const = default;
    };
    struct Tab {
        RoundPanel* panel = nullptr;
        ui::GlyphView* icon = nullptr;
        ui::TovikText* label = nullptr;
        QString text;
    };
    void paintTabs(double pos) {
        _pos = pos;
        const auto& cs = scheme(this);
        const QColor accent = _shown ? _shown->accent : cs.primary;
        for (int index : {0, 1}) {
            Tab& t = _tabs[index];
            const double k = index == 1 ? pos : 1 - pos;  // how chosen this tab looks
            t.panel->setColors(paint::withAlpha(accent, 0.14 * k), paint::withAlpha(accent, 0.55 * k));
            t.icon->setLook(index == 0 ? glyph::equalizer : glyph::history, core::lerpColor(cs.onSurfaceVariant, accent, k));
            const int weight = k >= 0.5 ? 600 : 500;  // semibold once mostly chosen
            const QColor ink = core::lerpColor(cs.onSurfaceVariant, cs.onSurface, k);
            t.label->setStyle(ui::AppTypography::textStyle(weight, 13, 1.35, 0).withColor(ink));
        }
    }

    std::shared_ptr<GptMusicCubit> _cubit;
    Tab _tabs[2];
    std::optional<Key> _shown;
    double _pos = 0;
    QVariantAnimation _glide{this};
};

// A view of the state: the page hands every new state to its current layout.
class StateView : public QWidget {
  public:
    virtual void apply(const GptMusicState& s) = 0;
};

// A body with the player card laid over its bottom edge.
class Docked : public QWidget {
  public:
    enum class Form { fullWidth, centred };
    Docked(QWidget* content, PlayerCard* card, Form form) : _content(content), _card(card), _form(form) {
        content->setParent(this);
        card->setParent(this);
        card->raise();
    }
    void relayout() {
        _content->setGeometry(rect());
        if (_card->isHidden()) return;
        if (_form == Form::fullWidth) {
            const int h = _card->sizeHint().height();
            _card->setGeometry(0, height() - h, width(), h);
        } else {
            const int w = std::min(1000, std::max(0, width() - 48));
            const int h = _card->sizeHint().height();
            _card->setGeometry((width() - w) / 2, height() - 12 - h, w, h);
        }
        _card->raise();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

  private:
    QWidget* _content;
    PlayerCard* _card;
    Form _form;
};

// The form of the selected tool, rebuilt when the tool changes.
class FormHost : public QWidget {
  public:
    explicit FormHost(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) { _layout = ui::vbox(this); }
    void apply(const GptMusicState& s) {
        if (!_form || _tool != s.selectedTool) {
            ui::clearLayout(_layout);
            _tool = s.selectedTool;
            _form = new FormSection(_cubit, s.selectedTool);
            _layout->addWidget(_form);
        }
        _form->apply(s);
    }

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QVBoxLayout* _layout;
    QPointer<FormSection> _form;
    MusicToolType _tool = MusicToolType::musicAi;
};

QWidget* historyAction(const std::shared_ptr<GptMusicCubit>& cubit) {
    auto* b = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::history).withSize(22), [cubit] {
        if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/music-gpt/history"), std::any(cubit));
    }, QStringLiteral("Music Library"));
    b->setObjectName(QStringLiteral("music-open-library"));
    return b;
}

QScrollArea* scroller(QWidget* body) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(body);
    return area;
}

// Below 600 px: the tool chips, the form in a scroll area, the player card over the bottom.
class CompactLayout : public StateView {
  public:
    explicit CompactLayout(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-compact"));
        auto* l = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Rovaz EDA");
        bar.macOsTitleBar = true;
        bar.automaticallyImplyLeading = false;
        if (auto* r = core::AppRouter::router(); r && r->canPop()) {
            auto* back = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::arrowBack).withSize(22), [c = _cubit] {
                c->cancelPolling();
                if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
            }, QStringLiteral("Back"));
            bar.leading = back;
        }
        bar.actions = {historyAction(_cubit)};
        l->addWidget(new ui::TovikAppBar(bar));
        auto* content = new QWidget;
        auto* cl = ui::vbox(content, 12, QMargins(16, 8, 16, 0));
        _tools = new ToolSelector(_cubit);
        cl->addWidget(_tools);
        auto* body = new QWidget;
        auto* bl = ui::vbox(body);
        _form = new FormHost(_cubit);
        bl->addWidget(_form);
        _trailing = new QWidget;
        bl->addWidget(_trailing);
        bl->addStretch();
        cl->addWidget(scroller(body), 1);
        _card = new PlayerCard(_cubit, QMargins(16, 0, 16, 12));
        _dock = new Docked(content, _card, Docked::Form::fullWidth);
        l->addWidget(_dock, 1);
    }
    void apply(const GptMusicState& s) override {
        _tools->apply(s);
        _form->apply(s);
        _card->apply(s);
        _trailing->setFixedHeight(s.hasActiveAudio() ? 140 : 32);
        _dock->relayout();
    }

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    ToolSelector* _tools;
    FormHost* _form;
    QWidget* _trailing;
    PlayerCard* _card;
    Docked* _dock;
};

// From 600 px: the form on the left (6 shares), the player or the history on the right (5).
class ExpandedLayout : public StateView {
  public:
    explicit ExpandedLayout(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-expanded"));
        auto* l = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Rovaz EDA Studio");
        bar.horizontalInset = 32;
        bar.macOsTitleBar = true;
        auto* refresh = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::refresh).withSize(22),
                                                     [c = _cubit] { c->loadHistory(); },
                                                     QStringLiteral("Refresh history"));
        refresh->setObjectName(QStringLiteral("music-refresh-history"));
        bar.actions = {refresh};
        l->addWidget(new ui::TovikAppBar(bar));
        auto* content = new QWidget;
        _rowLayout = ui::hbox(content, 0, QMargins(32, 0, 32, 0));
        auto* left = new QWidget;
        auto* ll = ui::vbox(left, 16, QMargins(0, 8, 24, 24));
        _tools = new ToolSelector(_cubit);
        ll->addWidget(_tools);
        _form = new FormHost(_cubit);
        ll->addWidget(_form);
        ll->addStretch();
        _rowLayout->addWidget(scroller(left), 6);
        auto* divider = new QWidget;
        divider->setFixedWidth(1);
        divider->setAutoFillBackground(true);
        QPalette pal = divider->palette();
        pal.setColor(QPalette::Window, paint::withAlpha(scheme(this).outline, 0.25));
        divider->setPalette(pal);
        _rowLayout->addWidget(divider);
        auto* right = new QWidget;
        auto* rl = ui::vbox(right, 12, QMargins(24, 8, 0, 0));
        _switcher = new DesktopTabSwitcher(_cubit);
        rl->addWidget(_switcher);
        _studio = new StudioPanel;
        rl->addWidget(_studio, 1);
        _history = new HistoryView(_cubit);
        rl->addWidget(_history, 1);
        _rowLayout->addWidget(right, 5);
        _card = new PlayerCard(_cubit, QMargins());
        _dock = new Docked(content, _card, Docked::Form::centred);
        l->addWidget(_dock, 1);
    }
    void apply(const GptMusicState& s) override {
        _tools->apply(s);
        _form->apply(s);
        _switcher->apply(s);
        const bool player = s.expandedRightPanelTab == 0;
        _studio->setVisible(player);
        _history->setVisible(!player);
        if (player)
            _studio->apply(s);
        else
            _history->apply(s);
        _card->apply(s);
        QMargins m = _rowLayout->contentsMargins();
        m.setBottom(s.hasActiveAudio() ? 104 : 0);
        _rowLayout->setContentsMargins(m);
        _dock->relayout();
    }

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QHBoxLayout* _rowLayout;
    ToolSelector* _tools;
    FormHost* _form;
    DesktopTabSwitcher* _switcher;
    StudioPanel* _studio;
    HistoryView* _history;
    PlayerCard* _card;
    Docked* _dock;
};

// Shows the state holder's messages once each and clears them; `dialogs` also opens the message
// dialog of a refused submission.
void showMessages(QWidget* where, const std::shared_ptr<GptMusicCubit>& cubit, const GptMusicState& s, bool dialogs) {
    bool shown = false;
    if (s.errorMessage && !s.errorMessage->isEmpty()) {
        ui::TovikSnackBar::showError(where, *s.errorMessage);
        shown = true;
    }
    if (s.successMessage && !s.successMessage->isEmpty()) {
        ui::TovikSnackBar::showSuccess(where, *s.successMessage);
        shown = true;
    }
    if (dialogs && s.dialogMessage && !s.dialogMessage->isEmpty()) {
        [](QPointer<QWidget> w, QString title, QString message) -> QCoro::Task<void> {
            ui::TovikAppDialog::Confirmation o;  // named before the await
            QCoro::Task<std::optional<bool>> asking =
                ui::TovikAppDialog::showConfirmation(w, title, message, QStringLiteral("OK"), o);
            co_await asking;
        }(where, s.dialogTitle.value_or(QString()), *s.dialogMessage);
        shown = true;
    }
    if (shown) cubit->clearMessages();
}

class MusicPage : public QWidget {
  public:
    explicit MusicPage(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
        setObjectName(QStringLiteral("music-page"));
        auto* l = ui::vbox(this);
        auto c = _cubit;
        QPointer<MusicPage> self(this);
        auto build = [self, c](bool compact) -> QWidget* {
            StateView* v = compact ? static_cast<StateView*>(new CompactLayout(c)) : new ExpandedLayout(c);
            if (self) self->_view = v;
            v->apply(c->state());
            return v;
        };
        l->addWidget(new ui::AppAdaptiveLayout([build] { return build(true); }, nullptr,
                                               [build] { return build(false); }));
        _sub = _cubit->stream().listen([self](GptMusicState s) {
            if (!self) return;
            if (self->_view) self->_view->apply(s);
            showMessages(self, self->_cubit, s, true);
        });
    }
    ~MusicPage() override {
        _sub.cancel();
        _cubit->cancelPolling();
        _cubit->close();
    }

  private:
    std::shared_ptr<GptMusicCubit> _cubit;
    QPointer<StateView> _view;
    StreamSubscription _sub;
};

class HistoryPage : public QWidget {
  public:
    HistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned) : _cubit(std::move(cubit)), _owned(owned) {
        setObjectName(QStringLiteral("music-history-page"));
        auto* l = ui::vbox(this);
        ui::TovikAppBar::Options bar;
        bar.title = QStringLiteral("Music Library");
        bar.macOsTitleBar = true;
        bar.automaticallyImplyLeading = false;
        bar.leading = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::arrowBack).withSize(22), [] {
            if (auto* r = core::AppRouter::router(); r && r->canPop()) r->pop();
        }, QStringLiteral("Back"));
        auto* refresh = new ui::TovikRoundIconButton(ui::TovikIcon::material(glyph::refresh).withSize(22),
                                                     [c = _cubit] { c->loadHistory(); },
                                                     QStringLiteral("Refresh Library"));
        refresh->setObjectName(QStringLiteral("music-refresh-library"));
        bar.actions = {refresh};
        l->addWidget(new ui::TovikAppBar(bar));
        auto* content = new QWidget;
        _body = ui::vbox(content, 0, QMargins(16, 12, 16, 16));
        _history = new HistoryView(_cubit);
        _body->addWidget(_history, 1);
        _card = new PlayerCard(_cubit, QMargins(16, 0, 16, 12));
        _dock = new Docked(content, _card, Docked::Form::fullWidth);
        l->addWidget(_dock, 1);
        apply(_cubit->state());
        QPointer<HistoryPage> self(this);
        _sub = _cubit->stream().listen([self](GptMusicState s) {
            if (!self) return;
            const bool messages = s.errorMessage != self->_lastError || s.successMessage != self->_lastSuccess;
            self->apply(s);
            if (messages) showMessages(self, self->_cubit, s, false);
        });
    }
    ~HistoryPage() override {
        _sub.cancel();
        if (_owned) _cubit->close();
    }

  private:
    void apply(const GptMusicState& s) {
        _lastError = s.errorMessage;
        _lastSuccess = s.successMessage;
        _history->apply(s);
        _card->apply(s);
        QMargins m = _body->contentsMargins();
        m.setBottom(s.hasActiveAudio() ? 140 : 16);
        _body->setContentsMargins(m);
        _dock->relayout();
    }

    std::shared_ptr<GptMusicCubit> _cubit;
    bool _owned;
    QVBoxLayout* _body;
    HistoryView* _history;
    PlayerCard* _card;
    Docked* _dock;
    std::optional<QString> _lastError, _lastSuccess;
    StreamSubscription _sub;
};

}  // namespace

QWidget* makeGptMusicPage(std::shared_ptr<GptMusicCubit> cubit) {
    return new MusicPage(std::move(cubit));
}

QWidget* makeGptMusicHistoryPage(std::shared_ptr<GptMusicCubit> cubit, bool owned) {
    return new HistoryPage(std::move(cubit), owned);
}

QString musicTimeText(std::chrono::milliseconds d) {
    const long long seconds = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(d).count());
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString musicSubmitLabel(int toolIndex, bool submitting, bool polling, int seconds) {
    const auto tool = MusicToolType(toolIndex);
    if (tool == MusicToolType::promptToLyrics)
        return submitting ? QStringLiteral("Writing Lyrics...") : QStringLiteral("Generate Song Lyrics");
    const QString n = QString::number(seconds);
    if (!submitting && !polling) {
        switch (tool) {
            case MusicToolType::musicAi: return QStringLiteral("Generate Music Track");
            case MusicToolType::generateSound: return QStringLiteral("Generate Sound Effect");
            case MusicToolType::extractStems: return QStringLiteral("Extract Audio Stem");
            case MusicToolType::promptToLyrics: break;
        }
    }
    if (!polling) return QStringLiteral("Submitting Job...");
    switch (tool) {
        case MusicToolType::generateSound: return QStringLiteral("Synthesizing Sound (") + n + QStringLiteral("s)...");
        case MusicToolType::extractStems: return QStringLiteral("Extracting Stem (") + n + QStringLiteral("s)...");
        default: return QStringLiteral("Generating Track (") + n + QStringLiteral("s)...");
    }
}

}  // namespace tovik::gpt_music
