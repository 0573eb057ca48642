#include "store/file_change_set.h"

#include "platform/folder_swap.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {
Status refused(const QString &why)
{
    return Status::failure(QStringLiteral("数据文件没有改动,一切保持原样:%1").arg(why));
}
} // namespace

FileChangeSet::FileChangeSet(RecordFileService &files, QString folder) : m_files(files), m_folder(std::move(folder)) {}

void FileChangeSet::move(const QString &from, const QString &to)
{
    if (from != to)
        m_moves.append({from, to});
}

void FileChangeSet::remove(const QString &path)
{
    m_removed.append(path);
}

void FileChangeSet::write(const QString &path, const FieldList &fields, QList<QStringList> records)
{
    m_writes.append({path, fields, std::move(records), std::nullopt});
}

void FileChangeSet::writeBytes(const QString &path, QByteArray fileBytes)
{
    m_writes.append({path, {}, {}, std::move(fileBytes)});
}

bool FileChangeSet::isEmpty() const
{
    return m_moves.isEmpty() && m_removed.isEmpty() && m_writes.isEmpty();
}

Status FileChangeSet::check() const
{
    const QDir folder(m_folder);
    const auto inside = [&](const QString &path) { return QFileInfo(path).absolutePath() == folder.absolutePath(); };
    QSet<QString> sources;
    for (const Move &m : m_moves) {
        if (!inside(m.from) || !inside(m.to))
            return refused(QStringLiteral("%1 不在数据文件夹中").arg(inside(m.from) ? m.to : m.from));
        if (sources.contains(m.from))
            return refused(QStringLiteral("%1 要移到两处").arg(m.from));
        sources.insert(m.from);
    }
    for (const QString &path : m_removed)
        if (!inside(path) || sources.contains(path))
            return refused(QStringLiteral("%1 无法删除").arg(path));
    for (const Write &w : m_writes)
        if (!inside(w.path))
            return refused(QStringLiteral("%1 不在数据文件夹中").arg(w.path));
    return Status::success();
}

Status FileChangeSet::commit()
{
    if (isEmpty())
        return Status::success();
    if (Status checked = check(); !checked)
        return checked;

    // The folder afterwards: every name and the name of the file it comes from, or the index of
    // its new contents.
    const QDir folder(m_folder);
    QSet<QString> vacated;
    for (const Move &m : std::as_const(m_moves))
        vacated.insert(QFileInfo(m.from).fileName());
    for (const QString &path : std::as_const(m_removed))
        vacated.insert(QFileInfo(path).fileName());
    for (const Write &w : std::as_const(m_writes))
        vacated.insert(QFileInfo(w.path).fileName());

    QHash<QString, QString> linked; // new name -> current name
    QHash<QString, qsizetype> written;
    QSet<QString> present;
    QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        present.insert(name);
        if (!vacated.contains(name))
            linked.insert(name, name);
    }
    const auto claim = [&](const QString &name) {
        return !linked.contains(name) && !written.contains(name);
    };
    for (const Move &m : std::as_const(m_moves)) {
        const QString from = QFileInfo(m.from).fileName();
        const QString to = QFileInfo(m.to).fileName();
        if (!present.contains(from))
            continue;
        if (!claim(to))
            return refused(QStringLiteral("%1 已经存在").arg(m.to));
        linked.insert(to, from);
    }
    for (qsizetype i = 0; i < m_writes.size(); ++i) {
        const QString name = QFileInfo(m_writes[i].path).fileName();
        if (!claim(name))
            return refused(QStringLiteral("%1 已经存在").arg(m_writes[i].path));
        written.insert(name, i);
    }

    // Contents that would be lost: a removed file, or a file replaced by new contents, must be
    // one the program can read. A file that only changes its name keeps its contents.
    QSet<QString> movedAway;
    for (const Move &m : std::as_const(m_moves))
        movedAway.insert(QFileInfo(m.from).fileName());
    QStringList lost = m_removed;
    for (const Write &w : std::as_const(m_writes))
        if (!movedAway.contains(QFileInfo(w.path).fileName()))
            lost.append(w.path);
    for (const QString &path : std::as_const(lost))
        if (present.contains(QFileInfo(path).fileName()) && !m_files.isReadable(path))
            return refused(QStringLiteral("%1 无法读取,不能删除或覆盖").arg(QDir::toNativeSeparators(path)));

    if (Status flushed = m_files.flushAll(); !flushed)
        return refused(flushed.message());

    platform::FolderSwap swap(m_folder);
    QString error = swap.begin();
    for (auto l = linked.cbegin(); error.isEmpty() && l != linked.cend(); ++l)
        error = swap.link(l.value(), l.key());
    for (auto w = written.cbegin(); error.isEmpty() && w != written.cend(); ++w) {
        const Write &change = m_writes[w.value()];
        const QByteArray bytes = change.fileBytes ? *change.fileBytes
                                                  : m_files.encodeNew(change.path, change.fields, change.records);
        error = bytes.isEmpty() ? QStringLiteral("%1 无法加密").arg(change.path) : swap.write(w.key(), bytes);
    }
    if (error.isEmpty())
        error = swap.commit();
    if (!error.isEmpty())
        return refused(error);

    for (const Move &m : std::as_const(m_moves)) {
        m_files.forget(m.from);
        m_files.forget(m.to);
    }
    for (const QString &path : std::as_const(m_removed))
        m_files.forget(path);
    for (const Write &w : std::as_const(m_writes))
        m_files.forget(w.path);
    return Status::success();
}

Status FileChangeSet::recover(const QString &folder)
{
    const QString error = platform::FolderSwap::recover(folder);
    if (error.isEmpty())
        return Status::success();
    return Status::failure(QStringLiteral("上次未完成的数据文件改动无法清理:%1").arg(error));
}

bool FileChangeSet::isCutOff(const QString &folder)
{
    return platform::FolderSwap::isCutOff(folder);
}
