// Indexes a folder again and again until it is killed; the test that starts it checks that the index
// file it leaves behind is always a whole one.
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "testing/helpers/event_loop.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tovik::rovivod_ai;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    JsonDirectoryFileIndex index(nullptr, QString::fromLocal8Bit(argv[2]));
    std::printf("indexing\n");
    std::fflush(stdout);
    for (;;) tovik::test::runSync(index.indexGrantedFolder(QString::fromLocal8Bit(argv[1]), true));
}
