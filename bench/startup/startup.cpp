// Starts a program N times, timing each from the spawn to its "tovik-first-frame" line, then reads
// its resident memory once it has settled; prints median and maximum of both.
//
//     startup <runs> <settle-ms> <label> <program> [args...]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the resident size from Linux's /proc, where the line gives it in kB: "VmRSS:  204800 kB"
// loses its label and unit and becomes 204800 / 1024 = 200. Returns -1 if the file cannot be
// opened or has no such line, as when the process is gone.
double residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count averages the two
// middle values: 1, 2, 3, 4 give 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: startup <runs> <settle-ms> <label> <program> [args...]\n");
        return 2;
    }
    const int runs = args[1].toInt();
    const int settleMs = args[2].toInt();
    const QString label = args[3];
    std::vector<double> frames, memory;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        // Keeps the error output apart, so only standard output is searched for the marker.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        // Started before the spawn, so creating the process is part of the measured time.
        clock.start();
        p.start(args[4], args.mid(5));
        if (!p.waitForStarted(10000)) return 1;
        QByteArray out;
        double firstFrame = -1;
        // Waits in steps of at most 20 ms, returning earlier when output arrives, so the 20 s
        // limit is checked even if the program stays silent. The output is collected because the
        // marker may arrive split over two reads.
        while (clock.elapsed() < 20000 && firstFrame < 0) {
            p.waitForReadyRead(20);
            out += p.readAllStandardOutput();
            if (out.contains("tovik-first-frame")) firstFrame = double(clock.nsecsElapsed()) / 1e6;
        }
        if (firstFrame < 0) {
            std::fprintf(stderr, "%s: no first frame within 20 s\n", qPrintable(label));
            p.kill();
            p.waitForFinished();
            return 1;
        }
        // The memory is read after this pause and before the program is told to stop, since its
        // /proc entry describes a live process.
        QThread::msleep(settleMs);
        const double rss = residentMb(p.processId());
        p.terminate();
        // A program that ignores the polite request for 5 s is killed. Waiting for the exit either
        // way keeps it from running on beside the next start and disturbing that time.
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
        frames.push_back(firstFrame);
        memory.push_back(rss);
    }
    QTextStream(stdout)
        << QStringLiteral(
               "%1: first frame median %2 ms, max %3 ms; resident memory median %4 MB, max %5 MB (%6 runs)")
               .arg(label)
               .arg(median(frames), 0, 'f', 1)
               .arg(*std::max_element(frames.begin(), frames.end()), 0, 'f', 1)
               .arg(median(memory), 0, 'f', 1)
               .arg(*std::max_element(memory.begin(), memory.end()), 0, 'f', 1)
               .arg(runs)
        << Qt::endl;
    return 0;
}
