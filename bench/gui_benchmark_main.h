#pragma once

// main() for benchmarks of widgets and pictures: those need an application object, so the
// benchmark library's own main() does not do. registerMore adds benchmarks known only at run
// time.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int runGuiBenchmarks(int argc, char **argv, const std::function<void()> &registerMore = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (registerMore)
        registerMore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
