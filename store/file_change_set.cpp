/*
 * Gathers moves, removals, whole-file writes and single-field edits for files of one data folder
 * and applies them as one all-or-nothing change through platform::ChangeJournal. The recording
 * methods only append to lists, and commit() does the work. It checks the paths, flushes the
 * service's unsaved records, finishes a change left cut off, and turns field edits into writes
 * built from a snapshot of each file. It then works out, from the names in the folder now, which
 * moves and removals really happen, and refuses name clashes or the loss of an unreadable file
 * before the journal begins. Once the change stands, the service forgets every touched path, and
 * the result tells a refused change from a rolled-back one and from one that stood with steps left
 * over.
 */
#include "store/file_change_set.h"

#include "platform/change_journal.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// Every refusal before the journal begins says first that nothing changed, then why.
ChangeResult refused(const QString &why)
{
    return {ChangeResult::Outcome::NotStarted,
            QStringLiteral("数据文件没有改动，一切保持原样。%1").arg(why)};
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

FileChangeSet::FileChangeSet(RecordFileService &files, QString folder)
    : m_files(files), m_folder(std::move(folder))
{
}

// A move onto its own name is dropped, so it neither counts as a source nor claims a name.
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
    // The records are encrypted only at commit, by the service's encodeNew.
    m_writes.append({path, fields, std::move(records), false, {}});
}

void FileChangeSet::writeBytes(const QString &path, QByteArray fileBytes)
{
    // These bytes are written as given; check() refuses an empty array.
    m_writes.append({path, {}, {}, true, std::move(fileBytes)});
}

void FileChangeSet::setField(const QString &path, int record, int field, const QString &text)
{
    // Edits are only recorded here; commit turns them into writes after the flush, so they start
    // from the records then on disk.
    m_edits.append({path, record, field, text});
}

bool FileChangeSet::isEmpty() const
{
    return m_moves.isEmpty() && m_removed.isEmpty() && m_writes.isEmpty() && m_edits.isEmpty();
}

// Only checks that each path lies directly in the folder (a subfolder fails the parent
// comparison), that no file moves twice, that no move source is also removed, and that byte writes
// are not empty. Clashes with the folder's contents are left to commit.
ChangeResult FileChangeSet::check() const
{
    const QDir folder(m_folder);
    const auto inside = [&](const QString &path) {
        return QFileInfo(path).absolutePath() == folder.absolutePath();
    };
    QSet<QString> sources;
    for (const Move &m : m_moves) {
        if (!inside(m.from) || !inside(m.to))
            return refused(
                QStringLiteral("%1 不在数据文件夹中。").arg(inside(m.from) ? m.to : m.from));
        if (sources.contains(m.from))
            return refused(QStringLiteral("%1 要移到两处。").arg(m.from));
        sources.insert(m.from);
    }
    for (const QString &path : m_removed)
        if (!inside(path) || sources.contains(path))
            return refused(QStringLiteral("%1 无法删除。").arg(path));
    for (const Write &w : m_writes)
        if (!inside(w.path))
            return refused(QStringLiteral("%1 不在数据文件夹中。").arg(w.path));
        else if (w.asBytes && w.bytes.isEmpty())
            return refused(QStringLiteral("%1 的内容是空的。").arg(w.path));
    for (const FieldEdit &e : m_edits)
        if (!inside(e.path))
            return refused(QStringLiteral("%1 不在数据文件夹中。").arg(e.path));
    return {ChangeResult::Outcome::Done};
}

ChangeResult FileChangeSet::applyFieldEdits()
{
    // Several edits to one path share one write: the first edit with no write appends a snapshot,
    // and later ones find that write. An edit on a byte write is refused because it has no fields.
    for (const FieldEdit &edit : std::as_const(m_edits)) {
        auto w = std::find_if(m_writes.begin(), m_writes.end(),
                              [&](const Write &w) { return w.path == edit.path; });
        if (w == m_writes.end()) {
            auto snapshot = m_files.snapshot(edit.path);
            if (!snapshot)
                return refused(
                    QStringLiteral("%1 无法读取。").arg(QDir::toNativeSeparators(edit.path)));
            m_writes.append(
                {edit.path, std::move(snapshot->fields), std::move(snapshot->records), false, {}});
            w = std::prev(m_writes.end());
        }
        if (w->asBytes || edit.record < 1 || edit.field < 1 || edit.field > w->fields.size())
            return refused(QStringLiteral("%1 没有第 %2 条记录的第 %3 项。")
                               .arg(QDir::toNativeSeparators(edit.path))
                               .arg(edit.record)
                               .arg(edit.field));
        // Records a shortened file lacks come back empty, as a missing record reads.
        while (w->records.size() < edit.record)
            w->records.append(QStringList());
        QStringList &record = w->records[edit.record - 1];
        // Pads a short record with empty texts or cuts a long one to the field count; setting
        // field 3 of a record holding one text adds two empty ones.
        record.resize(w->fields.size());
        record[edit.field - 1] = edit.text;
    }
    // From here on the edits live on only as writes.
    m_edits.clear();
    return {ChangeResult::Outcome::Done};
}

ChangeResult FileChangeSet::commit()
{
    // An empty set is Done without flushing or opening a journal.
    if (isEmpty())
        return {ChangeResult::Outcome::Done};
    if (ChangeResult checked = check(); !checked)
        return checked;
    // Unsaved records of the service reach the disk first, so that the edits read them. A change
    // this process left unfinished is finished first.
    if (Status flushed = m_files.flushAll(); !flushed)
        return refused(flushed.message());
    if (FileChangeSet::isCutOff(m_folder))
        if (Status recovered = recover(m_folder); !recovered)
            return refused(recovered.message());
    if (ChangeResult edited = applyFieldEdits(); !edited)
        return edited;

    // The names of the folder now, and those the change frees.
    QSet<QString> present;
    // Hidden and system entries count too, so a move cannot land on a name the folder already
    // uses.
    QDirIterator it(m_folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        present.insert(it.nextFileInfo().fileName());
    QSet<QString> movedAway;
    // A move whose source is absent frees nothing, claims nothing and is not run.
    for (const Move &m : std::as_const(m_moves))
        if (present.contains(nameOf(m.from)))
            movedAway.insert(nameOf(m.from));
    QSet<QString> written;
    for (const Write &w : std::as_const(m_writes))
        written.insert(nameOf(w.path));
    // A removal counts only for a present file that no move takes away and no write replaces:
    // removing and writing lbzl.sjk just writes it.
    QSet<QString> gone;
    for (const QString &path : std::as_const(m_removed))
        if (present.contains(nameOf(path)) && !movedAway.contains(nameOf(path)) &&
            !written.contains(nameOf(path)))
            gone.insert(nameOf(path));

    // Every name afterwards has one source, and a file that moves lands on a free name.
    QSet<QString> claimed = written;
    for (const Move &m : std::as_const(m_moves)) {
        const QString to = nameOf(m.to);
        if (!movedAway.contains(nameOf(m.from)))
            continue;
        // Moving a.sjk to b.sjk while b.sjk moves on to c.sjk passes, because b's name is freed;
        // if b.sjk stayed, it is refused. Since claimed starts as the written names, two moves
        // onto one name, or a move onto a written name, are refused too.
        const bool stays = present.contains(to) && !movedAway.contains(to) && !gone.contains(to);
        if (stays || claimed.contains(to))
            return refused(QStringLiteral("%1 已经存在。").arg(m.to));
        claimed.insert(to);
    }
    // written is a set of names, so a shorter set means two writes share a name.
    if (written.size() != m_writes.size())
        return refused(QStringLiteral("同一个文件写了两次。"));

    // Contents that would be lost: a removed file, or a file replaced by new contents, must be
    // one the program can read. A file that only changes its name keeps its contents.
    QStringList lost;
    for (const QString &path : std::as_const(m_removed))
        if (gone.contains(nameOf(path)))
            lost.append(path);
    for (const Write &w : std::as_const(m_writes))
        if (present.contains(nameOf(w.path)) && !movedAway.contains(nameOf(w.path)))
            lost.append(w.path);
    for (const QString &path : std::as_const(lost))
        if (!m_files.isReadable(path))
            return refused(
                QStringLiteral("%1 无法读取，不能删除或覆盖：请把它移出数据文件夹 sjk，然后再试。")
                    .arg(QDir::toNativeSeparators(path)));

    platform::ChangeJournal journal(m_folder);
    if (const QString error = journal.begin(); !error.isEmpty())
        return refused(error);
    QString error;
    // Writes come first, then moves, then removals, each loop stopping at the first error. The
    // journal commits only when all steps succeeded.
    for (qsizetype i = 0; error.isEmpty() && i < m_writes.size(); ++i) {
        const Write &w = m_writes[i];
        const QByteArray bytes =
            w.asBytes ? w.bytes : m_files.encodeNew(w.path, w.fields, w.records);
        error = bytes.isEmpty() ? QStringLiteral("%1 无法加密。").arg(w.path)
                                : journal.write(nameOf(w.path), bytes);
    }
    for (qsizetype i = 0; error.isEmpty() && i < m_moves.size(); ++i)
        if (movedAway.contains(nameOf(m_moves[i].from)))
            error = journal.move(nameOf(m_moves[i].from), nameOf(m_moves[i].to));
    for (auto name = gone.cbegin(); error.isEmpty() && name != gone.cend(); ++name)
        error = journal.remove(*name);
    if (error.isEmpty())
        error = journal.commit();
    if (!error.isEmpty() && !journal.isCommitted()) {
        // isCommitted is asked again after the rollback: if the journal turned out committed, the
        // change stands and what rollBack reports becomes the error of the steps left.
        const QString left = journal.rollBack();
        if (!journal.isCommitted() && left.isEmpty())
            return {ChangeResult::Outcome::Failed,
                    QStringLiteral("数据文件没有改动，一切保持原样。%1").arg(error)};
        if (!journal.isCommitted())
            return {ChangeResult::Outcome::Failed,
                    QStringLiteral("数据文件没有改动。%1。有些文件暂时放在一旁没能放回原处（%"
                                   "2），下次保存或下次启动 "
                                   "Kandrelo 时会先把它们放回原处。")
                        .arg(error, left)};
        // Its journal could not be taken back: the change stands after all.
        error = left;
    }
    // A step after the change stood failed: one more try now (a passing fault), else the next
    // save or start takes it.
    if (!error.isEmpty() && platform::ChangeJournal::recover(m_folder).isEmpty())
        error.clear();

    // Runs also when steps remain, so the service reads each moved, removed or written file anew
    // rather than from what it held.
    for (const Move &m : std::as_const(m_moves)) {
        m_files.forget(m.from);
        m_files.forget(m.to);
    }
    for (const QString &path : std::as_const(m_removed))
        m_files.forget(path);
    for (const Write &w : std::as_const(m_writes))
        m_files.forget(w.path);
    if (error.isEmpty())
        return {ChangeResult::Outcome::Done};
    return {
        ChangeResult::Outcome::Stood,
        QStringLiteral(
            "改动已经生效，但有几步还没有做完：%1。下次保存或下次启动 Kandrelo 时会先把它们做完。")
            .arg(error)};
}

Status FileChangeSet::recover(const QString &folder)
{
    // An empty error from the journal means the interrupted change was completed.
    const QString error = platform::ChangeJournal::recover(folder);
    if (error.isEmpty())
        return Status::success();
    return Status::failure(QStringLiteral("上次中断的数据文件改动无法完成。%1").arg(error));
}

Status FileChangeSet::finishLeftOver(const QString &folder)
{
    // Its failure tells the user that no data file may be written until the leftover change is
    // done.
    const QString error = platform::ChangeJournal::finishLeftOver(folder);
    if (error.isEmpty())
        return Status::success();
    return Status::failure(
        QStringLiteral("上次的数据文件改动还没有做完，现在也做不完；做完以前不能写入数据文件。%1")
            .arg(error));
}

bool FileChangeSet::isCutOff(const QString &folder)
{
    return platform::ChangeJournal::isCutOff(folder);
}
