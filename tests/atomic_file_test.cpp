/*
 * Checks platform::writeFileAtomically against four starting states at the target name: nothing, a
 * regular file, a link to a file, and a link to nothing. With Keep, only the empty name is written
 * and every other case is refused with a notice. With Replace, the name ends as a plain file
 * holding the new bytes. Each case also checks that the folder holds only the target afterwards
 * and that the link's own target was not written through.
 */
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Keep never replaces what stands at the name (a file, a link, a dangling link); Replace does.
// Either way nothing but the target is left in the folder.
TEST(AtomicFile, KeepNeverReplacesWhatIsThere)
{
    enum class There
    {
        Nothing,
        File,
        Link,
        DanglingLink
    };
    const struct
    {
        There there;
        platform::ExistingFile existing;
        // written says whether the call is expected to succeed and put "new" at the target.
        bool written;
    } cases[] = {
        {There::Nothing, platform::ExistingFile::Keep, true},
        {There::File, platform::ExistingFile::Keep, false},
        {There::Link, platform::ExistingFile::Keep, false},
        {There::DanglingLink, platform::ExistingFile::Keep, false},
        {There::Nothing, platform::ExistingFile::Replace, true},
        {There::File, platform::ExistingFile::Replace, true},
        {There::DanglingLink, platform::ExistingFile::Replace, true},
    };
    for (const auto &c : cases) {
        // The link target lives in a separate folder, so the listing of dir sees only the name
        // under test.
        QTemporaryDir dir, elsewhere;
        const QString target = dir.filePath(QStringLiteral("a.ico"));
        const QString other = elsewhere.filePath(QStringLiteral("other"));
        if (c.there == There::File) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        } else if (c.there == There::Link || c.there == There::DanglingLink) {
            if (c.there == There::Link) {
                QFile f(other);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("old");
            }
            ASSERT_TRUE(QFile::link(other, target));
        }
        const QString error = platform::writeFileAtomically(target, "new", c.existing);
        // The case's index in the table, printed with each failure.
        const int line = int(&c - cases);
        EXPECT_EQ(error.isEmpty(), c.written) << line << ' ' << error.toStdString();
        if (c.written) {
            EXPECT_EQ(read(target), "new") << line;
            // A replaced link becomes a plain file, not a write through the link.
            EXPECT_FALSE(QFileInfo(target).isSymLink()) << line;
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("已有同名文件")))
                << line << ' ' << error.toStdString();
            // A refused link must still be a link, and the file it points at keeps "old".
            EXPECT_EQ(QFileInfo(target).isSymLink(), c.there != There::File) << line;
            EXPECT_EQ(read(c.there == There::File ? target : other),
                      c.there == There::DanglingLink ? "<none>" : "old")
                << line;
        }
        // Only a.ico may remain, so no temporary file is left after success or refusal.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("a.ico")})
            << line;
        if (c.there != There::Nothing) {
            // The file a link points to is never written, whether the call replaced the link or
            // kept it.
            EXPECT_EQ(read(other), c.there == There::Link ? "old" : "<none>") << line;
        }
    }
}

} // namespace
