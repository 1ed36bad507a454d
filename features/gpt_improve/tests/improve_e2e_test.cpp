// Image improvement as a person uses it, in the whole application against the stand-in: open the
// route, drop a photo, run a tool, compare, and open a past creation. Pictures of each step go to
// $TOVIK_SHOTS_DIR (else <build>/screenshots/improve).
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/routes/tests/boot_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace tovik::app {
namespace {

using namespace gpt_improve;

void shot(QWidget* w, const QString& name) {
    QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots/improve");
    QDir().mkpath(dir);
    test::settle();
    ASSERT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
}

QAbstractButton* buttonOf(QWidget* root, const QString& label) {
    test::settle();
    for (auto* b : root->findChildren<QAbstractButton*>())
        if ((b->accessibleName() == label || b->text() == label) && b->isVisible()) return b;
    return nullptr;
}

// The page classes carry no meta-object, so findChildren<T> would match any widget.
template <class T>
T* shownOf(QWidget* root) {
    T* found = nullptr;
    for (auto* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) found = t;
    return found;
}

}  // namespace

TEST_F(BootFixture, ImproveAPhotoFromItsRoute) {
    BootOptions options;
    options.firebaseLimit = std::chrono::milliseconds(100);
    boot(options);
    window->resize(1300, 900);
    window->show();
    signIn();
    core::AppRouter::router()->push("/improve-image-gpt");
    GptImprovePage* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (page = shownOf<GptImprovePage>(window.get())) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return !page->cubit().state().isHistoryLoading; }));
    shot(window.get(), "app-improve-01-open");
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("kitchen.png"));
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(backend::mediaPicture(14, 500));
    }
    test::settle();
    QWidget* zone = nullptr;
    for (auto* w : page->findChildren<QWidget*>(QStringLiteral("improve-upload")))
        if (w->isVisible()) zone = w;
    ASSERT_NE(zone, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &drop);
    ASSERT_TRUE(page->cubit().state().selectedImageFile);
    page->cubit().updateBgRemovalMode(BgRemovalMode::color);
    page->cubit().updateSelectedFillColor(fillColors().at(4));
    buttonOf(page, QStringLiteral("Apply Enhancement"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().hasResultImage() && !page->cubit().state().isProcessing; }));
    buttonOf(page, QStringLiteral("Compare with Original"))->click();
    ASSERT_TRUE(test::spinUntil([&] {
        auto* s = shownOf<ImproveBeforeAfterSlider>(page);
        return s && s->hasInput() && s->hasResult();
    }));
    page->pressHistoryToggle();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() >= 2; }));
    shot(window.get(), "app-improve-02-compare");
}

}  // namespace tovik::app
