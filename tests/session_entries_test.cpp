#include "platform/session_entries.h"

#include "platform/path_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#ifdef KANDRELO_HAVE_GIO
// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")
#endif

#include <sys/stat.h>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using platform::SessionEntries;

namespace {

QString entryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QStringLiteral("<none>");
}

// A program folder whose launcher is a script that leaves a marker file where it started.
struct Folder
{
    explicit Folder(const QString &home, const QString &name)
    {
        dir = home + u'/' + name;
        QDir().mkpath(dir);
        program = dir + QStringLiteral("/kandrelo");
        QFile script(program);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QString dir;
    QString program;
};

// Starts an entry as a desktop session does: GIO reads TryExec and Exec as the standard says.
bool launchEntry(const QString &entry)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        return false;
    return QProcess::execute(QStringLiteral("gio"), {QStringLiteral("launch"), entry}) == 0;
}

bool waitForFile(const QString &path)
{
    for (int i = 0; i < 100 && !QFileInfo::exists(path); ++i)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

} // namespace

// The autostart entry and the menu entry start this folder's launcher, started as a desktop
// session does, even from a folder whose name holds spaces, quotes, "$", "`", a backslash,
// Chinese, or "%" (which GIO would not take as the program's name: such a path reaches the
// program as an argument); a session without the folder passes over the entry.
TEST(SessionEntries, EntriesStartThisFoldersLauncher)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "no gio to start the entries with";
    for (const QString &name : {QStringLiteral("U 盘/Kandrelo \"$HOME\" 'x' `x`\\y"),
                                QStringLiteral("百分之 100% \"引号\" 'x' %f %%u $0 \\%")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir home;
        const Folder folder(home.path(), name);
        const SessionEntries entries(folder.program, home.path() + QStringLiteral("/config"),
                                     home.path() + QStringLiteral("/data"));
        EXPECT_FALSE(entries.startsWithSession());
        EXPECT_EQ(entries.setStartsWithSession(true), QString());
        EXPECT_TRUE(entries.startsWithSession());
        const QString file = entries.autostartFile();
        EXPECT_EQ(QFileInfo(file).absolutePath(),
                  home.path() + QStringLiteral("/config/autostart"));
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(u"kandrelo-"));
        EXPECT_EQ(entryValue(file, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(entryValue(file, QStringLiteral("TryExec")),
                  QString(folder.program).replace(u'\\', QStringLiteral("\\\\")));
        ASSERT_TRUE(launchEntry(file));
        EXPECT_TRUE(waitForFile(folder.dir + QStringLiteral("/started")));
        QFile::remove(folder.dir + QStringLiteral("/started"));
        ASSERT_EQ(entries.setInApplicationsMenu(true, {}), QString());
        ASSERT_TRUE(launchEntry(entries.menuFile()));
        EXPECT_TRUE(waitForFile(folder.dir + QStringLiteral("/started")));

        // The stick is not plugged in: the entry stands, but nothing tries to start.
        QFile::remove(folder.dir + QStringLiteral("/started"));
        ASSERT_TRUE(QDir().rename(folder.dir, folder.dir + QStringLiteral(" (away)")));
        EXPECT_FALSE(launchEntry(file));

        EXPECT_EQ(entries.setStartsWithSession(false), QString());
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(entries.startsWithSession());
        EXPECT_EQ(entries.setStartsWithSession(false),
                  QString()); // nothing to remove is no failure
    }
}

// A folder whose name an entry cannot spell (bytes that are no UTF-8, however the program was
// told its path; a line break) gets no entry, and the user is told why.
TEST(SessionEntries, AFolderNoEntryCanNameIsRefused)
{
    QTemporaryDir home;
    const QByteArray latin1 = QFile::encodeName(home.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    const Folder lineBreak(home.path(), QStringLiteral("a\nb"));
    const struct
    {
        QString program;
        const char *said;
    } cases[] = {
        {platform::pathText(latin1 + "/kandrelo"), "UTF-8"},
        {QString::fromUtf8(latin1 + "/kandrelo"), "UTF-8"},
        {lineBreak.program, "控制字符"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const SessionEntries entries(c.program, home.path() + QStringLiteral("/config"),
                                     home.path() + QStringLiteral("/data"));
        const QString failure = entries.setStartsWithSession(true);
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.said))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(u"请把文件夹改用普通的名称"));
        EXPECT_EQ(entries.setInApplicationsMenu(true, {}), failure);
        EXPECT_FALSE(entries.startsWithSession());
        EXPECT_FALSE(entries.inApplicationsMenu());
        EXPECT_EQ(entries.setStartsWithSession(false), QString());
    }
}

TEST(SessionEntries, EveryProgramFolderHasEntriesOfItsOwn)
{
    QTemporaryDir home;
    const Folder a(home.path(), QStringLiteral("a")), b(home.path(), QStringLiteral("b"));
    const QString config = home.path() + QStringLiteral("/config");
    const SessionEntries first(a.program, config, home.path()), second(b.program, config, home.path());
    EXPECT_NE(first.entryName(), second.entryName());
    EXPECT_EQ(first.entryName(), SessionEntries(a.program, config, home.path()).entryName());
    ASSERT_EQ(first.setStartsWithSession(true), QString());
    ASSERT_EQ(second.setStartsWithSession(true), QString());
    ASSERT_EQ(first.setStartsWithSession(false), QString());
    EXPECT_FALSE(first.startsWithSession());
    EXPECT_TRUE(second.startsWithSession());
}

#ifdef KANDRELO_HAVE_GIO
// The desktop's own search of its applications (GIO's, which GNOME's, Budgie's and others'
// menus use) finds the written entry in Chinese by what it is, and in any language by its name.
// Each test runs in a process of its own: GIO reads the language and the folders once.
TEST(SessionEntries, TheDesktopsSearchFindsTheMenuEntryInChinese)
{
    QTemporaryDir home;
    const Folder folder(home.path(), QStringLiteral("Kandrelo"));
    const QString data = home.path() + QStringLiteral("/data");
    const SessionEntries entries(folder.program, home.path() + QStringLiteral("/config"), data);
    ASSERT_EQ(entries.setInApplicationsMenu(true, {}), QString());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.path() + QStringLiteral("/nothing")));
    qputenv("LANGUAGE", "zh_CN");
    const QByteArray wanted = QFileInfo(entries.menuFile()).fileName().toUtf8();
    const auto finds = [&](const char *words) {
        gchar ***groups = g_desktop_app_info_search(words);
        bool found = false;
        for (gchar ***group = groups; *group; ++group) {
            for (gchar **id = *group; *id; ++id)
                found |= wanted == *id;
            g_strfreev(*group);
        }
        g_free(groups);
        return found;
    };
    for (const char *words : {"启动器", "快捷", "快捷方式", "工具箱", "kand"})
        EXPECT_TRUE(finds(words)) << words;
    EXPECT_FALSE(finds("浏览器"));
}
#endif

// The menu entry names its icon, installed in hicolor at several sizes; unticking removes all.
TEST(SessionEntries, ApplicationsMenuEntryComesWithItsIcons)
{
    QTemporaryDir home;
    const Folder folder(home.path(), QStringLiteral("Kandrelo"));
    const QString data = home.path() + QStringLiteral("/data");
    const SessionEntries entries(folder.program, home.path() + QStringLiteral("/config"), data);
    QList<QImage> pictures;
    for (int size : {16, 32, 48}) {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        pictures.append(picture);
    }
    ASSERT_EQ(entries.setInApplicationsMenu(true, pictures), QString());
    EXPECT_TRUE(entries.inApplicationsMenu());
    EXPECT_EQ(QFileInfo(entries.menuFile()).absolutePath(), data + QStringLiteral("/applications"));
    EXPECT_EQ(entryValue(entries.menuFile(), QStringLiteral("Icon")), entries.entryName());
    // A menu's search in Chinese finds it by what it is, not only by its name.
    EXPECT_EQ(entryValue(entries.menuFile(), QStringLiteral("GenericName[zh_CN]")),
              QStringLiteral("快捷启动器"));
    const QStringList keywords =
        entryValue(entries.menuFile(), QStringLiteral("Keywords[zh_CN]")).split(u';');
    for (const QString &word : {QStringLiteral("启动器"), QStringLiteral("快捷方式")})
        EXPECT_TRUE(keywords.contains(word)) << word.toStdString();
    EXPECT_TRUE(entryValue(entries.menuFile(), QStringLiteral("Comment[zh_CN]"))
                    .startsWith(QStringLiteral("快捷方式启动器")));
    EXPECT_EQ(entryValue(entries.menuFile(), QStringLiteral("Name[zh_CN]")),
              QStringLiteral("Kandrelo"));
    for (int size : {16, 24, 32, 48, 64, 128}) {
        const QImage icon(entries.iconFile(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_EQ(icon.pixelColor(size / 2, size / 2), QColor(Qt::red)) << size;
    }
    EXPECT_TRUE(entries.iconFile(48).startsWith(data + QStringLiteral("/icons/hicolor/48x48/apps/")));
    EXPECT_FALSE(entries.startsWithSession()); // the menu entry is no autostart entry

    ASSERT_EQ(entries.setInApplicationsMenu(false, {}), QString());
    EXPECT_FALSE(entries.inApplicationsMenu());
    for (int size : {16, 24, 32, 48, 64, 128})
        EXPECT_FALSE(QFileInfo::exists(entries.iconFile(size))) << size;
}

// The menu entry brings the backup files' type into the shared MIME database, in a form its own
// tool reads ("Kandrelo 备份" for *.kbak); it goes with the last program folder's menu entry.
TEST(SessionEntries, TheMenuEntryNamesBackupFiles)
{
    QTemporaryDir home;
    const Folder a(home.path(), QStringLiteral("a")), b(home.path(), QStringLiteral("b"));
    const QString data = home.path() + QStringLiteral("/data");
    const QString config = home.path() + QStringLiteral("/config");
    const SessionEntries first(a.program, config, data), second(b.program, config, data);
    ASSERT_EQ(first.setInApplicationsMenu(true, {}), QString());
    ASSERT_EQ(second.setInApplicationsMenu(true, {}), QString());
    EXPECT_EQ(first.backupTypeFile(), data + QStringLiteral("/mime/packages/kandrelo-backup.xml"));
    ASSERT_TRUE(QFileInfo::exists(first.backupTypeFile()));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // The entries start the same tool in the background; two runs over one folder at once
        // can trip each other, so this one runs again until it finishes cleanly.
        int exitCode = -1;
        std::string errors;
        for (int attempt = 0; attempt < 50 && exitCode != 0; ++attempt) {
            QProcess update;
            update.start(QStringLiteral("update-mime-database"), {data + QStringLiteral("/mime")});
            ASSERT_TRUE(update.waitForFinished(30000));
            exitCode = update.exitCode();
            errors = update.readAllStandardError().toStdString();
            if (exitCode != 0)
                QThread::msleep(100);
        }
        EXPECT_EQ(exitCode, 0) << errors;
        QFile globs(data + QStringLiteral("/mime/globs2"));
        ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
        EXPECT_TRUE(globs.readAll().contains("application/x-kandrelo-backup:*.kbak"));
        QFile type(data + QStringLiteral("/mime/application/x-kandrelo-backup.xml"));
        ASSERT_TRUE(type.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(type.readAll()).contains(QStringLiteral("Kandrelo 备份")));
    }
    ASSERT_EQ(first.setInApplicationsMenu(false, {}), QString());
    EXPECT_TRUE(QFileInfo::exists(first.backupTypeFile())); // the other folder's entry keeps it
    ASSERT_EQ(second.setInApplicationsMenu(false, {}), QString());
    EXPECT_FALSE(QFileInfo::exists(first.backupTypeFile()));
}
