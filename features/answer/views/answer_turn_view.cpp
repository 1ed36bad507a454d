/*
 * Lays out one turn of the thread as a fixed column of slots and fills them again for each new
 * state. setEntry() picks the layout; ordinary() or shoppingLayout() then decides slot by slot
 * what to show, helped by the flags of AnswerTurnFacts and by attachment(), notice() and
 * related(), which both layouts share. Content enters a slot under a key: a constant key with an
 * update callback lets the widget stay while its values change, and a key made from the content
 * changes with it. An empty key marks an empty slot, which the lookup methods rely on.
 */
#include "features/answer/views/answer_turn_view.h"

#include "features/answer/presentation/answer_html.h"
#include "features/answer/presentation/answer_progress.h"
#include "features/answer/widgets/answer_attachment.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_html_reveal.h"
#include "features/answer/widgets/answer_map_card.h"
#include "features/answer/widgets/answer_shopping.h"
#include "features/answer/widgets/answer_source_rail.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_synthesis_card.h"
#include "features/answer/widgets/answer_turn.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/answer/widgets/answer_video_cards.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovik::answer {
namespace {

// Only these English phrases at the start of the trimmed, lower-cased query count: "Create image
// of a cat" matches, "please create an image" does not.
bool startsWithMediaWords(const QString& query) {
    const QString q = query.trimmed().toLower();
    for (const char* p : {"create an image", "create image", "edit an image", "edit image", "image to video"})
        if (q.startsWith(QLatin1String(p))) return true;
    return false;
}

QWidget* blank(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

template <typename W>
W* inSlide(AnswerSwap* slot) {
    auto* slide = qobject_cast<AnswerSlideIn*>(slot->child());
    return slide ? qobject_cast<W*>(slide->child()) : nullptr;
}

class Padded final : public QWidget {
  public:
    Padded(QWidget* child, QMargins m) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(m);
        l->addWidget(child);
    }
};

}  // namespace

// Works from the entry alone, so related() and shoppingLayout() can derive the flags again for
// themselves. The order matters: imageTool feeds mediaPrompt, which feeds mediaTurn and
// textPrompt.
AnswerTurnFacts AnswerTurnFacts::of(const AnswerEntry& e) {
    AnswerTurnFacts f;
    const auto tool = e.prompt.tool;
    f.answering = e.status == AnswerEntryStatus::answering;
    f.imageTool =
        tool == prompt_bar::AnswerPromptTool::createImage || tool == prompt_bar::AnswerPromptTool::editImage;
    // The wording counts as well as the tool: "create image of a fox" under the search tool sets
    // mediaPrompt and so clears textPrompt.
    f.mediaPrompt = e.prompt.isMediaJob() || f.imageTool ||
                    tool == prompt_bar::AnswerPromptTool::imageToVideo ||
                    startsWithMediaWords(e.prompt.query);
    f.playableVideo = e.video && (!e.video->videoId.trimmed().isEmpty() || !e.video->src.trimmed().isEmpty());
    f.mediaTurn = f.mediaPrompt || f.playableVideo || answerIsPicture(e.html);
    f.textPrompt = tool == prompt_bar::AnswerPromptTool::search && !f.mediaPrompt;
    f.research = e.isDeepResearch() || e.isCanvas();
    // Follow-ups that are there early wait until the text is complete or the turn ends, so they do
    // not stand below an answer that still grows.
    f.showFollowUps = !e.followUps.isEmpty() && (e.textComplete || !f.answering);
    return f;
}

bool answerIsShoppingThread(const QList<AnswerEntry>& turns) {
    for (const auto& t : turns)
        if (t.prompt.tool == prompt_bar::AnswerPromptTool::cloudShopping ||
            shoppingHasPreferences(t.prompt.query))
            return true;
    return false;
}

// Creates the slots once, in the order they stand on the page; later calls only change their
// content or show and hide the two text boxes. sectionNames() repeats this order by hand, so a
// slot moved here must move there too.
AnswerTurnView::AnswerTurnView(int turnId, AnswerTurnCallbacks callbacks, QWidget* parent)
    : QWidget(parent), _turnId(turnId), _cb(std::move(callbacks)) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto slot = [this] {
        auto* s = new AnswerSwap(this);
        _column->addWidget(s);
        return s;
    };
    _question = slot();
    _chips = slot();
    _attachment = slot();
    _sources = slot();
    _map = slot();
    _answer = new AnswerSynthesisCard(nullptr);
    _answerBox = new Padded(_answer, QMargins(16, 12, 16, 0));
    _answerBox->setParent(this);
    _column->addWidget(_answerBox);
    // The first callback makes the view for a piece of text and the updater below puts a changed
    // piece into an existing view. Both pass the same fields and must stay in step, or an updated
    // view would differ from a new one.
    _shopText = new AnswerHtmlReveal([this](const QString& piece) -> QWidget* {
        return buildAnswerTurn({piece, QString(), false, _cb.onAskSelection}, nullptr);
    });
    _shopText->setUpdater([this](QWidget* view, const QString& piece) {
        return updateAnswerTurn(view, {piece, QString(), false, _cb.onAskSelection});
    });
    auto* shopBox = new Padded(_shopText, QMargins(16, 12, 16, 0));
    shopBox->setParent(this);
    // clearAll(), shoppingLayout() and sectionNames() find the box by this name, since no member
    // holds it; the name must be the same in all of them.
    shopBox->setObjectName(QStringLiteral("shopText"));
    _column->addWidget(shopBox);
    _progress = slot();
    _results = slot();
    _notice = slot();
    _collage = slot();
    _banner = slot();
    _related = slot();
    _column->addWidget(blank(12));
    _answerBox->hide();
    shopBox->hide();
}

// Brings the slots up to the given state. A null entry only hides the view and leaves the sections
// as they are, so a later entry goes on from them.
void AnswerTurnView::setEntry(const AnswerEntry* entry, const QString& chatId, bool shopping, bool isLast,
                              int index) {
    _hasEntry = entry != nullptr;
    setVisible(_hasEntry);
    if (!entry) return;
    // ordinary() never touches the chips, progress and results slots, so after a change of layout
    // they would keep their shopping content. Before the first entry there is nothing to clear.
    if (_built && shopping != _shopping) clearAll();
    _built = true;
    _shopping = shopping;
    if (shopping)
        shoppingLayout(*entry, isLast);
    else
        ordinary(*entry, chatId, isLast, index);
    updateGeometry();
}

void AnswerTurnView::clearAll() {
    for (AnswerSwap* s : {_question, _chips, _attachment, _sources, _map, _progress, _results, _notice,
                          _collage, _banner, _related})
        s->show<QWidget>(QString(), [] { return new QWidget; });
    _answerBox->hide();
    findChild<QWidget*>(QStringLiteral("shopText"))->hide();
}

// A section with nothing to show still gets an empty widget, because its slot may hold what an
// earlier state put there.
void AnswerTurnView::ordinary(const AnswerEntry& e, const QString& chatId, bool isLast, int index) {
    const AnswerTurnFacts f = AnswerTurnFacts::of(e);
    // 1. The question card.
    const QString query = e.prompt.query;
    const int sourceCount = int(e.sources.size());
    // The key stays the same while the turn streams, so the card is not tied to the source count;
    // the second callback hands it the new values.
    _question->show<AnswerSlideIn>(
        QStringLiteral("question"),
        [&] {
            auto* card = new AnswerQueryCard(query, sourceCount, !f.mediaTurn, this);
            return new AnswerSlideIn(new Padded(card, QMargins(16, 16, 16, 0)), 8);
        },
        [&](AnswerSlideIn* slide) {
            if (auto* card = slide->child()->findChild<AnswerQueryCard*>())
                card->setInputs(query, sourceCount, !f.mediaTurn);
        });
    // 2. The attachment.
    attachment(e);
    // 3. Sources.
    if (e.sources.isEmpty() && e.images.isEmpty()) {
        // The shimmer keeps the place only while sources may still come, and a media prompt gets
        // none. The other case uses the key "source-empty" and not an empty one, so sectionNames()
        // has to leave it out by name.
        if (f.answering && !f.mediaPrompt)
            _sources->show<QWidget>(QStringLiteral("source-shimmer"), [] {
                return new Padded(new AnswerSourceShimmer, QMargins(0, 12, 0, 0));
            });
        else
            _sources->show<QWidget>(QStringLiteral("source-empty"), [] { return new QWidget; });
    } else {
        QList<HomeImage> images;
        for (const auto& i : e.images) images << HomeImage::fromAnswer(i);
        const auto tags = SourceTag::fromAnswerList(e.sources);
        const int id = _turnId;
        // Images alone are enough for the rail. Its callback holds copies of the function and the
        // turn id instead of this, so it does not depend on the view.
        _sources->show<Padded>(
            QStringLiteral("sources"),
            [&] {
                return new Padded(new AnswerSourceRail(tags, images, QStringLiteral("turn_%1_").arg(id),
                                                       [cb = _cb.onOpenSources, id](AnswerMediaTab tab) {
                                                           if (cb) cb(id, tab);
                                                       }),
                                  QMargins(0, 12, 0, 0));
            },
            [&](Padded* p) {
                if (auto* rail = p->findChild<AnswerSourceRail*>()) rail->setInputs(tags, images);
            });
    }
    // 4. The map.
    if (e.mapList && !e.mapList->isEmpty() && !locatedPlaces(*e.mapList).isEmpty()) {
        // One located place is enough to show the map; the card then gets the whole list, places
        // without a location included.
        const QList<MapData> places = *e.mapList;
        _map->show<AnswerSlideIn>(
            QStringLiteral("map"),
            [&] {
                return new AnswerSlideIn(new Padded(new AnswerMapCard(places, this), QMargins(0, 12, 0, 0)),
                                         12);
            },
            [&](AnswerSlideIn* s) {
                if (auto* card = s->child()->findChild<AnswerMapCard*>()) card->setPlaces(places);
            });
    } else {
        _map->show<QWidget>(QString(), [] { return new QWidget; });
    }
    // 5. The answer card.
    const bool showAnswer = !e.html.trimmed().isEmpty() || f.answering || f.research || f.playableVideo;
    // The card also stands without text when it has something else to hold: the progress of a
    // running turn, a research card or a video. A text turn stopped before its first word has none
    // of these, so the card goes and the notice stands alone.
    _answerBox->setVisible(showAnswer);
    if (showAnswer) {
        AnswerSynthesisInput in;
        in.html = e.html;
        in.prompt = e.prompt.query;
        in.chatId = chatId;
        in.turnIndex = index;
        in.likeStatus = e.likeStatus;
        const int id = _turnId;
        in.onLikeStatus = [cb = _cb.onLikeStatus, id](int s) {
            if (cb) cb(id, s);
        };
        // Copy and Read aloud depend on a text turn, the ratings on a turn that is not incognito,
        // Download on both: an incognito text turn gets Copy and Read aloud only.
        in.showCopy = in.showListen = !f.mediaTurn;
        in.showLike = in.showDislike = !e.prompt.isIncognito;
        in.showDownload = !f.mediaTurn && !e.prompt.isIncognito;
        in.onAskSelection = _cb.onAskSelection;
        in.isPicture = f.imageTool;
        in.isDone = e.status == AnswerEntryStatus::done;
        in.isTextPrompt = f.textPrompt;
        if (AnswerProgress::shows(e)) in.progressLabel = AnswerProgress::of(e).label;
        in.hasResearch = f.research;
        if (f.playableVideo) {
            VideoRef video = e.video;
            const QString title = e.prompt.query;
            _answer->videoSlot()->show<QWidget>(QStringLiteral("video"), [&] {
                return new Padded(makeVideoCard(video, title), QMargins(0, 0, 0, 12));
            });
        } else {
            _answer->videoSlot()->show<QWidget>(QString(), [] { return new QWidget; });
        }
        if (f.research) {
            const bool canvas = e.isCanvas();
            const QString title =
                canvas ? e.canvasTitle.value_or(QString()) : e.deepResearchTitle.value_or(QString());
            const QString description = canvas && !e.canvasDescription.value_or(QString()).isEmpty()
                                            ? *e.canvasDescription
                                            : answerPlainText(e.html);
            const QString reportTitle =
                !title.isEmpty() ? title
                                 : (canvas ? QStringLiteral("Canvas") : QStringLiteral("Deep Research"));
            const QString more =
                e.isDeepResearch() ? e.deepResearchDescription.value_or(QString()).trimmed() : QString();
            const bool answering = f.answering;
            // The card has no update callback, so the key must change with its content. The two
            // long texts enter as hashes to keep it short, and the answering flag gives a new card
            // when the turn ends.
            const QString key = u"research:"_qs + title + u'|' + QString::number(answering) + u'|' +
                                QString::number(qHash(description)) + u'|' + QString::number(qHash(more));
            _answer->researchSlot()->show<QWidget>(key, [&] {
                auto* box = new QWidget;
                auto* col = new QVBoxLayout(box);
                col->setContentsMargins(16, 0, 16, 0);
                col->addWidget(new AnswerExpandableCard(
                    title, description, canvas, answering,
                    [cb = _cb.onOpenReport, id, reportTitle] {
                        if (cb) cb(id, reportTitle);
                    },
                    this));
                if (!more.isEmpty()) {
                    auto st = textStylesOf(this).text14;
                    st.height = 1.5;
                    col->addSpacing(12);
                    col->addWidget(new ui::TovikText(more, st));
                }
                return box;
            });
        } else {
            _answer->researchSlot()->show<QWidget>(QString(), [] { return new QWidget; });
        }
        _answer->setInput(std::move(in));
    }
    notice(e);
    // 7, 8. The banner collage and the product banner. The products are read from the banner's
    // HTML, so the collage stands only when none could be read: both would show the same products.
    if (e.products.isEmpty() && e.shoppingBannerHtml && !e.shoppingBannerHtml->trimmed().isEmpty()) {
        const QString html = *e.shoppingBannerHtml;
        _collage->show<QWidget>(u"collage:"_qs + QString::number(qHash(html)),
                                [&] { return new AnswerSlideIn(new AnswerShoppingCollage(html, this), 12); });
    } else {
        _collage->show<QWidget>(QString(), [] { return new QWidget; });
    }
    if (!e.products.isEmpty()) {
        QList<HomeShoppingItem> items;
        for (const auto& p : e.products) items << HomeShoppingItem::fromAnswer(p);
        _banner->show<QWidget>(u"banner:"_qs + QString::number(items.size()),
                               [&] { return new AnswerSlideIn(new AnswerShoppingBanner(items, this), 12); });
    } else {
        _banner->show<QWidget>(QString(), [] { return new QWidget; });
    }
    related(e, isLast);
}

void AnswerTurnView::attachment(const AnswerEntry& e) {
    if (!e.prompt.attachment) {
        _attachment->show<QWidget>(QString(), [] { return new QWidget; });
        return;
    }
    const prompt_bar::AnswerAttachment a = *e.prompt.attachment;
    const bool image = a.kind == prompt_bar::AnswerAttachmentKind::image;
    _attachment->show<QWidget>(u"attachment:"_qs + QString::number(int(a.kind)) + u':' + a.path, [&] {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(16, 10, 16, 0);
        if (image)
            row->addWidget(new AnswerAttachedImage(a.path, a.name(), box));
        else
            row->addWidget(new AnswerAttachmentTag(a, box));
        row->addStretch(1);
        return box;
    });
}

// Chooses message and buttons by status, then shows one notice or empties the slot. A status
// without a case of its own leaves the message empty, so the notice of a failed try goes once the
// turn answers again.
void AnswerTurnView::notice(const AnswerEntry& e) {
    const int id = _turnId;
    auto retry = [cb = _cb.onRetry, id] {
        if (cb) cb(id);
    };
    QString message;
    bool error = false;
    // Each stays empty unless a case sets it: failed and stopped turns can be retried, a notSafe
    // one leads to login, a blocked one has neither.
    std::function<void()> onRetry, onLogin;
    bool guest = false;
    switch (e.status) {
        case AnswerEntryStatus::failed:
            message = e.message;
            error = true;
            onRetry = retry;
            break;
        case AnswerEntryStatus::stopped:
            // A turn stopped after its content was ready counts as complete: no message and no
            // retry.
            if (e.contentReady()) break;
            message = e.html.trimmed().isEmpty() ? QStringLiteral("Stopped before the answer arrived.")
                                                 : QStringLiteral("Stopped. The answer may be incomplete.");
            onRetry = retry;
            break;
        case AnswerEntryStatus::blocked:
            message = e.message;
            break;
        case AnswerEntryStatus::notSafe:
            message = e.message;
            onLogin = _cb.onLogin;
            break;
        case AnswerEntryStatus::guestLimit:
            message = e.message;
            guest = true;
            break;
        default:
            break;
    }
    // Only the guest limit gets its notice without a message.
    if (message.isEmpty() && !guest) {
        _notice->show<QWidget>(QString(), [] { return new QWidget; });
        return;
    }
    // With the status in the key, the same message under another status still gives a new notice
    // with the buttons that belong to it.
    const QString key = QStringLiteral("notice:%1:%2").arg(int(e.status)).arg(message);
    _notice->show<QWidget>(key, [&]() -> QWidget* {
        QWidget* n = guest ? static_cast<QWidget*>(new AnswerGuestLimitNotice(message, _cb.onLogin, this))
                           : new AnswerTurnNotice(message, error, onRetry, onLogin, this);
        n->setObjectName(QStringLiteral("notice"));
        // noticeText() reads the message back from here, so it need not know which of the two
        // notice classes is shown.
        n->setAccessibleDescription(message);
        return new AnswerSlideIn(new Padded(n, QMargins(16, 12, 16, 0)), 12);
    });
}

// Only the last turn offers follow-ups: once a newer question is added, the next update empties
// this slot in the turn above it. The questions form the key, so a changed list makes a new
// section.
void AnswerTurnView::related(const AnswerEntry& e, bool isLast) {
    const AnswerTurnFacts f = AnswerTurnFacts::of(e);
    if (isLast && f.showFollowUps) {
        const QList<QString> questions = e.followUps;
        _related->show<QWidget>(u"related:"_qs + questions.join(u'|'), [&] {
            return new AnswerSlideIn(new AnswerRelatedSection(questions, _cb.onAsk, this), 12);
        });
    } else {
        _related->show<QWidget>(QString(), [] { return new QWidget; });
    }
}

// Shows the prompt as chips, the text without the answer card and the products as results, and
// empties the slots that only ordinary() fills.
void AnswerTurnView::shoppingLayout(const AnswerEntry& e, bool isLast) {
    const AnswerTurnFacts f = AnswerTurnFacts::of(e);
    _question->show<QWidget>(QString(), [] { return new QWidget; });
    _sources->show<QWidget>(QString(), [] { return new QWidget; });
    _map->show<QWidget>(QString(), [] { return new QWidget; });
    _banner->show<QWidget>(QString(), [] { return new QWidget; });
    _answerBox->hide();
    QList<QString> chips = shoppingPreferenceValues(e.prompt.query);
    // A prompt without preference values appears whole as a single chip, so that the turn still
    // has a place to pin. A blank prompt leaves no chip, and questionAnchor() then returns null.
    if (chips.isEmpty() && !e.prompt.query.trimmed().isEmpty()) chips << e.prompt.query.trimmed();
    if (!chips.isEmpty())
        _chips->show<QWidget>(u"chips:"_qs + chips.join(u'|'), [&] {
            return new AnswerSlideIn(new AnswerShoppingPromptChips(chips, this), 8);
        });
    else
        _chips->show<QWidget>(QString(), [] { return new QWidget; });
    attachment(e);
    auto* shopBox = findChild<QWidget*>(QStringLiteral("shopText"));
    const QString html = e.html.trimmed();
    shopBox->setVisible(!html.isEmpty());
    _shopText->setInput(html, f.answering);
    if (AnswerProgress::shows(e)) {
        // Until the text is complete the products decide the label: with none it is "Finding
        // products...", from the first one on "Writing an answer...". After that AnswerProgress
        // supplies the label. The constant key lets the label change within the same panel.
        const QString label = e.textComplete
                                  ? AnswerProgress::of(e).label
                                  : (e.products.isEmpty() ? QStringLiteral("Finding products...")
                                                          : QStringLiteral("Writing an answer..."));
        _progress->show<QWidget>(
            QStringLiteral("progress"),
            [&] { return new Padded(new AnswerProgressPanel(label, this), QMargins(16, 12, 16, 0)); },
            [&](QWidget* w) {
                if (auto* p = w->findChild<AnswerProgressPanel*>()) p->setLabel(label);
            });
    } else {
        _progress->show<QWidget>(QString(), [] { return new QWidget; });
    }
    if (!e.products.isEmpty()) {
        QList<HomeShoppingItem> items;
        for (const auto& p : e.products) items << HomeShoppingItem::fromAnswer(p);
        _results->show<QWidget>(u"results:"_qs + QString::number(items.size()), [&] {
            return new AnswerSlideIn(
                new Padded(new AnswerShoppingResults(items, this), QMargins(0, 12, 0, 0)), 12);
        });
        _collage->show<QWidget>(QString(), [] { return new QWidget; });
    } else {
        _results->show<QWidget>(QString(), [] { return new QWidget; });
        if (e.shoppingBannerHtml && !e.shoppingBannerHtml->trimmed().isEmpty()) {
            const QString banner = *e.shoppingBannerHtml;
            _collage->show<QWidget>(u"collage:"_qs + QString::number(qHash(banner)), [&] {
                return new AnswerSlideIn(new AnswerShoppingCollage(banner, this), 12);
            });
        } else {
            _collage->show<QWidget>(QString(), [] { return new QWidget; });
        }
    }
    notice(e);
    related(e, isLast);
}

// Looks the place up on each call, since setEntry() may replace it. An empty key means the slot
// holds a blank widget, which is nothing to pin to; the whole slot serves if it has content but no
// card.
QWidget* AnswerTurnView::questionAnchor() const {
    if (_shopping) return _chips->key().isEmpty() ? nullptr : _chips;
    if (_question->key().isEmpty()) return nullptr;
    if (AnswerQueryCard* card = queryCard()) return card;
    return _question;
}

AnswerQueryCard* AnswerTurnView::queryCard() const {
    return _question->child() ? _question->child()->findChild<AnswerQueryCard*>() : nullptr;
}

// In the ordinary layout "sources", "source-shimmer" or "source-empty"; empty in the shopping
// layout.
QString AnswerTurnView::sourceSlotIdentity() const {
    return _sources->key();
}

QString AnswerTurnView::noticeText() const {
    QWidget* n = _notice->child() ? _notice->child()->findChild<QWidget*>(QStringLiteral("notice")) : nullptr;
    return n ? n->accessibleDescription() : QString();
}

AnswerMapCard* AnswerTurnView::mapCard() const {
    return _map->child() ? _map->child()->findChild<AnswerMapCard*>() : nullptr;
}

AnswerSourceRail* AnswerTurnView::sourceRail() const {
    return _sources->child() ? _sources->child()->findChild<AnswerSourceRail*>() : nullptr;
}

QStringList AnswerTurnView::sectionNames() const {
    QStringList out;
    auto add = [&](const QString& name, AnswerSwap* s) {
        if (!s->key().isEmpty()) out << name;
    };
    add(QStringLiteral("question"), _question);
    add(QStringLiteral("chips"), _chips);
    add(QStringLiteral("attachment"), _attachment);
    if (_sources->key() == u"sources" || _sources->key() == u"source-shimmer") out << _sources->key();
    add(QStringLiteral("map"), _map);
    // isHidden() tells whether the box itself was hidden, so it counts even while the page around
    // it is not on screen; isVisible() would not.
    if (!_answerBox->isHidden()) out << QStringLiteral("answer");
    if (auto* shop = findChild<QWidget*>(QStringLiteral("shopText")); shop && !shop->isHidden())
        out << QStringLiteral("text");
    add(QStringLiteral("progress"), _progress);
    add(QStringLiteral("results"), _results);
    add(QStringLiteral("notice"), _notice);
    add(QStringLiteral("collage"), _collage);
    add(QStringLiteral("banner"), _banner);
    add(QStringLiteral("related"), _related);
    return out;
}

}  // namespace tovik::answer
