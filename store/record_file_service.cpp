/*
 * Keeps the open record files in a map keyed by path, each with a cursor (a 1-based record number,
 * 0 for none) and a list of records marked for deletion. One path is current, and most calls act
 * on that file through current(). m_current points into the map entry for m_currentPath, so
 * findCurrent() must run after every insertion into or erase from m_files, and after every change
 * of m_currentPath. Every save goes through saveFile(), which first finishes a change set left
 * over in the file's folder. Failures reach m_reporter once per path until that path succeeds
 * again.
 */
#include "store/record_file_service.h"

#include "store/file_change_set.h"

#include <QFileInfo>

#include <algorithm>

// With no key file, the keyring is left unprepared.
RecordFileService::RecordFileService(QByteArray password) : m_password(std::move(password)) {}

RecordFileService::RecordFileService(QByteArray password, const QString &keyFile,
                                     KeyKeeping keeping)
    : m_password(std::move(password)), m_keyring(keeping)
{
    // A key file of this program lets the keyring start on its salt and settings. A missing file
    // starts it with no salt and the default settings. A file that exists but is not ours starts
    // nothing.
    if (const auto settings = RecordFile::keySettings(keyFile))
        m_keyring.prepare(m_password, settings->first, settings->second);
    else if (!QFileInfo::exists(keyFile))
        m_keyring.prepare(m_password, std::nullopt, kDefaultKdf);
}

// Failures here still go through report(), but they are not returned to anyone.
RecordFileService::~RecordFileService()
{
    (void)flushAll();
}

void RecordFileService::findCurrent()
{
    const auto it = m_files.find(m_currentPath);
    // Null when the current path names no open file, so every current() caller checks for it.
    m_current = it == m_files.end() ? nullptr : &it->second;
}

void RecordFileService::report(const QString &path, const Status &status)
{
    // A success clears the path, so its next failure is reported again.
    if (status.ok()) {
        m_reported.remove(path);
        return;
    }
    // Two failed flushes of one path in a row give one message, not two.
    if (m_reported.contains(path))
        return;
    m_reported.insert(path);
    if (m_reporter)
        m_reporter(status.message());
}

Status RecordFileService::saveFile(RecordFile &file)
{
    // A change of several files this process left unfinished is finished before any file of
    // its folder is written, so that finishing it later cannot undo this save.
    if (Status finished = FileChangeSet::finishLeftOver(QFileInfo(file.path()).absolutePath());
        !finished)
        return finished;
    return file.save();
}

bool RecordFileService::writeNew(std::unique_ptr<RecordFile> file)
{
    const QString path = file->path();
    const auto it = m_files.find(path);
    // An open file at that path was read when it was opened, so only an unopened one needs this
    // check. The loaded copy is thrown away.
    if (it == m_files.end() && QFileInfo::exists(path)) {
        // Only a file that can be read may be replaced: an unreadable one may still be the
        // user's only copy of their data.
        if (std::holds_alternative<Status>(RecordFile::load(path, m_password, m_keyring)))
            return false;
    }
    if (!saveFile(*file).ok())
        return false;
    // An open entry takes the new file, with its cursor and marks reset. Otherwise the file is
    // written but not kept open.
    if (it != m_files.end())
        it->second = OpenFile{std::move(file), 0, {}};
    return true;
}

bool RecordFileService::create(const QString &path, const FieldList &fields,
                               const QList<QStringList> &records)
{
    // append() fits each record to the fields: longer texts are cut, and texts beyond the fields
    // are dropped.
    auto key = m_keyring.keyForNewFile(m_password);
    if (!key || fields.isEmpty())
        return false;
    auto file = std::make_unique<RecordFile>(path, fields, std::move(key));
    for (const QStringList &record : records)
        file->append(record);
    return writeNew(std::move(file));
}

Status RecordFileService::open(const QString &path, const std::optional<QByteArray> &password)
{
    // An open file is not read again, and the password argument is then ignored.
    if (m_files.contains(path))
        return Status::success();
    if (!QFileInfo::exists(path))
        return Status::failure(QStringLiteral("数据文件 %1 不存在").arg(path));
    auto loaded = RecordFile::load(path, password.value_or(m_password), m_keyring);
    if (auto *failure = std::get_if<Status>(&loaded)) {
        // The path goes into m_reported before report() runs, so report() returns at once and
        // holds the message back.
        if (m_holding) {
            m_held = true;
            m_reported.insert(path);
        }
        report(path, *failure);
        return *failure;
    }
    report(path, Status::success());
    m_files.emplace(path,
                    OpenFile{std::move(std::get<std::unique_ptr<RecordFile>>(loaded)), 0, {}});
    // A path made current before it was opened becomes the current file here.
    findCurrent();
    return Status::success();
}

bool RecordFileService::isOpen(const QString &path) const
{
    return m_files.contains(path);
}

bool RecordFileService::makeCurrent(const QString &path)
{
    // The path is kept even when no file with it is open, and it takes effect once one is.
    m_currentPath = path;
    findCurrent();
    return current() != nullptr;
}

Status RecordFileService::close(const QString &path)
{
    const auto it = m_files.find(path);
    if (it == m_files.end())
        return Status::success();
    Status saved = Status::success();
    // The entry is erased whether or not the save succeeds; the failure is only returned.
    if (it->second.file->isDirty()) {
        saved = saveFile(*it->second.file);
        report(path, saved);
    }
    m_files.erase(it);
    findCurrent();
    return saved;
}

void RecordFileService::setPassword(const QByteArray &password)
{
    OpenFile *f = current();
    if (!f)
        return;
    // Only the current file takes the new key, and setKey() marks it dirty so the next flush
    // writes it under that key. m_password is unchanged, so new files still use the old password.
    if (auto key = m_keyring.keyForNewFile(password))
        f->file->setKey(std::move(key));
}

QString RecordFileService::currentPath() const
{
    return current() ? m_currentPath : QString();
}

std::optional<RecordSnapshot> RecordFileService::snapshot(const QString &path)
{
    // The file stays open after the snapshot.
    if (!open(path).ok())
        return std::nullopt;
    const RecordFile &file = *m_files.at(path).file;
    RecordSnapshot snapshot{file.fields(), {}};
    snapshot.records.reserve(file.recordCount());
    for (int r = 1; r <= file.recordCount(); ++r) {
        QStringList record;
        record.reserve(file.fieldCount());
        for (int f = 1; f <= file.fieldCount(); ++f)
            record.append(file.read(r, f));
        snapshot.records.append(std::move(record));
    }
    return snapshot;
}

QString RecordFileService::readFieldOf(const QString &path, int record, int field) const
{
    // Most reads are of the current file (the section shown): found without the map.
    if (m_current && path == m_currentPath)
        return m_current->file->read(record, field);
    const auto it = m_files.find(path);
    return it == m_files.end() ? QString() : it->second.file->read(record, field);
}

int RecordFileService::recordCountOf(const QString &path) const
{
    const auto it = m_files.find(path);
    return it == m_files.end() ? 0 : it->second.file->recordCount();
}

int RecordFileService::recordCount() const
{
    const OpenFile *f = current();
    return f ? f->file->recordCount() : 0;
}

int RecordFileService::recordNumber() const
{
    const OpenFile *f = current();
    return f ? f->record : 0;
}

// A number out of range leaves no record selected. goLast() on an empty file calls goTo(0), which
// returns false with the cursor at 0.
bool RecordFileService::goTo(int record)
{
    OpenFile *f = current();
    if (!f)
        return false;
    const bool inRange = record >= 1 && record <= f->file->recordCount();
    f->record = inRange ? record : 0;
    return inRange;
}

bool RecordFileService::goFirst()
{
    return goTo(1);
}

bool RecordFileService::goLast()
{
    return goTo(recordCount());
}

bool RecordFileService::skip()
{
    OpenFile *f = current();
    if (!f || f->record == 0)
        return false;
    // From the last record, goTo(n + 1) fails and the cursor drops to 0, so a loop over skip()
    // ends with no record selected.
    return goTo(f->record + 1);
}

QString RecordFileService::readField(int field) const
{
    const OpenFile *f = current();
    // With the cursor at 0, read() refuses and the text is empty.
    return f ? f->file->read(f->record, field) : QString();
}

QString RecordFileService::readField(QStringView name) const
{
    const OpenFile *f = current();
    // An unknown name gives field 0, which reads as empty; writeField by name likewise fails.
    return f ? f->file->read(f->record, f->file->fieldNumber(name)) : QString();
}

bool RecordFileService::fieldMatches(int field, QByteArrayView gbkText, bool whole) const
{
    const OpenFile *f = current();
    return f && f->file->matches(f->record, field, gbkText, whole);
}

bool RecordFileService::writeField(int field, const QString &text)
{
    OpenFile *f = current();
    return f && f->file->write(f->record, field, text);
}

bool RecordFileService::writeField(QStringView name, const QString &text)
{
    OpenFile *f = current();
    return f && f->file->write(f->record, f->file->fieldNumber(name), text);
}

QString RecordFileService::fieldName(int field) const
{
    const OpenFile *f = current();
    if (!f || field < 1 || field > f->file->fieldCount())
        return {};
    return f->file->fields()[field - 1].name;
}

int RecordFileService::fieldCount() const
{
    const OpenFile *f = current();
    return f ? f->file->fieldCount() : 0;
}

bool RecordFileService::append(const QStringList &texts)
{
    OpenFile *f = current();
    // Between one and nine texts; the cursor moves to the new last record.
    if (!f || texts.isEmpty() || texts.size() > 9)
        return false;
    f->file->append(texts);
    f->record = f->file->recordCount();
    return true;
}

bool RecordFileService::deleteCurrent()
{
    OpenFile *f = current();
    if (!f || f->record == 0)
        return false;
    // Only marks the record. purge() removes marked records, and each is marked at most once.
    if (!f->marked.contains(f->record))
        f->marked.append(f->record);
    return true;
}

void RecordFileService::purge()
{
    OpenFile *f = current();
    if (!f || f->marked.isEmpty())
        return;
    // Highest first, so no removal shifts a record still to be removed. With marks 2 and 5, record
    // 5 goes first. Removing 2 first would leave the old record 6 at number 5.
    std::sort(f->marked.begin(), f->marked.end(), std::greater<>());
    for (int record : std::as_const(f->marked))
        f->file->remove(record);
    f->marked.clear();
    // The cursor is only clamped. At cursor 5 with 3 records left, it becomes 3.
    f->record = std::min(f->record, f->file->recordCount());
}

bool RecordFileService::clear()
{
    OpenFile *f = current();
    if (!f)
        return false;
    f->file->clear();
    f->marked.clear();
    f->record = 0;
    return true;
}

bool RecordFileService::moveRecord(int from, int to)
{
    OpenFile *f = current();
    if (!f || !f->file->moveRecord(from, to))
        return false;
    // Record numbers have changed, so the marks no longer name the same records.
    f->marked.clear();
    return true;
}

bool RecordFileService::moveRecords(int from, int count, int to)
{
    OpenFile *f = current();
    if (!f || !f->file->moveRecords(from, count, to))
        return false;
    f->marked.clear();
    return true;
}

bool RecordFileService::sortRecords(QStringView fieldName, bool ascending)
{
    return sortRecords(fieldName, ascending, {});
}

bool RecordFileService::sortRecords(
    QStringView fieldName, bool ascending,
    const std::function<int(const QString &, const QString &)> &compare)
{
    OpenFile *f = current();
    if (!f)
        return false;
    const int field = f->file->fieldNumber(fieldName);
    if (field == 0)
        return false;
    // Every text becomes a written one, so the file is dirty and the next save encodes the whole
    // table again. The cursor keeps its number, not its record.
    f->file->replaceRecords(compare ? f->file->sortedRecords(field, ascending, compare)
                                    : f->file->sortedRecords(field, ascending));
    f->marked.clear();
    return true;
}

bool RecordFileService::sortTo(const QString &target, QStringView fieldName, bool ascending)
{
    const OpenFile *f = current();
    // The current file is not changed. The sorted copy goes to another path under the service's
    // password.
    if (!f || target == m_currentPath)
        return false;
    const int field = f->file->fieldNumber(fieldName);
    if (field == 0)
        return false;
    auto key = m_keyring.keyForNewFile(m_password);
    if (!key)
        return false;
    auto sorted = std::make_unique<RecordFile>(target, f->file->fields(), std::move(key));
    sorted->replaceRecords(f->file->sortedRecords(field, ascending));
    return writeNew(std::move(sorted));
}

Status RecordFileService::flush()
{
    OpenFile *f = current();
    if (!f || !f->file->isDirty())
        return Status::success();
    Status saved = saveFile(*f->file);
    report(m_currentPath, saved);
    return saved;
}

Status RecordFileService::flushAll()
{
    Status first = Status::success();
    // A failure does not stop the other saves; the first failure is the one returned.
    for (auto &[path, f] : m_files) {
        if (!f.file->isDirty())
            continue;
        Status saved = saveFile(*f.file);
        report(path, saved);
        if (!saved && first.ok())
            first = saved;
    }
    return first;
}

bool RecordFileService::isReadable(const QString &path)
{
    // An unopened file is loaded only to test it and is not kept.
    return m_files.contains(path) || std::holds_alternative<std::unique_ptr<RecordFile>>(
                                         RecordFile::load(path, m_password, m_keyring));
}

QByteArray RecordFileService::encodeNew(const QString &path, const FieldList &fields,
                                        QList<QStringList> records)
{
    auto key = m_keyring.keyForNewFile(m_password);
    if (!key || fields.isEmpty())
        return {};
    RecordFile file(path, fields, std::move(key));
    // Each record is padded with empty texts, or cut, to the number of fields.
    for (QStringList &record : records)
        record.resize(fields.size());
    file.replaceRecords(std::move(records));
    return file.encoded();
}

void RecordFileService::forget(const QString &path)
{
    // Dropped without saving, and its reported failure is forgotten.
    m_files.erase(path);
    findCurrent();
    m_reported.remove(path);
}
