#include "byte_names.h"
#include "platform/path_text.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::isBytePath;
using platform::nativePath;
using platform::pathText;
using platform::shownPath;

namespace {

struct Kept
{
    QByteArray native;
    const char *stored; // UTF-8
    const char *shown;  // UTF-8
};

// Bytes that are UTF-8 stay the text they always were; others become the URI form, in which
// only the unreserved characters and "/" stand for themselves.
const Kept kKept[] = {
    {"/home/u/café 文件.txt", "/home/u/café 文件.txt", "/home/u/café 文件.txt"},
    {"/home/u/100%#?.txt", "/home/u/100%#?.txt", "/home/u/100%#?.txt"},
    {"/home/u/caf\xe9.txt", "file:///home/u/caf%E9.txt", "/home/u/caf\uFFFD.txt"},
    {"/tmp/a b/100%#?\xe9~_-.x", "file:///tmp/a%20b/100%25%23%3F%E9~_-.x", "/tmp/a b/100%#?\uFFFD~_-.x"},
    {"/tmp/\xff", "file:///tmp/%FF", "/tmp/\uFFFD"},
    {"/tmp/文件\xff.txt", "file:///tmp/%E6%96%87%E4%BB%B6%FF.txt", "/tmp/文件\uFFFD.txt"},
    {"/tmp/dir\xe9/", "file:///tmp/dir%E9/", "/tmp/dir\uFFFD/"},
};

TEST(PathTextTest, KeepsEveryPathByteForByte)
{
    for (const Kept &c : kKept) {
        const QString stored = pathText(c.native);
        EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.stored;
        EXPECT_EQ(nativePath(stored), c.native) << c.stored;
        EXPECT_EQ(shownPath(stored), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(isBytePath(stored), stored.startsWith(u"file:")) << c.stored;
    }
}

// Texts a user may have typed before: none of them is read as bytes, so each still names
// what it named (a file:// address goes on to the desktop's usual URI handling).
TEST(PathTextTest, LeavesOtherTextsAlone)
{
    const char *const typed[] = {
        "file:///tmp/caf%C3%A9.txt", // its bytes are UTF-8
        "FILE:///tmp/caf%E9.txt",    // not written by this program
        "file://host/caf%E9.txt",    // a host
        "file:///tmp/a b%E9.txt",    // a character the URI form encodes
        "file:///tmp/a%E9?x",        // a query
        "file:///tmp/%00%E9",        // a 0 byte
        "file:///tmp/%E",            // a cut escape
        "/tmp/caf%E9.txt",
        "https://example.com/caf%E9",
    };
    for (const char *text : typed) {
        const QString t = QString::fromUtf8(text);
        EXPECT_FALSE(isBytePath(t)) << text;
        EXPECT_EQ(nativePath(t), t.toUtf8()) << text;
        EXPECT_EQ(shownPath(t), t) << text;
    }
}

class PathTextFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { clearByteNamedFiles(QFile::encodeName(m_dir.path())); }

    QByteArray native(const QByteArray &name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    QTemporaryDir m_dir;
};

TEST_F(PathTextFilesTest, TheFileSystemSeesWhatTheTextNames)
{
    const QByteArray latin1 = native("caf\xe9.txt"), folder = native("dir\xff");
    ASSERT_TRUE(makeByteNamedFile(latin1));
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    EXPECT_EQ(platform::pathEntry(pathText(latin1)), platform::PathEntry::Other);
    EXPECT_EQ(platform::pathEntry(pathText(folder)), platform::PathEntry::Folder);
    EXPECT_EQ(platform::pathEntry(pathText(folder + '/')), platform::PathEntry::Folder);
    // The same name decoded with its replacement mark is another, absent, file.
    EXPECT_EQ(platform::pathEntry(QFile::decodeName(latin1)), platform::PathEntry::None);
}

TEST_F(PathTextFilesTest, RecordsKeepTheTextAcrossASave)
{
    const QString records = m_dir.filePath(QStringLiteral("lb1lm1sj.sjk"));
    const QString address = pathText(native("caf\xe9 文件\xff.txt"));
    {
        RecordFileService files;
        ASSERT_TRUE(files.create(records, schema::shortcutFields()));
        ASSERT_TRUE(files.open(records).ok());
        ASSERT_TRUE(files.makeCurrent(records));
        files.append({QStringLiteral("caf\uFFFD"), address, address});
        ASSERT_TRUE(files.close(records).ok());
    }
    RecordFileService files;
    ASSERT_TRUE(files.open(records).ok());
    ASSERT_TRUE(files.makeCurrent(records) && files.goTo(1));
    EXPECT_EQ(files.readField(ShortcutAddress), address);
    EXPECT_EQ(files.readField(ShortcutIcon), address);
    EXPECT_EQ(files.readField(ShortcutTitle), QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(nativePath(files.readField(ShortcutAddress)), native("caf\xe9 文件\xff.txt"));
}

} // namespace
