// Writes a program folder to look at the window with: many categories, a category of many
// sections with long titles, a section of many shortcuts with a long remark.
//
//   demo_folder <program folder>
//
// The folder gets sjk/ only; copy the program and its tub/ beside it to run it.

#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Creates the file with the given fields, opens it and makes it current, then appends each record
// and flushes. It returns false at the first step that fails and skips the rest, including the
// flush.
bool fill(RecordFileService &files, const QString &path, const FieldList &fields,
          const QList<QStringList> &records)
{
    if (!files.create(path, fields) || !files.open(path).ok() || !files.makeCurrent(path))
        return false;
    for (const QStringList &r : records)
        if (!files.append(r))
            return false;
    return files.flush().ok();
}

// Builds the nine fields of a shortcut record, with the address put in both the second and third
// field.
QStringList shortcut(const QString &title, const QString &address, const QString &remark = {})
{
    return {title,     address,   address,   QStringLiteral("0"), remark,
            QString(), QString(), QString(), QStringLiteral("假")};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_folder <program folder>\n");
        return 2;
    }
    const DataPaths paths(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(paths.dataDir());
    RecordFileService files;
    // A true result from prepareRecordFiles ends the program with code 1 before any demo record is
    // written.
    if (prepareRecordFiles(files, paths, {{QStringLiteral("/")}}))
        return 1;

    // Holds one icon name for each of the 14 categories, read as icons[n - 1]; two names repeat.
    const QStringList icons{"&desk",    "&MyDocument", "&inetcpl", "&Folder", "&music",
                            "&picture", "&game",       "&tools",   "&mail",   "&star",
                            "&code",    "&video",      "&desk",    "&Folder"};
    QList<QStringList> categories;
    for (int n = 1; n <= 14; ++n)
        categories.append(
            {QStringLiteral("类别%1 的名字").arg(n), icons[n - 1], QStringLiteral("3")});
    // ok carries the first failure forward, because every later loop runs only while it is still
    // true.
    bool ok = fill(files, paths.categoryFile(), schema::categoryFields(), categories);

    QList<QStringList> sections;
    for (int m = 1; m <= 8; ++m)
        sections.append(
            {QStringLiteral("第%1个栏目:一个很长很长的栏目标题,放不进窄窗口的标签").arg(m),
             QStringLiteral(">3"), schema::kTrue, QString(), QString()});
    // Category 1 gets all eight sections and every other category gets only the first. The inner
    // loop writes one shortcut file per section: 8 + 13 = 21 files of 40 shortcuts each.
    for (int n = 1; n <= 14 && ok; ++n) {
        ok = fill(files, paths.sectionFile(n), schema::sectionFields(),
                  n == 1 ? sections : sections.mid(0, 1));
        for (int m = 1; m <= (n == 1 ? 8 : 1) && ok; ++m) {
            QList<QStringList> shortcuts;
            // The remark goes to k = 1, 5, 9 … 37, which is 10 of the 40. The address cycles on k
            // % 3: k = 1 gives the Explorer line, 2 the xterm line and 3 the mailto link.
            for (int k = 1; k <= 40; ++k) {
                const QString remark =
                    k % 4 == 1
                        ? QStringLiteral(
                              "这是一条很长的备注,用来看提示框怎样换行:它应当在大约三百像素处换行,"
                              "而不是变成一整行横跨整个屏幕的文字。Long remarks wrap too.")
                        : QString();
                shortcuts.append(shortcut(
                    QStringLiteral("快捷方式%1gjpqy").arg(k),
                    k % 3 == 0 ? QStringLiteral("mailto:a@b.c")
                    : k % 3 == 1
                        ? QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}")
                        : QStringLiteral("xterm -e top"),
                    remark));
            }
            ok = fill(files, paths.shortcutFile(n, m), schema::shortcutFields(), shortcuts);
        }
    }
    // flushAll runs only when every file so far was written.
    ok = ok && files.flushAll().ok();
    if (!ok)
        std::fprintf(stderr, "cannot write the demo folder\n");
    // The exit codes are 2 for wrong usage, 1 for any failed write and 0 for success.
    return ok ? 0 : 1;
}
