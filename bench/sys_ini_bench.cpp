// Reading the three settings items of a window set-up from a sys.ini of several megabytes (a legacy
// file with a long remark and many foreign sections), and writing one item into it.
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString LargeIni(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("sys.ini"));
    QByteArray text;
    for (int section = 0; section < 20000; ++section)
        text += "[其他" + QByteArray::number(section) + "]\r\n键=" + QByteArray(200, 'x') + "\r\n";
    text += "[SYS]\r\nSkin=5\r\n标题=实验中学\r\n备注=" + QByteArray(1 << 20, 'y') + "\r\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void BM_WindowSetUpReads(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = LargeIni(dir);
    for (auto _ : state) {
        const ini::Items items = ini::ReadItems(path);
        benchmark::DoNotOptimize(items.Value("sys", "skin"));
        benchmark::DoNotOptimize(items.Value("sys", "标题"));
        benchmark::DoNotOptimize(items.Value("sys", "备注"));
    }
}
BENCHMARK(BM_WindowSetUpReads)->Unit(benchmark::kMillisecond);

void BM_WriteOneItem(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = LargeIni(dir);
    int n = 0;
    for (auto _ : state)
        ini::WriteItem(path, "sys", "skin", QString::number(++n % 33 + 1));
}
BENCHMARK(BM_WriteOneItem)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
