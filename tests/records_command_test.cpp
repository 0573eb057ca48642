/*
 * Tests the records command-line tool, mostly by calling runRecordsCommand in this process with
 * its output caught in strings. In places it runs the built tool as a child process that is killed
 * at random, given failing system calls or driven through a pseudo-terminal, or it forks with a
 * disk that fails from a chosen step. RecordsCommandTest gives each test an empty program folder
 * in a temporary directory, and make writes record files into it through RecordFileService.
 * CarryingDataTest fills that folder with makeDataFolder and keeps every record in m_before. Most
 * checks read the folder back, by records or by bytes, and compare it with what it held before, so
 * a refused or interrupted command must leave one whole state; FileChangeSet::recover stands in
 * for what a start does first.
 */
#include "store/records_command.h"

#include "data_folder.h"
#include "platform/single_instance.h"
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"
#include "store/records_json.h"

#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets GoogleTest show texts, and lists of them, readably when a comparison fails.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct Result
{
    // Stays -1 only if the command never ran.
    int status = -1;
    QString out;
    QString err;
};

// Runs the command inside the test process, so its output and exit status can be read without a
// child process.
Result run(const QStringList &args)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = runRecordsCommand(args, out, err);
    // Flushed before the return so that all buffered text is in r.out and r.err when the Result
    // goes back.
    out.flush();
    err.flush();
    return r;
}

QByteArray bytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing file reads the same before
    // and after a refused command.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void flipBit(const QString &path, qsizetype offset)
{
    QByteArray content = bytes(path);
    ASSERT_LT(offset, content.size());
    // XOR 0x10 flips one bit; the tests use this to damage record files.
    content[offset] = char(content[offset] ^ 0x10);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Every field of every record, read with a service of its own so nothing is cached.
std::optional<QList<QStringList>> records(const QString &path)
{
    // Returns std::nullopt when the file does not open; the file is made current before the walk
    // from goFirst through skip.
    RecordFileService files;
    if (!files.open(path).ok())
        return std::nullopt;
    files.makeCurrent(path);
    QList<QStringList> all;
    for (bool more = files.goFirst(); more; more = files.skip()) {
        QStringList record;
        // Field numbers run from 1 to fieldCount, which is why tests index a record with a field
        // constant minus 1.
        for (int field = 1; field <= files.fieldCount(); ++field)
            record.append(files.readField(field));
        all.append(record);
    }
    return all;
}

// Pads with empty texts up to `fields`: padded({"a"}, 9) gives "a" and eight empty texts; a longer
// list comes back unchanged.
QStringList padded(QStringList texts, int fields)
{
    while (texts.size() < fields)
        texts.append(QString());
    return texts;
}

QStringList shortcut(const QString &title, const QString &address)
{
    // A shortcut record of nine fields: title, address, "#url", "0" and five empty texts.
    return padded({title, address, QStringLiteral("#url"), QStringLiteral("0")}, 9);
}

class RecordsCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The data folder must exist before make can create files in it.
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
    }

    // Creates the file, appends each row through an open service and closes it, so the rows are on
    // disk when make returns.
    void make(const QString &path, const FieldList &fields, const QList<QStringList> &rows)
    {
        RecordFileService files;
        ASSERT_TRUE(files.create(path, fields));
        ASSERT_TRUE(files.open(path).ok());
        files.makeCurrent(path);
        for (const QStringList &row : rows)
            ASSERT_TRUE(files.append(row));
        ASSERT_TRUE(files.close(path).ok());
    }

    // The shortcuts of category 1 section 1, with two records.
    QString makeShortcuts()
    {
        // shortcutFile(1, 1) is the file that the messages below call lb1lm1sj.sjk.
        const QString path = m_paths.shortcutFile(1, 1);
        make(path, schema::shortcutFields(),
             {shortcut(QStringLiteral("我的电脑"), QStringLiteral("computer:///")),
              shortcut(QStringLiteral("网址"), QStringLiteral("https://example.org/"))});
        return path;
    }

    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.path()};
};

TEST_F(RecordsCommandTest, DumpGivesFieldsAndRecordsAsJson)
{
    const QString path = makeShortcuts();
    // dump prints one JSON object whose "fields" are the schema's field names in order and whose
    // "records" are arrays of texts.
    const Result r = run({QStringLiteral("dump"), path});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    QJsonParseError error;
    const QJsonObject table = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    QStringList fields;
    for (const FieldDef &f : schema::shortcutFields())
        fields.append(f.name);
    EXPECT_EQ(table[u"fields"].toVariant().toStringList(), fields);
    const QJsonArray rows = table[u"records"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toVariant().toStringList(),
              shortcut(QStringLiteral("我的电脑"), QStringLiteral("computer:///")));
    EXPECT_EQ(rows[1].toVariant().toStringList(),
              shortcut(QStringLiteral("网址"), QStringLiteral("https://example.org/")));
    EXPECT_EQ(run({QStringLiteral("dump"), path}).out, r.out)
        << "the same file dumps the same text";
}

TEST_F(RecordsCommandTest, SetAndAppendChangeOnlyWhatTheyName)
{
    const QString path = makeShortcuts();
    auto expected = *records(path);

    // A field may be named by its title, here 备注; records count from 1, so record 2 is
    // expected[1].
    Result r = run({QStringLiteral("set"), path, QStringLiteral("2"), QStringLiteral("备注"),
                    QStringLiteral("常用网站")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString()) << "no launcher runs: nothing to warn about";
    expected[1][ShortcutRemark - 1] = QStringLiteral("常用网站");

    // A field may also be given by its number.
    r = run({QStringLiteral("set"), path, QStringLiteral("1"), QStringLiteral("1"),
             QStringLiteral("计算机")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    expected[0][ShortcutTitle - 1] = QStringLiteral("计算机");

    // An append of three texts gives a record padded to nine fields.
    r = run({QStringLiteral("append"), path, QStringLiteral("文档"), QStringLiteral("~/文档"),
             QStringLiteral("#MyDocument32")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    expected.append(padded(
        {QStringLiteral("文档"), QStringLiteral("~/文档"), QStringLiteral("#MyDocument32")}, 9));

    EXPECT_EQ(records(path), expected);

    // 300 Chinese characters are 600 GBK bytes; the address field holds 500.
    const QString tooLong(300, QChar(u'长'));
    // 300 characters of two GBK bytes each make 600 bytes, and 500 bytes hold 250 of them, so the
    // set succeeds and warns on standard error.
    r = run({QStringLiteral("set"), path, QStringLiteral("3"), QStringLiteral("地址"), tooLong});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"cut to 250 of 300 characters")) << r.err.toStdString();
    expected[2][ShortcutAddress - 1] = tooLong.left(250);
    EXPECT_EQ(records(path), expected);
}

// A launcher holding the folder would save its own records over the edit: the edit is refused
// and the file stays byte for byte as it was.
TEST_F(RecordsCommandTest, SetAndAppendAreRefusedWhileALauncherHoldsTheFolder)
{
    const QString path = makeShortcuts();
    const QByteArray was = bytes(path);
    // Takes the lock a launcher takes, on the folder that holds the file.
    platform::DataFolderLock launcher(QFileInfo(path).absolutePath());
    ASSERT_EQ(launcher.acquire(), platform::DataFolderLock::Result::Taken);
    for (const QStringList &args :
         {QStringList{QStringLiteral("set"), path, QStringLiteral("1"), QStringLiteral("1"),
                      QStringLiteral("x")},
          QStringList{QStringLiteral("append"), path, QStringLiteral("x")}}) {
        const Result r = run(args);
        // Exit status 1 marks a refusal, as opposed to 2 for a command line that cannot be
        // understood.
        EXPECT_EQ(r.status, 1) << args.first().toStdString();
        EXPECT_TRUE(r.err.contains(u"Kandrelo is running")) << r.err.toStdString();
        EXPECT_EQ(bytes(path), was);
    }
}

TEST_F(RecordsCommandTest, RefusedCommandsLeaveTheFileUnchanged)
{
    // Three files to refuse commands on: the good shortcut file, a settings file with one record,
    // a category file damaged at byte 100, and a shortcut file that does not exist.
    const QString path = makeShortcuts();
    const QString settings = m_paths.settingsFile();
    make(settings, schema::settingsFields(), {{QStringLiteral("260")}});
    const QString damaged = m_paths.categoryFile();
    make(damaged, schema::categoryFields(),
         {{QStringLiteral("我的程序"), QStringLiteral("&desk"), QStringLiteral("1")}});
    flipBit(damaged, 100);
    const QString missing = m_paths.shortcutFile(9, 9);

    // Every argument is built from a char16_t literal in the same way, Chinese or ASCII.
    const auto s = [](const char16_t *text) { return QString::fromUtf16(text); };
    const QStringList tenTexts = {s(u"1"), s(u"2"), s(u"3"), s(u"4"), s(u"5"),
                                  s(u"6"), s(u"7"), s(u"8"), s(u"9"), s(u"10")};
    // command defaults to set. Record numbers must be whole numbers from 1 to the record count,
    // which is 2 here; field numbers must run from 1 to 9. A title with a trailing space matches
    // no field, and the message lists the fields, ending with 9 运行后最小化. An append takes 1 to 9
    // texts, and the settings file takes fewer than two.
    const struct
    {
        QString file;
        QStringList args; // after the command word and the file
        const char16_t *says;
        QString command = QStringLiteral("set");
    } cases[] = {
        {path, {s(u"0"), s(u"1"), s(u"x")}, u"no record 0"},
        {path, {s(u"3"), s(u"1"), s(u"x")}, u"no record 3"},
        {path, {s(u"-1"), s(u"1"), s(u"x")}, u"no record -1"},
        {path, {s(u"一"), s(u"1"), s(u"x")}, u"no record 一"},
        {path, {s(u"1"), s(u"0"), s(u"x")}, u"no field 0"},
        {path, {s(u"1"), s(u"10"), s(u"x")}, u"no field 10"},
        {path, {s(u"1"), s(u"标题 "), s(u"x")}, u"9 运行后最小化"},
        {path, tenTexts, u"1 to 9 texts", s(u"append")},
        {path, {}, u"1 to 9 texts", s(u"append")},
        {path, {s(u"1"), s(u"1")}, u"wrong number of arguments"},
        {settings, {s(u"260"), s(u"500")}, u"too many texts", s(u"append")},
        {damaged, {s(u"1"), s(u"1"), s(u"x")}, u"文件已损坏"},
        {damaged, {s(u"x")}, u"文件已损坏", s(u"append")},
        {damaged, {}, u"文件已损坏", s(u"dump")},
        {missing, {s(u"1"), s(u"1"), s(u"x")}, u"不存在"},
        {missing, {s(u"x")}, u"不存在", s(u"append")},
        {missing, {}, u"不存在", s(u"dump")},
    };
    for (const auto &c : cases) {
        // Empty for the missing file, because bytes() gives an empty array.
        const QByteArray before = bytes(c.file);
        const Result r = run(QStringList{c.command, c.file} + c.args);
        const std::string label = (c.command + u' ' + c.args.join(u' ')).toStdString();
        EXPECT_NE(r.status, 0) << label;
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.says)))
            << label << ": " << r.err.toStdString();
        // A refused command writes nothing to standard output.
        EXPECT_TRUE(r.out.isEmpty()) << label;
        EXPECT_EQ(bytes(c.file), before) << label;
    }
    // A refused command does not create the missing file.
    EXPECT_FALSE(QFile::exists(missing));
    // The three files made above and no others, so no refused command left a temporary file.
    EXPECT_EQ(QDir(m_paths.dataDir()).entryList(QDir::Files).size(), 3)
        << "no temporary file is left";
}

TEST_F(RecordsCommandTest, CommandLinesThatCannotBeUnderstood)
{
    // --help succeeds and names every command with its arguments.
    const Result help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const char16_t *command :
         {u"list [DIR]", u"dump FILE", u"verify DIR", u"set FILE RECORD FIELD TEXT",
          u"append FILE TEXT...", u"backup DIR FILE", u"restore [--new] FILE DIR", u"export DIR",
          u"import [--new] JSON DIR", u"rekey DIR [--new-password-env NAME]"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf16(command)))
            << QString::fromUtf16(command).toStdString();

    // Exit status 2 is for command lines: no command, an unknown command, verify without a folder,
    // import --new without both a JSON file and a folder, and restore with --new after the paths.
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({QStringLiteral("remove"), QStringLiteral("x")}).status, 2);
    EXPECT_EQ(run({QStringLiteral("verify")}).status, 2);
    EXPECT_EQ(run({QStringLiteral("import"), QStringLiteral("--new"), QStringLiteral("x")}).status,
              2);
    EXPECT_EQ(run({QStringLiteral("restore"), QStringLiteral("x"), QStringLiteral("y"),
                   QStringLiteral("--new")})
                  .status,
              2);
    // A well-formed list of a folder that does not exist fails at run time with 1, not 2.
    EXPECT_EQ(run({QStringLiteral("list"), m_dir.filePath(QStringLiteral("nowhere"))}).status, 1);
}

TEST_F(RecordsCommandTest, ListNamesTheKindOfEveryRecordFile)
{
    make(m_paths.settingsFile(), schema::settingsFields(),
         {{QStringLiteral("260")}, {QStringLiteral("500")}});
    make(m_paths.categoryFile(), schema::categoryFields(), {{QStringLiteral("我的程序")}});
    make(m_paths.sectionFile(10), schema::sectionFields(), {});
    make(m_paths.sectionFile(2), schema::sectionFields(),
         {{QStringLiteral("常用软件")}, {QStringLiteral("工具")}});
    make(m_paths.shortcutFile(2, 1), schema::shortcutFields(), {{QStringLiteral("我的电脑")}});
    make(m_paths.shortcutFile(2, 12), schema::shortcutFields(), {});
    make(m_paths.sortScratchFile(), schema::shortcutFields(), {});
    make(m_paths.parkedShortcutFile(3, 1), schema::shortcutFields(), {});
    // A leading zero before the category number makes a name that is not one of ours.
    make(m_paths.dataDir() + QStringLiteral("/lb01lmzl.sjk"), schema::sectionFields(), {});
    make(m_paths.dataDir() + QStringLiteral("/lb2lm3sj.sjk"), schema::shortcutFields(), {});
    // Damaged at byte 90, so list reports this file as unreadable.
    flipBit(m_paths.dataDir() + QStringLiteral("/lb2lm3sj.sjk"), 90);
    // A save interrupted by a crash leaves its temporary file behind: not a record file.
    QFile::copy(m_paths.categoryFile(), m_paths.categoryFile() + QStringLiteral(".tmp-a1B2c3"));

    // Lists the program folder; the data folder itself is listed below and must give the same
    // text.
    const Result r = run({QStringLiteral("list"), m_dir.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Eleven files and ten lines: the .tmp copy gets no line.
    ASSERT_EQ(lines.size(), 10) << r.out.toStdString();
    // The damaged file's line is checked by its prefix and by its reason, 文件已损坏.
    EXPECT_TRUE(
        lines[4].startsWith(u"lb2lm3sj.sjk\tshortcuts of category 2 section 3\tunreadable: "))
        << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains(u"文件已损坏"));
    lines.removeAt(4);
    // Settings come first, then categories, then each category in numeric order (2 before 10) with
    // its section file before its shortcut files, which also follow numeric order (1, 3, 12);
    // names that are not read as record files come last.
    const QStringList expected = {
        QStringLiteral("bcsj.sjk\tsettings\t2 records"),
        QStringLiteral("lbzl.sjk\tcategories\t1 record"),
        QStringLiteral("lb2lmzl.sjk\tsections of category 2\t2 records"),
        QStringLiteral("lb2lm1sj.sjk\tshortcuts of category 2 section 1\t1 record"),
        // lb2lm3sj.sjk, checked above
        QStringLiteral("lb2lm12sj.sjk\tshortcuts of category 2 section 12\t0 records"),
        QStringLiteral("lb10lmzl.sjk\tsections of category 10\t0 records"),
        // Only our own names are read as record files.
        QStringLiteral("lb3lm1sj(s).sjk\ttemporary\tnot a data file, not read"),
        QStringLiteral("ls.sjk\ttemporary\tnot a data file, not read"),
        QStringLiteral("lb01lmzl.sjk\tunknown\tnot a data file, not read"),
    };
    EXPECT_EQ(lines, expected);

    EXPECT_EQ(run({QStringLiteral("list"), m_paths.dataDir()}).out, r.out)
        << "the sjk folder lists the same";
}

TEST_F(RecordsCommandTest, VerifyFindsTheOneDamagedFile)
{
    make(m_paths.settingsFile(), schema::settingsFields(), {{QStringLiteral("260")}});
    make(m_paths.categoryFile(), schema::categoryFields(),
         {{QStringLiteral("我的程序")}, {QStringLiteral("网址")}});
    make(m_paths.sectionFile(1), schema::sectionFields(), {{QStringLiteral("常用软件")}});
    make(m_paths.sectionFile(2), schema::sectionFields(), {{QStringLiteral("网址")}});
    makeShortcuts();
    make(m_paths.shortcutFile(2, 1), schema::shortcutFields(), {});

    Result r = run({QStringLiteral("verify"), m_dir.path()});
    EXPECT_EQ(r.status, 0) << r.out.toStdString();
    // With nothing failing, verify prints only the summary and exits 0.
    EXPECT_EQ(r.out, QStringLiteral("6 of 6 record files are fine\n"));

    const QByteArray good = bytes(m_paths.sectionFile(2));
    flipBit(m_paths.sectionFile(2), good.size() - 3); // in the authentication tag
    // verify accepts the data folder as well as the program folder.
    r = run({QStringLiteral("verify"), m_paths.dataDir()});
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One line for the damaged file, then the summary, and exit status 1.
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"lb2lmzl.sjk: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"文件已损坏")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("5 of 6 record files are fine"));

    ASSERT_TRUE(QDir().mkpath(m_paths.iconDir()));
    EXPECT_EQ(run({QStringLiteral("verify"), m_paths.iconDir()}).status, 1)
        << "a folder without record files does not pass";
}

TEST_F(RecordsCommandTest, VerifyFailsWhenAFileTheDataNeedsIsMissingOrAFolder)
{
    // Each case names the file to take away, whether a folder takes its place, and the line verify
    // must print.
    const struct
    {
        const char *name;
        std::function<QString(const DataPaths &)> file;
        bool asFolder;
        const char *says;
    } cases[] = {
        {"settings", [](const DataPaths &p) { return p.settingsFile(); }, false,
         "bcsj.sjk: missing, needed for the settings"},
        {"categories", [](const DataPaths &p) { return p.categoryFile(); }, false,
         "lbzl.sjk: missing, needed for the categories"},
        {"a section file", [](const DataPaths &p) { return p.sectionFile(2); }, false,
         "lb2lmzl.sjk: missing, needed for the sections of category 2"},
        {"a section file as a folder", [](const DataPaths &p) { return p.sectionFile(2); }, true,
         "lb2lmzl.sjk: a folder, not a record file, needed for the sections of category 2"},
        {"a shortcut file", [](const DataPaths &p) { return p.shortcutFile(1, 2); }, false,
         "lb1lm2sj.sjk: missing, needed for the shortcuts of category 1 section 2"},
        {"a shortcut file as a folder", [](const DataPaths &p) { return p.shortcutFile(1, 2); },
         true,
         "lb1lm2sj.sjk: a folder, not a record file, needed for the shortcuts of category 1 "
         "section 2"},
    };
    // The folder is rebuilt for every case, so one case's removal does not carry over into the
    // next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(m_paths.dataDir()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
        // The seven files the data needs: two categories need section files 1 and 2; section file
        // 1 holds two sections, so shortcut files 1/1 and 1/2 follow, and section file 2 holds
        // one, so shortcut file 2/1 follows.
        make(m_paths.settingsFile(), schema::settingsFields(), {{QStringLiteral("260")}});
        make(m_paths.categoryFile(), schema::categoryFields(),
             {{QStringLiteral("我的程序")}, {QStringLiteral("网址")}});
        make(m_paths.sectionFile(1), schema::sectionFields(),
             {{QStringLiteral("常用软件")}, {QStringLiteral("工具")}});
        make(m_paths.sectionFile(2), schema::sectionFields(), {{QStringLiteral("网址")}});
        make(m_paths.shortcutFile(1, 1), schema::shortcutFields(), {});
        make(m_paths.shortcutFile(1, 2), schema::shortcutFields(), {});
        make(m_paths.shortcutFile(2, 1), schema::shortcutFields(), {});
        // The complete folder passes before anything is taken away.
        ASSERT_EQ(run({QStringLiteral("verify"), m_dir.path()}).status, 0);

        const QString file = c.file(m_paths);
        ASSERT_TRUE(QFile::remove(file));
        if (c.asFolder) {
            // A folder at the file's path, which verify reports differently from a missing file.
            ASSERT_TRUE(QDir().mkpath(file));
        }
        const Result r = run({QStringLiteral("verify"), m_dir.path()});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.split(u'\n').contains(QString::fromUtf8(c.says))) << r.out.toStdString();
        // The six files left still read fine; only the missing one fails the run.
        EXPECT_TRUE(r.out.endsWith(
            QStringLiteral("6 of 6 record files are fine\n1 needed record file is missing\n")))
            << r.out.toStdString();
    }
}

// The real program, in a child process.
class RecordsToolTest : public RecordsCommandTest
{
protected:
    // The tool built with the tests, its path given at build time through KANDRELO_RECORDS_EXE.
    static QString exe() { return QStringLiteral(KANDRELO_RECORDS_EXE); }
};

TEST_F(RecordsToolTest, KillingAnAppendLeavesTheOldOrTheNewFile)
{
    const QString path = makeShortcuts();
    auto expected = *records(path);

    // One undisturbed run tells how long an append takes, so the kills spread over all of it.
    QElapsedTimer timer;
    timer.start();
    // QProcess::execute waits for the tool and returns its exit code.
    ASSERT_EQ(QProcess::execute(exe(), {QStringLiteral("append"), path, QStringLiteral("首次")}),
              0);
    // At least 5 ms, so the random sleep has a range even when an append is very fast.
    const int fullRun = int(std::max<qint64>(timer.elapsed(), 5));
    expected.append(padded({QStringLiteral("首次")}, 9));

    // A fixed seed, so the sleeps repeat from one test run to the next.
    QRandomGenerator random(20240611);
    int interrupted = 0;
    for (int round = 0; round < 40; ++round) {
        // The texts carry the round number, so a record from the wrong round, or one added twice,
        // would show.
        const QStringList texts = {QStringLiteral("第%1轮").arg(round),
                                   QStringLiteral("/usr/bin/程序%1").arg(round)};
        QProcess tool;
        tool.start(exe(), QStringList{QStringLiteral("append"), path} + texts);
        ASSERT_TRUE(tool.waitForStarted());
        // Up to a quarter past a full run, so some appends finish before the kill and others are
        // cut off.
        QThread::msleep(random.bounded(fullRun + fullRun / 4));
        tool.kill();
        ASSERT_TRUE(tool.waitForFinished());
        if (tool.exitStatus() == QProcess::CrashExit)
            ++interrupted;

        const auto now = records(path);
        ASSERT_TRUE(now.has_value()) << "round " << round << ": the file no longer loads";
        // One record more means the append completed before the kill; any other change, or a file
        // that no longer loads, fails the round.
        if (now->size() == expected.size() + 1)
            expected.append(padded(texts, 9));
        ASSERT_EQ(*now, expected) << "round " << round;
    }
    EXPECT_GT(interrupted, 0) << "no run was killed before it ended";
}

TEST_F(RecordsToolTest, FailedSaveLeavesTheFileUnchanged)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP()
        << "fiu-run preloads its library ahead of the sanitizer runtime; the plain build runs this";
#endif
    const QString fiuRun = QStandardPaths::findExecutable(QStringLiteral("fiu-run"));
    if (fiuRun.isEmpty())
        GTEST_SKIP() << "fiu-run is not installed (Debian package fiu-utils)";
    const QString path = makeShortcuts();

    QString said; // the tool's messages, for a failure's report
    // Runs set on record 1's 标题 field under fiu-run with the options given and returns the exit
    // code, or -1 when the tool did not exit normally; said keeps its standard error.
    const auto setUnder = [&](const QStringList &fiuOptions) {
        QProcess tool;
        // fiu-run's own options, then the ones each case adds, then the tool's command line.
        tool.start(fiuRun, QStringList{QStringLiteral("-x"), QStringLiteral("-f"), QString()} +
                               fiuOptions +
                               QStringList{exe(), QStringLiteral("set"), path, QStringLiteral("1"),
                                           QStringLiteral("标题"), QStringLiteral("新标题")});
        EXPECT_TRUE(tool.waitForFinished());
        said = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };

    // Each point names a POSIX call that fiu-run makes fail, and step is the text the tool must
    // print for that failure.
    const struct
    {
        const char16_t *point;
        const char16_t *step; // the step of the save that reports it
    } cases[] = {
        {u"posix/io/rw/write", u"无法写入 lb1lm1sj.sjk"},
        {u"posix/io/sync/fsync", u"无法写入 lb1lm1sj.sjk"},
        {u"posix/io/dir/rename", u"无法改名 lb1lm1sj.sjk"},
    };
    for (const auto &c : cases) {
        const QString point = QString::fromUtf16(c.point);
        const QByteArray before = bytes(path);
        // enable name=<point> goes to fiu-run after -c, and the set must then exit with 1.
        EXPECT_EQ(setUnder({QStringLiteral("-c"), QStringLiteral("enable name=") + point}), 1)
            << point.toStdString() << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf16(c.step))) << said.toStdString();
        // The file is unchanged whichever call failed.
        EXPECT_EQ(bytes(path), before) << point.toStdString();
        // Only the record file is left; the save removed its temporary file.
        EXPECT_EQ(QDir(m_paths.dataDir()).entryList(QDir::Files).size(), 1)
            << point.toStdString() << ": no temporary file is left";
    }

    // The same run without a failure point saves, so the failures above came from the points.
    EXPECT_EQ(setUnder({}), 0) << said.toStdString();
    // The title field now holds the new text.
    EXPECT_EQ(records(path)->at(0).at(ShortcutTitle - 1), QStringLiteral("新标题"));
}

// The commands that carry a whole folder's data: a backup restored, an export imported.
class CarryingDataTest : public RecordsCommandTest
{
protected:
    // The base SetUp makes the data folder, makeDataFolder fills it, and m_before keeps every
    // record for later comparisons.
    void SetUp() override
    {
        RecordsCommandTest::SetUp();
        ASSERT_TRUE(makeDataFolder(m_paths));
        m_before = allRecords(m_paths.dataDir());
    }

    // Empties the data folder of its record files, leaving what is not ours.
    void deleteData()
    {
        // Only *.sjk names are removed, so 说明.txt and any other files stay.
        for (const QString &name :
             QDir(m_paths.dataDir()).entryList({QStringLiteral("*.sjk")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(m_paths.dataDir() + u'/' + name));
        ASSERT_TRUE(allRecords(m_paths.dataDir()).isEmpty());
    }

    // The data moves on: a category renamed, a section file added. Every record afterwards.
    QMap<QString, QList<QStringList>> moveDataOn()
    {
        // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions can only be used in
        // functions returning void.
        RecordFileService files;
        EXPECT_TRUE(files.open(m_paths.categoryFile()).ok());
        files.makeCurrent(m_paths.categoryFile());
        // Record 2 of the category file gets a new name.
        files.goTo(2);
        EXPECT_TRUE(files.writeField(CategoryName, QStringLiteral("后来改的")));
        EXPECT_TRUE(files.create(m_paths.sectionFile(5), schema::sectionFields(),
                                 {{QStringLiteral("后来的")}}));
        // flushAll writes both changes, so allRecords reads them from disk.
        EXPECT_TRUE(files.flushAll().ok());
        return allRecords(m_paths.dataDir());
    }

    // The backup goes into the temporary directory, outside the data folder.
    QString m_file = m_dir.filePath(QStringLiteral("backup.kbak"));
    QMap<QString, QList<QStringList>> m_before;
};

TEST_F(CarryingDataTest, BackupThenRestoreGivesBackEveryRecord)
{
    const Result backedUp = run({QStringLiteral("backup"), m_dir.path(), m_file});
    ASSERT_EQ(backedUp.status, 0) << backedUp.err.toStdString();
    // The backup reports what it holds; the folder made by makeDataFolder has three categories.
    EXPECT_TRUE(backedUp.out.contains(QStringLiteral("3 categories")))
        << backedUp.out.toStdString();
    deleteData();
    // The category icon goes too, to show that a restore brings icons back.
    ASSERT_TRUE(QFile::remove(m_paths.categoryIconDir() + QStringLiteral("/导入的.ico")));

    // The data folder itself may be named too. Without data it is no longer a program folder.
    EXPECT_EQ(run({QStringLiteral("restore"), m_file, m_paths.dataDir()}).status, 1);
    const Result restored =
        run({QStringLiteral("restore"), QStringLiteral("--new"), m_file, m_paths.dataDir()});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
    EXPECT_TRUE(QFile::exists(m_paths.categoryIconDir() + QStringLiteral("/导入的.ico")));
    EXPECT_FALSE(restored.out.contains(QStringLiteral("kept in"))) << "there was no data to keep";

    // A backup never replaces a file, nor goes into the data folder.
    EXPECT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 1);
    // The path of a record file is refused as a backup target.
    EXPECT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_paths.categoryFile()}).status, 1);
    EXPECT_EQ(
        run({QStringLiteral("backup"), m_dir.path(), m_paths.dataDir() + QStringLiteral("/x.kbak")})
            .status,
        1);
    // None of the refused backups touched the data.
    EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
}

TEST_F(CarryingDataTest, ExportThenImportGivesBackEveryRecordAndTakesEdits)
{
    const Result exported = run({QStringLiteral("export"), m_dir.path()});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // export writes its JSON to standard output and a warning about plain text to standard error.
    EXPECT_TRUE(exported.err.contains(QStringLiteral("plain text")));
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    ASSERT_TRUE(writeFile(json, exported.out.toUtf8()));
    deleteData();
    const Result imported =
        run({QStringLiteral("import"), QStringLiteral("--new"), json, m_dir.path()});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
    // Exporting the imported data gives the same text again.
    EXPECT_EQ(run({QStringLiteral("export"), m_dir.path()}).out, exported.out);

    // Edited by another tool: a category renamed, a field left out, a file dropped.
    QJsonObject top = QJsonDocument::fromJson(exported.out.toUtf8()).object();
    QJsonArray files = top[u"files"].toArray();
    // The loop runs backwards so that removeAt does not shift entries still to be visited.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        QJsonObject file = files[i].toObject();
        if (file[u"name"].toString() == u"lbzl.sjk") {
            // Only the first category field is given, for a single record.
            file[u"fields"] = QJsonArray{QStringLiteral("类别名称")};
            file[u"records"] = QJsonArray{QJsonArray{QStringLiteral("只有一个")}};
            files[i] = file;
        } else if (file[u"name"].toString() == u"lb3lm1sj.sjk") {
            files.removeAt(i);
        }
    }
    top[u"files"] = files;
    ASSERT_TRUE(writeFile(json, QJsonDocument(top).toJson()));
    // No --new this time, since the folder holds data again.
    ASSERT_EQ(run({QStringLiteral("import"), json, m_dir.path()}).status, 0);
    auto expected = m_before;
    // The fields left out read as empty, so the record still has three fields.
    expected[QStringLiteral("lbzl.sjk")] = {{QStringLiteral("只有一个"), QString(), QString()}};
    // A file dropped from the JSON is gone from the folder after the import.
    expected.remove(QStringLiteral("lb3lm1sj.sjk"));
    EXPECT_EQ(allRecords(m_paths.dataDir()), expected);
    EXPECT_EQ(bytes(m_paths.dataDir() + QStringLiteral("/说明.txt")), "not ours");
}

TEST_F(CarryingDataTest, ImportsThatCannotBeTakenWholeChangeNothing)
{
    // One valid category file object, reused in cases that fail on another entry.
    const QString one =
        QStringLiteral(R"({"name": "lbzl.sjk", "fields": ["类别名称"], "records": [["甲"]]})");
    // Each case has the JSON to import and part of the message the refusal must print. With 100
    // categories missing their section files, the message lists the first three names and then the
    // count. The last case has kMaxImportRecords + 1 empty records, and the message gives the
    // count and the limit as 100001 and 100000.
    const struct
    {
        const char *name;
        QString json;
        const char *says;
    } cases[] = {
        {"not JSON", QStringLiteral("{\"kandrelo-export\": 1, "), "不是有效的 JSON"},
        {"another program's JSON", QStringLiteral(R"({"files": []})"),
         "不是 kandrelo-records export"},
        {"a later format", QStringLiteral(R"({"kandrelo-export": 2, "files": []})"),
         "导出格式 2 不认识"},
        {"no category file", QStringLiteral(R"({"kandrelo-export": 1, "files": []})"),
         "没有类别文件"},
        {"a name that is not a data file",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [%1, {"name": "../x.sjk"}]})").arg(one),
         "不是数据文件的名字"},
        {"a file twice", QStringLiteral(R"({"kandrelo-export": 1, "files": [%1, %1]})").arg(one),
         "出现了两次"},
        {"an unknown field",
         QStringLiteral(
             R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk", "fields": ["颜色"]}]})"),
         "字段“颜色”本程序不认识"},
        {"a record longer than the fields",
         QStringLiteral(
             R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk", "fields": ["类别名称"], "records": [["a", "b"]]}]})"),
         "第 1 条记录"},
        {"a number for a text",
         QStringLiteral(
             R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk", "fields": ["类别名称"], "records": [[7]]}]})"),
         "不是文字"},
        {"a name ending in a line break",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [%1, {"name": "lb1lmzl.sjk\n"}]})")
             .arg(one),
         "不是数据文件的名字"},
        {"no settings file",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk"}]})"),
         "缺少数据文件 bcsj.sjk"},
        {"a category without its section file",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [%1, {"name": "bcsj.sjk"}]})").arg(one),
         "缺少数据文件 lb1lmzl.sjk"},
        {"100 categories without section files",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [{"name": "bcsj.sjk"}, )"
                        R"({"name": "lbzl.sjk", "fields": ["类别名称"], "records": [%1]}]})")
             .arg(QStringList(100, QStringLiteral(R"(["甲"])")).join(u',')),
         "lb1lmzl.sjk、lb2lmzl.sjk、lb3lmzl.sjk 等 100 个数据文件"},
        {"a section without its shortcut file",
         QStringLiteral(R"({"kandrelo-export": 1, "files": [%1, {"name": "bcsj.sjk"}, )"
                        R"({"name": "lb1lmzl.sjk", "fields": ["栏目标题"], "records": [["乙"]]}]})")
             .arg(one),
         "缺少数据文件 lb1lm1sj.sjk"},
        {"more records than an import takes",
         QStringLiteral(
             R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk", "records": [%1]}]})")
             .arg(QStringList(kMaxImportRecords + 1, QStringLiteral("[]")).join(u',')),
         "导出文件有 100001 条记录，超过上限 100000"},
    };
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(json, c.json.toUtf8()));
        const Result r = run({QStringLiteral("import"), json, m_dir.path()});
        // Every refused import exits with 1 and leaves each record as it is in m_before.
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
    }
    EXPECT_EQ(run({QStringLiteral("import"), m_dir.path(), m_dir.path()}).status, 1)
        << "a folder is no JSON";
}

// restore and import write only into a program folder, or a new one when asked to.
TEST_F(CarryingDataTest, RestoreAndImportWriteOnlyIntoAProgramFolder)
{
    // The backup and the export hold the same data, so a restore or an import into any accepted
    // folder gives m_before.
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 0);
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    ASSERT_TRUE(writeFile(json, run({QStringLiteral("export"), m_dir.path()}).out.toUtf8()));
    QTemporaryDir others;
    // Makes a folder under others, with subfolders where a file's path names them, and writes "x"
    // into each file listed.
    const auto folder = [&](const QString &name, const QStringList &files) {
        const QString path = others.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        for (const QString &file : files) {
            EXPECT_TRUE(QDir().mkpath(QFileInfo(path + u'/' + file).absolutePath()));
            EXPECT_TRUE(writeFile(path + u'/' + file, "x"));
        }
        return path;
    };
    // Every file under a folder, to see that nothing was written.
    const auto contents = [](const QString &path) {
        QStringList all;
        // Hidden entries are included, so a hidden file left by a refused attempt would show.
        for (QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            all.append(it.next());
        return all;
    };
    // taken marks the folders that restore and import write into; all others must be refused with
    // 1 and nothing written. The folders are made when the array is built, before either loop
    // runs.
    const struct
    {
        const char *name;
        QString dir;
        bool taken;
    } cases[] = {
        {"an empty folder", folder(QStringLiteral("empty"), {}), false},
        {"a folder of other files", folder(QStringLiteral("other"), {QStringLiteral("a.txt")}),
         false},
        {"an sjk folder of other files",
         folder(QStringLiteral("foreign"), {QStringLiteral("sjk/a.txt")}), false},
        {"that sjk folder named itself", others.filePath(QStringLiteral("foreign/sjk")), false},
        {"a file", others.filePath(QStringLiteral("other/a.txt")), false},
        {"no folder at all", others.filePath(QStringLiteral("missing")), false},
        {"the launcher beside an empty sjk folder",
         folder(QStringLiteral("installed"), {QStringLiteral("kandrelo")}), true},
        {"a data folder holding only the launcher's lock",
         folder(QStringLiteral("locked"), {QStringLiteral("sjk/kandrelo.lock")}), true},
    };
    for (const QString &command : {QStringLiteral("restore"), QStringLiteral("import")}) {
        // restore reads the backup and import reads the JSON.
        const QString input = command == u"restore" ? m_file : json;
        for (const auto &c : cases) {
            SCOPED_TRACE(command.toStdString() + ": " + c.name);
            // All of others is listed, so a write into any case's folder shows.
            const QStringList before = contents(others.path());
            const Result r = run({command, input, c.dir});
            EXPECT_EQ(r.status, c.taken ? 0 : 1) << r.err.toStdString();
            if (c.taken) {
                // An accepted folder holds data after the restore round, and the import round
                // writes into it again.
                EXPECT_EQ(allRecords(DataPaths(c.dir).dataDir()), m_before);
                continue;
            }
            EXPECT_EQ(contents(others.path()), before) << "nothing was written";
            if (QFileInfo(c.dir).isDir()) {
                // A refused folder that exists gets a message pointing to --new.
                EXPECT_TRUE(r.err.contains(QStringLiteral("--new"))) << r.err.toStdString();
            }
        }
        // Asked for, a new program folder is made in an empty one.
        const QString fresh = folder(command + QStringLiteral("-new"), {});
        const Result r = run({command, QStringLiteral("--new"), input, fresh});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(allRecords(DataPaths(fresh).dataDir()), m_before);
    }
}

// A backup that holds the settings and categories but no section file: the restore is refused
// and the sections the folder has stay.
TEST_F(CarryingDataTest, ARestoreOfIncompleteDataDeletesNothing)
{
    RecordFileService files;
    // collectBackup returns a variant, and the test needs its DataBackup alternative.
    auto collected = collectBackup(files, m_paths);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(collected));
    DataBackup backup = std::get<DataBackup>(collected);
    // Drops every file whose name starts with lb except lbzl.sjk, which means all section and
    // shortcut files.
    backup.dataFiles.removeIf([](const DataBackup::Entry &entry) {
        return entry.name.startsWith(u"lb") && entry.name != u"lbzl.sjk";
    });
    // Two entries are left: lbzl.sjk and one other.
    ASSERT_EQ(backup.dataFiles.size(), 2);
    ASSERT_TRUE(writeBackup(backup, m_file, files).ok());
    const Result r = run({QStringLiteral("restore"), m_file, m_dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("缺少"))) << r.err.toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.kbak")}, QDir::Files).size() == 1)
        << "nothing kept aside";
}

// The limits of an import are counted before the JSON is parsed; brackets and commas in texts
// are no records nor values.
TEST(ExportLimits, RecordsFilesValuesAndBytesOverTheLimitsAreRefusedBeforeTheParse)
{
    // The settings texts [[[ and ]"] hold brackets and a quote, so a count that went by brackets
    // or commas in texts would take them for records or values.
    const QString json = QStringLiteral(
        R"({"kandrelo-export": 1, "files": [{"name": "bcsj.sjk", "fields": ["窗口数据"], "records": [["[[["], ["]\"]"]]},)"
        R"( {"name": "lbzl.sjk", "fields": ["类别名称"], "records": []}]})");
    const QByteArray bytes = json.toUtf8();
    // A thousand and more numbers where records belong: no record, but far more values than two
    // records hold.
    const QByteArray numbers =
        QStringLiteral(
            R"({"kandrelo-export": 1, "files": [{"name": "lbzl.sjk", "records": [%1]}]})")
            .arg(QStringList(1100, QStringLiteral("0")).join(u','))
            .toUtf8();
    // json is a reference; bytes and numbers outlive the cases.
    const struct
    {
        const char *name;
        const QByteArray &json;
        ExportLimits limits;
        const char *says; // nullptr: taken
    } cases[] = {
        {"within all", bytes, {.records = 2, .files = 2, .bytes = bytes.size()}, nullptr},
        {"a record over",
         bytes,
         {.records = 1, .files = 2, .bytes = bytes.size()},
         "导出文件有 2 条记录，超过上限 1。"},
        {"a file over",
         bytes,
         {.records = 2, .files = 1, .bytes = bytes.size()},
         "导出文件有 2 个数据文件，超过上限 1。"},
        {"a byte over",
         bytes,
         {.records = 2, .files = 2, .bytes = bytes.size() - 1},
         "超过上限 0 MB"},
        {"values that are no records",
         numbers,
         {.records = 2, .files = 2, .bytes = numbers.size()},
         "导出文件有 1105 个值，超过上限 1024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // parseExport returns either a ParsedExport or a Status with the reason for the refusal.
        auto parsed = parseExport(c.json, c.limits);
        if (!c.says) {
            ASSERT_TRUE(std::holds_alternative<ParsedExport>(parsed))
                << std::get<Status>(parsed).message().toStdString();
            // The bracketed texts come through unchanged as the two records of the first file.
            EXPECT_EQ(std::get<ParsedExport>(parsed).files.value(0).records,
                      (QList<QStringList>{{QStringLiteral("[[[")}, {QStringLiteral("]\"]")}}));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Status>(parsed));
        EXPECT_TRUE(std::get<Status>(parsed).message().contains(QString::fromUtf8(c.says)))
            << std::get<Status>(parsed).message().toStdString();
    }
}

TEST_F(CarryingDataTest, ChangesAreRefusedWhileALauncherHoldsTheFolder)
{
    // Backup and export run before the lock is taken, to give restore and import their inputs.
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 0);
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    ASSERT_TRUE(writeFile(json, run({QStringLiteral("export"), m_dir.path()}).out.toUtf8()));
    // rekey reads its new password from this variable.
    qputenv("KANDRELO_TEST_NEW_PASSWORD", "新密码");

    // Takes the lock a launcher takes, on the data folder itself.
    platform::DataFolderLock launcher(m_paths.dataDir());
    ASSERT_EQ(launcher.acquire(), platform::DataFolderLock::Result::Taken);
    const QList<QStringList> commands = {
        {QStringLiteral("restore"), m_file, m_dir.path()},
        {QStringLiteral("import"), json, m_dir.path()},
        {QStringLiteral("rekey"), m_dir.path(), QStringLiteral("--new-password-env"),
         QStringLiteral("KANDRELO_TEST_NEW_PASSWORD")},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command[0].toStdString());
        const Result r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Kandrelo is running"))) << r.err.toStdString();
        // Each refusal leaves every record as it was.
        EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);
    }
    // A backup only reads, so it goes on beside a launcher.
    EXPECT_EQ(
        run({QStringLiteral("backup"), m_dir.path(), m_dir.filePath(QStringLiteral("2.kbak"))})
            .status,
        0);
    // But never of a change of several files that the launcher is making: a file put aside
    // means one is under way (here it never ends).
    ASSERT_TRUE(writeFile(
        m_paths.dataDir() + QStringLiteral("/.kandrelo-gone.0123abcd.lb1lm1sj.sjk"), "x"));
    const Result midChange =
        run({QStringLiteral("backup"), m_dir.path(), m_dir.filePath(QStringLiteral("3.kbak"))});
    EXPECT_EQ(midChange.status, 1);
    EXPECT_TRUE(midChange.err.contains(QStringLiteral("not finished yet")))
        << midChange.err.toStdString();
    // The refused backup leaves no file at its path.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("3.kbak"))));
    qunsetenv("KANDRELO_TEST_NEW_PASSWORD");
}

TEST_F(CarryingDataTest, RekeyTakesTheNewPasswordFromTheNamedVariable)
{
    // Names a variable that is not set, so the rekey is refused.
    const Result unset =
        run({QStringLiteral("rekey"), m_dir.path(), QStringLiteral("--new-password-env"),
             QStringLiteral("KANDRELO_TEST_UNSET")});
    EXPECT_EQ(unset.status, 1);
    EXPECT_TRUE(unset.err.contains(QStringLiteral("KANDRELO_TEST_UNSET is not set")));

    qputenv("KANDRELO_TEST_NEW_PASSWORD", "新密码");
    const Result r =
        run({QStringLiteral("rekey"), m_dir.path(), QStringLiteral("--new-password-env"),
             QStringLiteral("KANDRELO_TEST_NEW_PASSWORD")});
    // Unset right after the run, so later runs and tests do not see it.
    qunsetenv("KANDRELO_TEST_NEW_PASSWORD");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The output names KANDRELO_RECORD_PASSWORD.
    EXPECT_TRUE(r.out.contains(QStringLiteral("KANDRELO_RECORD_PASSWORD")));
    EXPECT_EQ(allRecords(m_paths.dataDir(), QByteArrayLiteral("新密码")), m_before);
    // verify reads with the default password, so every file fails after the rekey.
    EXPECT_EQ(run({QStringLiteral("verify"), m_dir.path()}).status, 1)
        << "the old password opens nothing";
}

// The data folder's files, byte for byte, and putting them back.
QMap<QString, QByteArray> folderBytes(const QString &dir)
{
    QMap<QString, QByteArray> all;
    // Hidden files are taken too, so the files a change puts aside are saved and put back.
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        all.insert(name, bytes(dir + u'/' + name));
    return all;
}

void putBackBytes(const QString &dir, const QMap<QString, QByteArray> &all)
{
    // Removes every current file, hidden ones included, so nothing an earlier run added survives;
    // subfolders are left alone.
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::remove(dir + u'/' + name));
    for (auto f = all.cbegin(); f != all.cend(); ++f)
        ASSERT_TRUE(writeFile(dir + u'/' + f.key(), f.value()));
}

// Runs the command in a child process whose disk goes away from the given step of a change
// on (KANDRELO_CHANGE_FAIL_STEP=k+): 3 when the change stood with steps left, as the command's
// words must say; else the command's exit status.
int runWhileTheDiskGoesAway(const QStringList &command, int step, const QString &stoodSays)
{
    // fork gives the child its own copy of the process, so the environment variable and the
    // failing disk stay in the child.
    const pid_t child = ::fork();
    if (child == 0) {
        qputenv("KANDRELO_CHANGE_FAIL_STEP", QByteArray::number(step) + '+');
        const Result r = run(command);
        // std::_Exit ends the child without running exit handlers or static destructors, so the
        // copied test runner is not torn down a second time.
        std::_Exit(r.status == 1 && (r.err + r.out).contains(stoodSays) ? 3 : r.status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 when the child did not exit normally, for example when a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A restore, an import and a new password whose change stood and then could not go on: each says
// that it stands (for a new password: that the new one is in force), never that nothing changed.
// Each command of the tool met afterwards finishes the change first, so nothing it does is
// undone by a later start, and a backup never holds half of it.
TEST_F(CarryingDataTest, AChangeThatStoodIsToldSoAndFinishedBeforeAnyCommand)
{
    // m_file holds m_before; moveDataOn then gives later, json is an export of later, and
    // laterBytes is later as it lies on disk.
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 0);
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    const auto later = moveDataOn();
    ASSERT_TRUE(writeFile(json, run({QStringLiteral("export"), m_dir.path()}).out.toUtf8()));
    const QMap<QString, QByteArray> laterBytes = folderBytes(m_paths.dataDir());

    // The first step from which on a failing disk leaves the change standing, unfinished.
    const auto standing = [&](const QStringList &command, const QString &says) {
        // Each step starts again from laterBytes, so every attempt changes the same state; steps
        // run from 1 up to 99.
        for (int step = 1; step < 100; ++step) {
            putBackBytes(m_paths.dataDir(), laterBytes);
            const int exit = runWhileTheDiskGoesAway(command, step, says);
            if (exit == 3) {
                // A change that stood and was then cut off leaves the folder marked as such.
                EXPECT_TRUE(FileChangeSet::isCutOff(m_paths.dataDir()));
                return true;
            }
            // Before it stands, nothing changed and the command says so (what it could not put
            // back, the next start does).
            EXPECT_EQ(exit, 1) << "step " << step;
            EXPECT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok()) << "step " << step;
            EXPECT_EQ(allRecords(m_paths.dataDir()), later) << "step " << step;
        }
        return false;
    };
    qputenv("KANDRELO_TEST_NEW_PASSWORD", "新密码");
    const QStringList rekey = {QStringLiteral("rekey"), m_dir.path(),
                               QStringLiteral("--new-password-env"),
                               QStringLiteral("KANDRELO_TEST_NEW_PASSWORD")};
    // An import of later over later: once recovery finishes it, the records are later again.
    ASSERT_TRUE(standing({QStringLiteral("import"), json, m_dir.path()},
                         QStringLiteral("the import stands")));
    ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
    EXPECT_EQ(allRecords(m_paths.dataDir()), later);
    // Recovery finishes the rekey, so the records read as later under the new password.
    ASSERT_TRUE(standing(rekey, QStringLiteral("the new password is in force")));
    ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
    EXPECT_EQ(allRecords(m_paths.dataDir(), QByteArrayLiteral("新密码")), later);

    const QString copy = m_dir.filePath(QStringLiteral("copy.kbak"));
    struct After
    {
        QStringList command;
        std::function<void()> check;
    };
    // m_before with the first category's name replaced.
    const auto named = [&](const QString &name) {
        auto expected = m_before;
        expected[QStringLiteral("lbzl.sjk")][0][0] = name;
        return expected;
    };
    // Each command follows a restore toward m_before that was left standing; its check shows that
    // the restore was finished first and that the command's own change was kept.
    const std::vector<After> commands = {
        {{QStringLiteral("set"), m_paths.categoryFile(), QStringLiteral("1"), QStringLiteral("1"),
          QStringLiteral("新名字")},
         [&] { EXPECT_EQ(allRecords(m_paths.dataDir()), named(QStringLiteral("新名字"))); }},
        {{QStringLiteral("append"), m_paths.sectionFile(1), QStringLiteral("新栏目")},
         [&] {
             auto expected = m_before;
             // Section records are compared with five fields.
             expected[QStringLiteral("lb1lmzl.sjk")].append(padded({QStringLiteral("新栏目")}, 5));
             EXPECT_EQ(allRecords(m_paths.dataDir()), expected);
         }},
        {{QStringLiteral("backup"), m_dir.path(), copy},
         [&] {
             // The backup taken after the cut-off restore is restored elsewhere and must hold the
             // whole of m_before.
             QTemporaryDir elsewhere;
             ASSERT_EQ(
                 run({QStringLiteral("restore"), QStringLiteral("--new"), copy, elsewhere.path()})
                     .status,
                 0);
             EXPECT_EQ(run({QStringLiteral("verify"), elsewhere.path()}).status, 0);
             EXPECT_EQ(allRecords(DataPaths(elsewhere.path()).dataDir()), m_before);
             // Removed because the next round writes a backup to the same path, and backup does
             // not replace a file.
             QFile::remove(copy);
         }},
        {{QStringLiteral("restore"), m_file, m_dir.path()},
         [&] { EXPECT_EQ(allRecords(m_paths.dataDir()), m_before); }},
        {{QStringLiteral("import"), json, m_dir.path()},
         [&] { EXPECT_EQ(allRecords(m_paths.dataDir()), later); }},
        {rekey,
         [&] { EXPECT_EQ(allRecords(m_paths.dataDir(), QByteArrayLiteral("新密码")), m_before); }},
    };
    for (const After &after : commands) {
        SCOPED_TRACE(after.command[0].toStdString());
        // standing puts laterBytes back first, so every round starts from later.
        ASSERT_TRUE(standing({QStringLiteral("restore"), m_file, m_dir.path()},
                             QStringLiteral("the restore stands")));
        const Result r = run(after.command);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // What a start does first: there is nothing left to finish, and nothing undoes the command.
        EXPECT_FALSE(FileChangeSet::isCutOff(m_paths.dataDir()));
        ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
        after.check();
    }
    qunsetenv("KANDRELO_TEST_NEW_PASSWORD");
}

// A record file the user made read-only keeps its mode through every command that writes it.
TEST_F(CarryingDataTest, ModesOfRecordFilesAreKept)
{
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 0);
    const QString json = m_dir.filePath(QStringLiteral("records.json"));
    ASSERT_TRUE(writeFile(json, run({QStringLiteral("export"), m_dir.path()}).out.toUtf8()));
    // The permission bits, masked with 07777 to drop the file-type bits, or 0 if stat fails.
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    // 0440: read-only for the owner and the group.
    const mode_t readOnly = 0440;
    ASSERT_EQ(::chmod(QFile::encodeName(m_paths.categoryFile()).constData(), readOnly), 0);
    qputenv("KANDRELO_TEST_NEW_PASSWORD", "新密码");
    // Each command must write new bytes to the category file, as checked below, and leave its mode
    // at 0440.
    const QList<QStringList> commands = {
        {QStringLiteral("set"), m_paths.categoryFile(), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("改")},
        {QStringLiteral("import"), json, m_dir.path()},
        {QStringLiteral("restore"), m_file, m_dir.path()},
        {QStringLiteral("rekey"), m_dir.path(), QStringLiteral("--new-password-env"),
         QStringLiteral("KANDRELO_TEST_NEW_PASSWORD")},
    };
    for (const QStringList &command : commands) {
        const QByteArray was = bytes(m_paths.categoryFile());
        const Result r = run(command);
        EXPECT_EQ(r.status, 0) << command[0].toStdString() << ": " << r.err.toStdString();
        EXPECT_NE(bytes(m_paths.categoryFile()), was) << command[0].toStdString() << " wrote it";
        EXPECT_EQ(modeOf(m_paths.categoryFile()), readOnly) << command[0].toStdString();
    }
    qunsetenv("KANDRELO_TEST_NEW_PASSWORD");
}

// Copies a sync tool left beside our files are never read as record files, rewritten or
// counted: verify names them apart, rekey leaves them, and conflicts shows what they hold that
// ours lacks, as append commands.
TEST_F(CarryingDataTest, SyncToolsCopiesAreNamedApartAndNeverTouched)
{
    const QString dir = m_paths.dataDir();
    // A copy of a shortcut file with one shortcut more, and a copy of the category file.
    const QString syncthing =
        dir + QStringLiteral("/lb1lm1sj.sync-conflict-20261214-101010-ABCDEFG.sjk");
    // The copy gets one record more below, for conflicts to report.
    ASSERT_TRUE(QFile::copy(m_paths.shortcutFile(1, 1), syncthing));
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(syncthing).ok());
        files.makeCurrent(syncthing);
        ASSERT_TRUE(
            files.append({QStringLiteral("它's 新"), QStringLiteral("https://example.org/a b")}));
        ASSERT_TRUE(files.close(syncthing).ok());
    }
    // A copy whose name has " (1)" before the extension.
    const QString dropbox = dir + QStringLiteral("/lbzl (1).sjk");
    ASSERT_TRUE(QFile::copy(m_paths.categoryFile(), dropbox));
    // A name that ends in a line break; the file holds text and is not ours.
    const QString stray = dir + QStringLiteral("/lbzl.sjk\n");
    ASSERT_TRUE(writeFile(stray, "not ours"));
    const QByteArray copyBytes = bytes(syncthing), dropboxBytes = bytes(dropbox);

    const Result verified = run({QStringLiteral("verify"), m_dir.path()});
    EXPECT_EQ(verified.status, 0) << verified.out.toStdString() << verified.err.toStdString();
    // The count covers only the data's own record files, not the copies.
    const int ours = int(m_before.size());
    EXPECT_TRUE(verified.out.contains(QStringLiteral("%1 of %1 record files are fine").arg(ours)))
        << verified.out.toStdString();
    EXPECT_TRUE(verified.out.contains(
        QStringLiteral("lb1lm1sj.sync-conflict-20261214-101010-ABCDEFG.sjk: 同步冲突副本, a copy a "
                       "sync tool left of lb1lm1sj.sjk")))
        << verified.out.toStdString();
    EXPECT_TRUE(verified.out.contains(
        QStringLiteral("lbzl (1).sjk: 同步冲突副本, a copy a sync tool left of lbzl.sjk")));

    const Result conflicts = run({QStringLiteral("conflicts"), m_dir.path()});
    EXPECT_EQ(conflicts.status, 0) << conflicts.err.toStdString();
    // Only the lines that are append commands.
    const QStringList appends =
        conflicts.out.split(u'\n').filter(QStringLiteral("kandrelo-records append"));
    ASSERT_EQ(appends.size(), 1) << conflicts.out.toStdString();
    // The texts are single-quoted for a shell: the quote in 它's becomes '\'' (close, escaped
    // quote, reopen), and the space in the address stays inside quotes.
    EXPECT_EQ(appends[0],
              QStringLiteral("kandrelo-records append '%1' '它'\\''s 新' 'https://example.org/a b'")
                  .arg(m_paths.shortcutFile(1, 1)));
    // The category copy holds no shortcuts, so the tool suggests a comparison instead.
    EXPECT_TRUE(
        conflicts.out.contains(QStringLiteral("not a shortcut file: compare it with lbzl.sjk")));

    qputenv("KANDRELO_TEST_NEW_PASSWORD", "新密码");
    const Result rekeyed =
        run({QStringLiteral("rekey"), m_dir.path(), QStringLiteral("--new-password-env"),
             QStringLiteral("KANDRELO_TEST_NEW_PASSWORD")});
    qunsetenv("KANDRELO_TEST_NEW_PASSWORD");
    EXPECT_EQ(rekeyed.status, 0) << rekeyed.err.toStdString();
    // The rekey counts only the data's own files.
    EXPECT_TRUE(rekeyed.out.startsWith(QStringLiteral("%1 record files").arg(ours)))
        << rekeyed.out.toStdString();
    // The copies and the stray file keep their bytes.
    EXPECT_EQ(bytes(syncthing), copyBytes);
    EXPECT_EQ(bytes(dropbox), dropboxBytes);
    EXPECT_EQ(bytes(stray), QByteArray("not ours"));
}

// The real tool, killed at random moments of a restore: each kill is followed by what a start
// does first (recovery), and the folder holds the data before or the backup's, whole.
TEST_F(CarryingDataTest, AKilledRestoreLeavesTheOldOrTheRestoredData)
{
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), m_file}).status, 0);
    // The data moves on after the backup: a category renamed, a section file added; that state
    // is a backup of its own, so that the rounds can go both ways.
    const auto later = moveDataOn();
    const QString laterFile = m_dir.filePath(QStringLiteral("later.kbak"));
    ASSERT_EQ(run({QStringLiteral("backup"), m_dir.path(), laterFile}).status, 0);

    QElapsedTimer timer;
    timer.start();
    // A timed full restore of m_file, which also brings the folder back to m_before for the first
    // round.
    ASSERT_EQ(QProcess::execute(QStringLiteral(KANDRELO_RECORDS_EXE),
                                {QStringLiteral("restore"), m_file, m_dir.path()}),
              0);
    const int fullRun = int(std::max<qint64>(timer.elapsed(), 5));
    ASSERT_EQ(allRecords(m_paths.dataDir()), m_before);

    QRandomGenerator random(20261215);
    int interrupted = 0;
    // Whether the folder holds later, so each round restores the other backup.
    bool atLater = false;
    for (int round = 0; round < 30; ++round) {
        QProcess tool;
        tool.start(QStringLiteral(KANDRELO_RECORDS_EXE),
                   {QStringLiteral("restore"), atLater ? m_file : laterFile, m_dir.path()});
        ASSERT_TRUE(tool.waitForStarted());
        QThread::msleep(random.bounded(fullRun + fullRun / 4));
        tool.kill();
        ASSERT_TRUE(tool.waitForFinished());
        if (tool.exitStatus() == QProcess::CrashExit)
            ++interrupted;
        ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
        const auto now = allRecords(m_paths.dataDir());
        // After recovery the folder holds one of the two states, whole.
        ASSERT_TRUE(now == m_before || now == later) << "round " << round;
        atLater = now == later;
    }
    EXPECT_GT(interrupted, 0) << "no run was killed before it ended";
}

// The new password typed on a terminal: the real tool on a pseudo-terminal made by script(1).
TEST_F(CarryingDataTest, RekeyAsksTheNewPasswordTwiceOnTheTerminal)
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script is not installed (Debian package bsdutils)";
    const auto typed = [&](const QByteArray &input) {
        QProcess tool;
        // script's -q keeps it quiet, -e returns the child's exit code, -c runs the command, and
        // /dev/null takes the typescript; the tool's path and the folder are single-quoted for the
        // shell.
        tool.start(script, {QStringLiteral("-qec"),
                            QStringLiteral("'%1' rekey '%2'")
                                .arg(QStringLiteral(KANDRELO_RECORDS_EXE), m_dir.path()),
                            QStringLiteral("/dev/null")});
        EXPECT_TRUE(tool.waitForStarted());
        // The typed lines go to the terminal in one go: the password, then its repeat.
        tool.write(input);
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished());
        // readAll gives what the tool printed on the terminal, prompts included.
        return std::pair(tool.exitCode(), QString::fromUtf8(tool.readAll()));
    };
    // Two different entries: exit 1 and nothing changed.
    const auto [differ, saidDiffer] = typed("新密码\n别的密码\n");
    EXPECT_EQ(differ, 1);
    EXPECT_TRUE(saidDiffer.contains(QStringLiteral("the two passwords differ")))
        << saidDiffer.toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir()), m_before);

    const auto [status, said] = typed("新密码\n新密码\n");
    ASSERT_EQ(status, 0) << said.toStdString();
    // The prompt appears, and the records open with the password typed.
    EXPECT_TRUE(said.contains(QStringLiteral("New record password: "))) << said.toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir(), QByteArrayLiteral("新密码")), m_before);
}

} // namespace
