#include "platform/outside_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::OutsideFileError;

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every kind of path an outside file can turn out to be, read with a limit of 10 bytes, on the
// worker and on the caller's thread. Nothing but a regular file within the limit is read, and
// nothing waits: a pipe without a writer or an endless device would hang a plain open or read.
TEST(OutsideFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    write(at("small"), "0123456789");
    write(at("large"), "0123456789A");
    write(at("empty"), "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("pipe"), at("to-pipe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("to-zero")));
    ASSERT_TRUE(QFile::link(at("small"), at("to-small")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    write(at("locked"), "secret");
    QFile::setPermissions(at("locked"), QFileDevice::WriteOwner);

    const struct
    {
        const char *name;
        OutsideFileError error;
        QByteArray data;
    } cases[] = {
        {"small", OutsideFileError::None, "0123456789"},
        {"to-small", OutsideFileError::None, "0123456789"},
        {"empty", OutsideFileError::None, ""},
        {"large", OutsideFileError::TooLarge, {}},
        {"pipe", OutsideFileError::NotRegularFile, {}},
        {"to-pipe", OutsideFileError::NotRegularFile, {}},
        {"to-zero", OutsideFileError::NotRegularFile, {}},
        {"folder", OutsideFileError::NotRegularFile, {}},
        {"missing", OutsideFileError::Missing, {}},
        {"dangling", OutsideFileError::Missing, {}},
        {"small/below", OutsideFileError::Missing, {}},
        {"locked", ::geteuid() == 0 ? OutsideFileError::None : OutsideFileError::Unreadable,
         ::geteuid() == 0 ? QByteArray("secret") : QByteArray()},
    };
    QStringList paths;
    for (const auto &c : cases)
        paths.append(at(c.name));
    const QList<platform::OutsideFile> together = platform::readOutsideFiles(paths, 10);
    ASSERT_EQ(together.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (const platform::OutsideFile &file :
             {together[qsizetype(i)], platform::readOutsideFile(paths[qsizetype(i)], 10),
              platform::readOutsideFileHere(paths[qsizetype(i)], 10)}) {
            EXPECT_EQ(file.error, cases[i].error);
            EXPECT_EQ(file.data, cases[i].data);
            EXPECT_EQ(file.ok(), cases[i].error == OutsideFileError::None);
        }
    }
    EXPECT_EQ(platform::readOutsideHead(at("large"), 4), QByteArray("0123"));
    EXPECT_TRUE(platform::readOutsideHead(at("to-pipe"), 4).isEmpty());
    EXPECT_TRUE(platform::readOutsideHead(at("to-zero"), 4).isEmpty());
}

// A file larger than its size said when it was opened (it grew meanwhile, or the file system
// does not know sizes, as /proc does) is still cut off at the limit, never read without end.
TEST(OutsideFile, StopsAtTheLimitWhateverTheSizeSaid)
{
    const platform::OutsideFile status = platform::readOutsideFileHere(QStringLiteral("/proc/self/status"), 16);
    EXPECT_EQ(status.error, OutsideFileError::TooLarge);
    const platform::OutsideFile whole = platform::readOutsideFileHere(QStringLiteral("/proc/self/status"), 1 << 20);
    EXPECT_TRUE(whole.ok());
    EXPECT_TRUE(whole.data.startsWith("Name:"));
}

TEST(OutsideFile, ProblemsAreNamed)
{
    EXPECT_TRUE(platform::outsideFileProblem(OutsideFileError::None).isEmpty());
    for (OutsideFileError e : {OutsideFileError::Missing, OutsideFileError::NotRegularFile, OutsideFileError::TooLarge,
                               OutsideFileError::Unreadable, OutsideFileError::TimedOut})
        EXPECT_FALSE(platform::outsideFileProblem(e).isEmpty());
}

} // namespace
