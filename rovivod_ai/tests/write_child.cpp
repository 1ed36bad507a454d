// Writes a file the way the write tools do and keeps writing until it is killed; the test that starts
// it checks that the old content survives.
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cstdio>

using namespace tovik::rovivod_ai;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    auto write = contained::AtomicWrite::open(folder, name, {folder}, false);
    if (write.status() != contained::Status::ok) return 3;
    const QByteArray chunk(1 << 20, 'n');
    if (!write.write(chunk.constData(), chunk.size())) return 4;
    std::printf("writing\n");
    std::fflush(stdout);
    for (int i = 0; i < 100000; ++i) {
        if (!write.write(chunk.constData(), chunk.size())) return 5;
        ::usleep(10000);
    }
    return write.commit() ? 0 : 6;
}
