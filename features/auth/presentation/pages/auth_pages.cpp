/*
 * Lays out the sign-in, sign-up and reset pages around a form, in a compact frame for narrow
 * windows and beside a dark brand panel in wide ones. AuthPageFrame creates the form once; arrange
 * then rebuilds everything around it whenever a resize crosses the breakpoint, and moves the same
 * form into the new tree. The free functions build the parts without a parent, and the layouts
 * that take them in provide one. Back buttons and links act on the app's router.
 */
#include "features/auth/presentation/pages/auth_pages.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "features/auth/presentation/widgets/auth_forms.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tovik::auth {
namespace {

// The first width that counts as wide: 839 px still gets the compact frame, 840 px gets the two
// panes.
constexpr int kExpandedFrom = 840;

QFont authPagesStyleFont(int weight, double size) {
    return ui::AppTypography::textStyle(weight, size, 1.2, 0).font();
}

Router* router() {
    return core::AppRouter::router();
}

bool canPop() {
    return router() && router()->canPop();
}

// When login is the first route there is nothing to pop, so the user is sent to the home page
// instead.
void leaveLogin() {
    if (!router()) return;
    if (router()->canPop())
        router()->pop();
    else
        router()->go(QStringLiteral("/home"));
}

QColor linkColor(const QWidget* w) {
    // A black link would hardly stand out from dark text, so blue replaces a black primary. The
    // number has no alpha part, and QColor takes it as opaque.
    const QColor primary = core::ThemeScope::of(w).scheme.primary;
    return primary == QColor(Qt::black) ? QColor(0x0183FF) : primary;
}

QWidget* switchLine(const QString& lead, const QString& link, std::function<void()> action,
                    std::optional<QColor> color) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    auto* l = new QLabel(lead);
    // Disabling a label draws it in the palette's disabled text colour, which sets the lead apart
    // from the link beside it.
    l->setEnabled(false);
    h->addWidget(l);
    auto* b = authTextLink(link, std::move(action), 600, color);
    b->setObjectName(QStringLiteral("switch-link"));
    h->addWidget(b);
    h->addStretch();
    return row;
}

void openLegal(bool terms) {
    if (!router()) return;
    router()->push(
        QStringLiteral("/html"),
        QVariantMap{{QStringLiteral("assetPath"), terms ? QStringLiteral("assets/html/terms.html")
                                                        : QStringLiteral("assets/html/privacy.html")},
                    {QStringLiteral("title"), terms ? QStringLiteral("Terms") : QStringLiteral("Privacy")}});
}

QWidget* legalFooter() {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    auto* terms = authTextLink(
        QStringLiteral("Terms of Use"), [] { openLegal(true); }, 400);
    terms->setFont(authPagesStyleFont(400, 11));
    h->addWidget(terms);
    auto* bar = new QLabel(QStringLiteral("|"));
    bar->setEnabled(false);
    h->addWidget(bar);
    auto* privacy = authTextLink(
        QStringLiteral("Privacy Policy"), [] { openLegal(false); }, 400);
    privacy->setFont(authPagesStyleFont(400, 11));
    h->addWidget(privacy);
    h->addStretch();
    return row;
}

// A link inside a line of text: no padding of its own.
QAbstractButton* inlineLink(const QString& label, std::function<void()> action, double size) {
    auto* link = authTextLink(label, std::move(action), 600);
    link->setFont(authPagesStyleFont(600, size));
    link->setMinimumSize(0, 0);
    // Set before agreement asks for the size hint, so that its sum of widths counts no padding.
    link->setStyleSheet(QStringLiteral("QPushButton{border:none;padding:0;}"));
    return link;
}

// Centred and wrapping: a lead too long for `width` beside the two links puts them on a line of
// their own, so that neither link is squeezed into a clipped label.
QWidget* agreement(const QString& lead, int width) {
    auto* block = new QWidget;
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    const QFont text = authPagesStyleFont(400, 13);
    const auto line = [lines] {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addStretch();
        lines->addLayout(h);
        return h;
    };
    const auto words = [&text](const QString& s) {
        auto* l = new QLabel(s);
        l->setFont(text);
        return l;
    };
    QHBoxLayout* h = line();
    h->addWidget(words(lead));
    auto* terms = inlineLink(
        QStringLiteral("Terms of Use"), [] { openLegal(true); }, 13);
    auto* privacy = inlineLink(
        QStringLiteral("Privacy Policy"), [] { openLegal(false); }, 13);
    // Adds up what the row would hold: the lead, " and " and "." in the text font, and both links
    // at their hinted widths. For a width of 430, a sum of 430 still fits on one line and 431
    // breaks it.
    const int whole = QFontMetrics(text).horizontalAdvance(lead + QStringLiteral(" and .")) +
                      terms->sizeHint().width() + privacy->sizeHint().width();
    if (whole > width) {
        // Balances the stretch that line() put in front, which centres the lead by itself; from
        // here on h is the second row.
        h->addStretch();
        h = line();
    }
    h->addWidget(terms);
    h->addWidget(words(QStringLiteral(" and ")));
    h->addWidget(privacy);
    h->addWidget(words(QStringLiteral(".")));
    h->addStretch();
    return block;
}

QAbstractButton* backButton(std::function<void()> action) {
    auto* b = authIconLink(0xe5c4, QString(), std::move(action));
    b->setObjectName(QStringLiteral("back"));
    b->setToolTip(QStringLiteral("Back"));
    b->setAccessibleName(QStringLiteral("Back"));
    // compactTopSpace takes off the same 48 px, so a change here belongs there too.
    b->setMinimumSize(48, 48);
    return b;
}

// The compact reset page's mark: a 120 px band with a soft disc standing out past its right
// edge, shaded from the surface towards the text colour. Decoration only, so it has no name.
class AuthCompactMark : public QWidget {
  public:
    AuthCompactMark() {
        setObjectName(QStringLiteral("AuthCompactMark"));
        setFixedHeight(120);
        // Clicks pass through to whatever lies beneath the mark.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = core::ThemeScope::of(this).scheme;
        // Mixes each channel linearly from surface (t = 0) to text colour (t = 1): with white and
        // black, 0.16 gives a grey of 0.84.
        const auto blend = [&](double t) {
            return QColor::fromRgbF(s.surface.redF() + (s.onSurface.redF() - s.surface.redF()) * t,
                                    s.surface.greenF() + (s.onSurface.greenF() - s.surface.greenF()) * t,
                                    s.surface.blueF() + (s.onSurface.blueF() - s.surface.blueF()) * t);
        };
        constexpr double kDisc = 112;
        // At a width of 440 the disc runs from x = 364 to 476, so 36 px of it are cut off at the
        // right edge; vertically it leaves 4 px above and below.
        const QRectF disc(width() - kDisc + 36, (height() - kDisc) / 2, kDisc, kDisc);
        QRadialGradient g(disc.center(), kDisc / 2);
        g.setColorAt(0, blend(0.02));
        g.setColorAt(0.5, blend(0.08));
        g.setColorAt(1, blend(0.16));
        paint::SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(disc);
    }
};

// The dark panel of wide windows: logo, title, subtitle and the three features.
class BrandPanel : public QWidget {
  public:
    explicit BrandPanel(QString title) : _title(std::move(title)) {
        setObjectName(QStringLiteral("AuthBrandPanel"));
        setMinimumWidth(280);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.fillRect(rect(), QColor(0x0E0E0E));
        // The centre lies 110 px below the panel, so only the top of the glow shows. At a width of
        // 280 the radius is 252, and the glow reaches 142 px above the bottom edge.
        QRadialGradient orb(QPointF(width() * 0.5, height() + 110), width() * 0.9);
        orb.setColorAt(0, QColor(1, 131, 255, 140));
        orb.setColorAt(1, QColor(1, 131, 255, 0));
        p.fillRect(QRectF(0, 110, width(), height()), orb);
        p.setPen(Qt::white);
        p.setFont(authPagesStyleFont(700, 18));
        p.drawText(QRectF(32, 28, width() - 64, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Tovik.com"));
        // Logo (28 + 22) above, 36 below; the block of title, subtitle and features (182 high) sits
        // between two flexible spaces of 2 and 3 parts.
        const double block = 182, above = 28 + 22;
        // At a height of 768 there are 500 px to spare, of which 200 go above, putting the title
        // at 250. Below 268 px nothing is left and the title stays at 50.
        const double titleTop = above + std::max(0.0, height() - above - 36 - block) * 2 / 5;
        p.setFont(authPagesStyleFont(700, 28));
        p.drawText(QRectF(32, titleTop, width() - 64, 80), Qt::AlignLeft | Qt::TextWordWrap, _title);
        QColor sub = Qt::white;
        sub.setAlphaF(0.72);
        p.setPen(sub);
        p.setFont(authPagesStyleFont(400, 14));
        p.drawText(QRectF(32, titleTop + 96, width() - 64, 44), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Search, shop, and earn cashback from\nyour favourite stores."));
        p.setPen(Qt::white);
        p.setFont(authPagesStyleFont(500, 12));
        double x = 32;
        // The 18 px icons end at 182 below titleTop, which is the block height used above; moving
        // this row means changing that number.
        const double y = titleTop + 164;
        const std::pair<char32_t, QString> features[] = {{0xe8b6, QStringLiteral("Search")},
                                                         {0xe8cc, QStringLiteral("Shop")},
                                                         {0xe227, QStringLiteral("Earn Cashback")}};
        for (int i = 0; i < 3; ++i) {
            ui::TovikIcon::material(features[i].first).paint(p, QRectF(x, y, 18, 18), 18, Qt::white);
            // x walks along the row: 18 px of icon and 8 of gap here, then the text and 10, then a
            // 1 px divider and 10 more after the first two features.
            x += 26;
            const int w = p.fontMetrics().horizontalAdvance(features[i].second);
            p.drawText(QRectF(x, y, w + 2, 18), Qt::AlignVCenter, features[i].second);
            x += w + 10;
            if (i < 2) {
                QColor line = Qt::white;
                line.setAlphaF(0.35);
                p.fillRect(QRectF(x, y + 1, 1, 16), line);
                x += 11;
            }
        }
    }

  private:
    QString _title;
};

QScrollArea* scrolling(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width, so its texts wrap instead of scrolling
    // sideways while its minimum width fits. The scroll area also becomes the content's owner.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

AuthPageFrame::AuthPageFrame(AuthPageKind kind, std::shared_ptr<AuthBloc> bloc, QWidget* parent)
    : QWidget(parent), _kind(kind) {
    setObjectName(kind == AuthPageKind::signIn   ? QStringLiteral("AuthPage")
                  : kind == AuthPageKind::signUp ? QStringLiteral("AuthSignUpPage")
                                                 : QStringLiteral("AuthResetPage"));
    if (kind == AuthPageKind::reset) {
        _form = new AuthResetForm(bloc);
    } else {
        // The form's footer depends on the frame; one form serves both frames (it keeps its text).
        _form = new AuthCredentialsForm(bloc, kind == AuthPageKind::signUp, nullptr);
    }
    // Gives the page a complete compact layout before its first resize event, which switches to
    // the wide frame if needed.
    arrange(false);
}

void AuthPageFrame::arrange(bool expanded) {
    // _arranged lets the very first call through even when _expanded already equals the argument;
    // later calls rebuild only when the breakpoint is crossed.
    if (_arranged && expanded == _expanded) return;
    _arranged = true;
    _expanded = expanded;
    // The form has to leave the old tree first, or it would be deleted along with the children
    // below and lose what was typed.
    _form->setParent(nullptr);
    // A widget accepts a new layout only once the old one is gone; deleting the layout leaves its
    // widgets alive, hence the loop that follows.
    delete layout();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
    auto* outer = ui::hbox(this, 0);

    const bool signUp = _kind == AuthPageKind::signUp;
    const bool reset = _kind == AuthPageKind::reset;
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    auto* header = new QHBoxLayout;
    if (!expanded) {
        column->setContentsMargins(12, 12, 12, 8);
        if (_kind == AuthPageKind::signIn) header->addWidget(backButton(leaveLogin));
        // Here the button always returns to sign-in, while the wide frame pops the route and shows
        // the button only if there is one to pop.
        if (signUp) header->addWidget(backButton(returnToSignIn));
        if (reset && canPop()) header->addWidget(backButton([] { router()->pop(); }));
        header->addStretch();
    } else {
        column->setContentsMargins(40, 24, 40, 0);
        if (_kind == AuthPageKind::signIn) header->addWidget(backButton(leaveLogin));
        if ((signUp || reset) && canPop()) header->addWidget(backButton([] { router()->pop(); }));
        header->addStretch();
        // The wide frame offers the other page in its header; the compact one does so under the
        // form, and on the reset page not at all.
        if (_kind == AuthPageKind::signIn)
            header->addWidget(switchLine(
                QStringLiteral("New to Tovik.com? "), QStringLiteral("Sign Up"),
                [] { router()->push(QStringLiteral("/sign-up")); }, std::nullopt));
        else if (signUp)
            header->addWidget(switchLine(QStringLiteral("Already have an account? "),
                                         QStringLiteral("Sign In"), returnToSignIn, std::nullopt));
        else
            header->addWidget(switchLine(
                QStringLiteral("Remember your password? "), QStringLiteral("Sign In"),
                [] { router()->go(QStringLiteral("/login")); }, std::nullopt));
    }
    column->addLayout(header);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    // The compact reset page is centred vertically, by a stretch above the box and the one added
    // after it.
    const bool centred = reset && !expanded;
    bodyColumn->setContentsMargins(expanded ? 0 : 12,
                                   expanded  ? 32
                                   : centred ? 16
                                             : compactTopSpace(),
                                   expanded ? 0 : 12, centred ? 16 : 8);
    // Kept for resizeEvent, and set anew on each rebuild because the previous body goes away with
    // its layout.
    _bodyColumn = bodyColumn;
    if (centred) bodyColumn->addStretch();
    auto* box = new QWidget;
    // In the wide frame both limits are 430, which fixes the width; in the compact one the box may
    // range from 300 to 440.
    box->setMaximumWidth(expanded ? 430 : 440);
    box->setMinimumWidth(expanded ? 430 : 300);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(0);  // the gaps below are the frame's own
    if (reset && !expanded) {
        boxColumn->addWidget(new AuthCompactMark);
        boxColumn->addSpacing(16);
    }
    boxColumn->addWidget(_form);
    if (!reset) {
        boxColumn->addSpacing(26);
        if (expanded)
            boxColumn->addWidget(agreement(signUp
                                               ? QStringLiteral("By creating an account, you agree to our ")
                                               : QStringLiteral("By continuing, you agree to our "),
                                           box->maximumWidth()));
        else if (signUp)
            boxColumn->addWidget(switchLine(QStringLiteral("Already have an account? "),
                                            QStringLiteral("Sign In"), returnToSignIn, std::nullopt));
        else
            boxColumn->addWidget(switchLine(
                QStringLiteral("Don't have an account? "), QStringLiteral("Sign Up"),
                [] { router()->push(QStringLiteral("/sign-up")); }, linkColor(this)));
    }
    // Centred between stretches rather than by alignment: the box then takes the width it is given
    // (up to its maximum) and its wrapped texts their height at that width; aligned, it was sized
    // at its hint, and a description wrapping onto more lines there squeezed the e-mail field
    // below its own height.
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    // The large factor gives the box nearly all the width until it reaches its maximum. Of 700 px
    // it then takes 440, and each side gets 130.
    centre->addWidget(box, 1000);
    centre->addStretch(1);
    bodyColumn->addLayout(centre);
    bodyColumn->addStretch();
    if (!expanded && !reset) bodyColumn->addWidget(legalFooter());
    column->addWidget(scrolling(body), 1);

    if (expanded) {
        const QString title = signUp ? QStringLiteral("Search smarter.\nGet more done.")
                                     : QStringLiteral("Smarter search.\nReal rewards.");
        // At the narrowest wide window, 840 px, the shares of 1 and 2 give the panel its minimum
        // of 280 and the pane 560, enough for the 430 px box and two margins of 40.
        outer->addWidget(new BrandPanel(title), 1);
        outer->addWidget(pane, 2);
    } else {
        outer->addWidget(pane, 1);
    }
    // Taking the form out of its parent hid it, and a widget hidden that way does not reappear by
    // being put into a layout.
    _form->show();
}

int AuthPageFrame::compactTopSpace() const {
    // Sign-in gives up 48 px in every case, sign-up only when a route can be popped. At a height
    // of 1000 that makes 80 - 48 = 32, or 80 without the deduction; at 700, 56 - 48 = 8 is raised
    // to 24.
    const bool lessBack = _kind != AuthPageKind::signUp || canPop();
    return std::max(24, int(height() * 0.08) - (lessBack ? 48 : 0));
}

void AuthPageFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Comes first because it sets _expanded and _bodyColumn, which the code below relies on.
    arrange(width() >= kExpandedFrom);
    // The top space follows the height on every resize, not only when the frame was laid out.
    if (!_expanded && _kind != AuthPageKind::reset && _bodyColumn) {
        QMargins m = _bodyColumn->contentsMargins();
        // Margins are set only when they differ, which spares a new layout pass on resizes that
        // change the width alone.
        if (m.top() != compactTopSpace()) {
            m.setTop(compactTopSpace());
            _bodyColumn->setContentsMargins(m);
        }
    }
}

void AuthPageFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    p.fillRect(rect(), scheme.surface);
    // The wide frame and the reset page keep the plain surface colour.
    if (_expanded || _kind == AuthPageKind::reset) return;
    // Two soft discs of the primary colour beyond the top right corner.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = linkColor(this);
    // Fades from the given alpha at the centre to 0.4 of it halfway out and to nothing at the rim,
    // so the disc has no visible edge.
    const auto disc = [&](QPointF centre, double diameter, double alpha) {
        QRadialGradient g(centre, diameter / 2);
        QColor c = primary;
        c.setAlphaF(alpha);
        g.setColorAt(0, c);
        c.setAlphaF(alpha * 0.4);
        g.setColorAt(0.5, c);
        c.setAlphaF(0);
        g.setColorAt(1, c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
    };
    // Each centre is the corner offset plus the radius. At a width of 400 this disc is centred on
    // (310, 90) and reaches 70 px past the top and right edges; the next is centred on (380, 190)
    // and reaches 110 px past the right.
    disc(QPointF(width() + 70 - 160, -70 + 160), 320, 0.10);
    disc(QPointF(width() + 110 - 130, 60 + 130), 260, 0.06);
}

}  // namespace tovik::auth
