#include "store/launch_counts.h"

#include "store/data_paths.h"
#include "store/gbk_text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr double kMillisecondsPerDay = 24.0 * 60 * 60 * 1000;
// Counts that sank below this are forgotten.
constexpr double kForgotten = 0.01;

// The current record's count at now; a text that is no count (the file edited by hand) is 0.
double storedCount(const QString &count, const QString &counted, qint64 now)
{
    const double value = count.toDouble();
    if (!std::isfinite(value) || value <= 0)
        return 0;
    return decayedCount(value, counted.toLongLong(), now);
}
} // namespace

double decayedCount(double count, qint64 counted, qint64 now)
{
    const double days = double(std::max<qint64>(0, now - counted)) / kMillisecondsPerDay;
    return count * std::exp2(-days / kLaunchHalfLifeDays);
}

QList<int> orderByWeight(const QList<double> &weights)
{
    QList<int> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return weights[a] > weights[b]; });
    return order;
}

LaunchCounts::LaunchCounts(RecordFileService &files, const DataPaths &paths,
                           RecordFileService::Reporter tell)
    : m_files(files), m_paths(paths), m_tell(std::move(tell))
{
}

bool LaunchCounts::open(bool make)
{
    const QString path = m_paths.usageFile();
    if (m_files.isOpen(path))
        return true;
    const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (!exists && !make)
        return false;
    // Told here, with what it means for the counts, rather than by the service.
    m_files.treatAsReported(path);
    Status opened = Status::success();
    if (exists)
        opened = m_files.open(path);
    else if (!m_files.create(path, schema::usageFields()))
        opened = Status::failure(
            QStringLiteral("无法新建启动次数文件 %1。").arg(QDir::toNativeSeparators(path)));
    else
        opened = m_files.open(path);
    if (opened)
        return true;
    if (!m_told && m_tell) {
        m_told = true;
        m_tell(opened.message() +
               QStringLiteral(
                   "\n这次运行中的启动次数只记在内存里，退出后不保留。请检查数据文件夹能否写入；"
                   "文件无法读取时，把它移出数据文件夹，程序会新建一个，重新计数。"));
    }
    return false;
}

void LaunchCounts::count(const QString &address, qint64 now)
{
    Count &unsaved = m_unsaved[address];
    unsaved.count = decayedCount(unsaved.count, unsaved.counted, now) + 1;
    unsaved.counted = now;
    if (!open(true))
        return;
    const Count launch = unsaved;
    m_unsaved.remove(address);
    const QByteArray stored = gbk::encode(address);
    // Each open file keeps its own current record: the file a command stands on is made
    // current again afterwards, on the record it stood on.
    const QString before = m_files.currentPath();
    if (m_files.makeCurrent(m_paths.usageFile())) {
        bool found = false;
        for (int k = 1; k <= m_files.recordCount(); ++k) {
            m_files.goTo(k);
            const double count =
                storedCount(m_files.readField(UsageCount), m_files.readField(UsageCounted), now);
            if (!found && m_files.fieldMatches(UsageAddress, stored, true)) {
                found = true;
                m_files.writeField(UsageCount, QString::number(count + launch.count, 'g', 12));
                m_files.writeField(UsageCounted, QString::number(now));
            } else if (count < kForgotten) {
                m_files.deleteCurrent();
            }
        }
        m_files.purge();
        if (!found)
            m_files.append({address, QString::number(launch.count, 'g', 12), QString::number(now)});
        // A failed save is told by the service; the count stays in the open file for the next.
        (void)m_files.flush();
    }
    if (!before.isEmpty())
        m_files.makeCurrent(before);
}

QHash<QString, double> LaunchCounts::counts(qint64 now)
{
    QHash<QString, double> counts;
    for (auto c = m_unsaved.cbegin(); c != m_unsaved.cend(); ++c)
        counts.insert(c.key(), decayedCount(c->count, c->counted, now));
    if (!open(false))
        return counts;
    if (const auto stored = m_files.snapshot(m_paths.usageFile()))
        for (const QStringList &record : stored->records)
            counts[record.value(UsageAddress - 1)] +=
                storedCount(record.value(UsageCount - 1), record.value(UsageCounted - 1), now);
    return counts;
}
