// The folder index queue on its own: which folders are walked in which order, what it reports,
// and what cancel, close and its destruction leave behind. The bloc's test covers one walk through
// a run; these cover the queue's own promises.
#include "rovivod_ai/src/presentation/bloc/folder_index_queue.h"
#include "platform/async/completer.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace folder_index_queue_test {

using namespace tovik;
using namespace tovik::rovivod_ai;

// Each walk records three files and then waits until the test lets it end.
class GatedIndex final : public DirectoryFileIndex {
  public:
    QStringList walked;
    QStringList controls;
    std::vector<std::shared_ptr<Completer<Nothing>>> gates;
    QCoro::Task<void> indexGrantedFolder(QString folder, bool, OnRecorded onRecorded) override {
        walked.append(folder);
        auto gate = std::make_shared<Completer<Nothing>>();
        gates.push_back(gate);
        if (onRecorded) onRecorded(3);
        co_await gate->future();
        if (folder.endsWith(QLatin1String("broken"))) throw std::runtime_error("unreadable");
    }
    void pause() override { controls.append("pause"); }
    void resume() override { controls.append("resume"); }
    void cancel() override { controls.append("cancel"); }

    // Lets the current walk end and waits until the queue moved on.
    void finishWalk() {
        gates.back()->complete({});
        tovik::test::settle();
    }
};

struct Report {
    bool isIndexing;
    std::optional<int> count;
    bool operator==(const Report&) const = default;
};
const Report kStart{true, 0};
const Report kRecorded{true, 3};
const Report kEnd{false, std::nullopt};

struct FolderIndexQueueTest : ::testing::Test {
    std::shared_ptr<GatedIndex> index = std::make_shared<GatedIndex>();
    QList<Report> reports;
    std::unique_ptr<FolderIndexQueue> queue =
        std::make_unique<FolderIndexQueue>(index, [this](bool on, std::optional<int> count) {
            reports.append({on, count});
        });
};

TEST_F(FolderIndexQueueTest, FoldersAreWalkedOnceEachInTheOrderTheyCame) {
    queue->enqueue({"/a", "/b", "/a"});
    EXPECT_TRUE(queue->isWalking());
    // While /a is walked: /b waits already, /c is new, /a is no longer waiting and comes again.
    queue->enqueue({"/b", "/c", "/a"});
    EXPECT_EQ(queue->waiting(), (QStringList{"/b", "/c", "/a"}));
    for (int i = 0; i < 4; ++i) index->finishWalk();
    EXPECT_EQ(index->walked, (QStringList{"/a", "/b", "/c", "/a"}));
    EXPECT_FALSE(queue->isWalking());
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded, kRecorded, kRecorded, kRecorded, kEnd}));

    // A failed folder is logged and the walk goes on; a new request starts a new walk.
    reports.clear();
    queue->enqueue({"/broken", "/d"});
    index->finishWalk();
    index->finishWalk();
    EXPECT_EQ(index->walked.mid(4), (QStringList{"/broken", "/d"}));
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded, kRecorded, kEnd}));
}

TEST_F(FolderIndexQueueTest, CancelDropsWhatWaitsAndTheWalkUnderWayReportsItsEnd) {
    EXPECT_FALSE(queue->cancel()) << "nothing runs: the owner reports the end";
    EXPECT_TRUE(reports.isEmpty());

    queue->enqueue({"/a", "/b"});
    queue->pause();
    queue->resume();
    EXPECT_TRUE(queue->cancel());
    EXPECT_TRUE(queue->waiting().isEmpty());
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded})) << "the end comes when the index returns";
    index->finishWalk();
    EXPECT_EQ(index->walked, QStringList{"/a"});
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded, kEnd}));
    EXPECT_EQ(index->controls, (QStringList{"cancel", "pause", "resume", "cancel"}));

    // The cancel belonged to that walk: the next one runs whole.
    reports.clear();
    queue->enqueue({"/c", "/d"});
    index->finishWalk();
    index->finishWalk();
    EXPECT_EQ(index->walked, (QStringList{"/a", "/c", "/d"}));
    EXPECT_EQ(reports.last(), kEnd);
}

TEST_F(FolderIndexQueueTest, AfterCloseOrDestructionNothingIsWalkedOrReported) {
    queue->enqueue({"/a", "/b"});
    queue->close();
    queue->enqueue({"/c"});
    index->finishWalk();
    EXPECT_EQ(index->walked, QStringList{"/a"});
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded}));

    // A queue destroyed while the index still walks for it is not touched when the walk returns.
    queue = std::make_unique<FolderIndexQueue>(index, [this](bool on, std::optional<int> count) {
        reports.append({on, count});
    });
    reports.clear();
    queue->enqueue({"/e", "/f"});
    queue.reset();
    index->finishWalk();
    EXPECT_EQ(index->walked, (QStringList{"/a", "/e"}));
    EXPECT_EQ(reports, (QList<Report>{kStart, kRecorded}));
}

}  // namespace folder_index_queue_test
