// Room redesign as a person uses it, in the whole application against the stand-in: open the
// route, go from a featured workflow into the studio, drop a photo, redesign it and see its
// products. Pictures go to $TOVIK_SHOTS_DIR (else <build>/screenshots/design).
#include "features/gpt_design/presentation/pages/gpt_design_page.h"
#include "features/gpt_improve/public/photo_widgets.h"
#include "features/routes/tests/boot_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace tovik::app {
namespace {

using namespace gpt_design;

void shot(QWidget* w, const QString& name) {
    QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR");
    if (dir.isEmpty()) dir = qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots/design");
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

TEST_F(BootFixture, RedesignARoomFromItsRoute) {
    BootOptions options;
    options.firebaseLimit = std::chrono::milliseconds(100);
    boot(options);
    window->resize(1300, 900);
    window->show();
    signIn();
    core::AppRouter::router()->push("/design-gpt");
    GptDesignPage* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (page = shownOf<GptDesignPage>(window.get())) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() == 2; }));
    shot(window.get(), "app-design-01-inspiration");
    buttonOf(page, QStringLiteral("Garden Design"))->click();
    ASSERT_EQ(page->cubit().state().activeTab, GptDesignTab::studio);
    EXPECT_EQ(page->cubit().state().selectedRoomType, QStringLiteral("Zen Garden"));
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("yard.png"));
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(backend::mediaPicture(17, 640));
    }
    test::settle();
    QWidget* uploader = nullptr;
    for (auto* w : page->findChildren<QWidget*>(QStringLiteral("design-uploader")))
        if (w->isVisible()) uploader = w;
    ASSERT_NE(uploader, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(uploader, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(uploader, &drop);
    ASSERT_TRUE(page->cubit().state().selectedImageFile);
    shot(window.get(), "app-design-02-studio");
    buttonOf(page, QStringLiteral("Generate AI Redesign"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().generatedDesign && !page->cubit().state().isGenerating; }));
    ASSERT_TRUE(test::spinUntil([&] { return page->cubit().state().historyList.size() == 3; }));
    EXPECT_EQ(page->cubit().state().generatedDesign->products.size(), 3);
    // The pictures in, for the screenshot.
    test::spinUntil([&] {
        for (auto* v : page->findChildren<QWidget*>())
            if (auto* w = dynamic_cast<gpt_improve::PictureView*>(v); w && w->isVisible() && !w->property("broken").isValid()) return false;
        return true;
    }, std::chrono::seconds(3));
    shot(window.get(), "app-design-03-result");
}

}  // namespace tovik::app
