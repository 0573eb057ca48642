/*
 * Drives a platform icon provider through a fixture tree built once in initTestCase. The tree
 * holds picture files, desktop entries, programs on a prepended PATH, named pipes, an XDG data
 * folder searched first, and a folder of the provider's own drawings given to createIconProvider.
 * Each slot asks the shared provider for pixmaps by address and size, or sorts addresses into
 * Present, Missing or NotMounted through checkTargets, checkTargetsLater and targetState. The
 * provider is shared, so its cache and pixel ratio carry over from slot to slot; the slots that
 * change the ratio set it back to 0 before they end. Most fixtures are a single colour, so an
 * icon's centre pixel shows which picture was chosen.
 */
#include "byte_names.h"
#include "platform/icon_provider.h"
#include "platform/path_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An .ico file holding every picture of images: Qt writes one picture per file, so the
// single-picture files are joined under one directory.
bool writeIco(const QString &path, const QList<QImage> &images)
{
    QList<QByteArray> entries, data;
    for (const QImage &image : images) {
        QBuffer one;
        one.open(QIODevice::WriteOnly);
        if (!image.save(&one, "ico"))
            return false;
        const QByteArray bytes = one.data();
        // Qt writes a one-picture file: a 6-byte header, one 16-byte entry, then the data. Byte 18
        // is that entry's offset field (6 + 12), which gives where this picture's data begins.
        const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 18);
        entries << bytes.mid(6, 16);
        data << bytes.mid(offset);
    }
    QByteArray out(6, '\0');
    // Type 1 marks an icon, and the count is the number of pictures joined.
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), out.data() + 4);
    // The data follows the header and all entries. For two pictures the first starts at 6 + 32 =
    // 38, and the second at 38 plus the first's data size.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Each copied entry still holds the offset from its single-picture file, so it is
        // rewritten to the offset in the joined file.
        qToLittleEndian<quint32>(offset, entries[i].data() + 12);
        out += entries[i];
        offset += quint32(data[i].size());
    }
    for (const QByteArray &d : data)
        out += d;
    QFile file(path);
    // Success only if the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

bool writeText(const QString &path, const QByteArray &text, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    // Permissions are changed after the file is closed with its contents written. Only the owner's
    // execute bit is added.
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

bool hasVisiblePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

QImage comparable(const QPixmap &pixmap)
{
    // Pixmaps from the provider and from the theme can come in different pixel formats. Converting
    // both to one format makes equality compare pixels only.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Two addresses in the form written for Windows, used both as data rows and in slots that expect
// our own drawing or a theme icon.
const char *const kComputer = "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
const char *const kRecycleBin = "Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}";

} // namespace

class IconProviderTest final : public QObject
{
    Q_OBJECT

private:
    // Holds the whole fixture tree and removes it when the test object is destroyed.
    QTemporaryDir m_root;
    // Shared by every slot, so cached pixmaps and the pixel ratio persist between them.
    std::unique_ptr<platform::IconProvider> m_icons;

    QString path(const QString &relative) const { return m_root.filePath(relative); }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the real user's writable locations.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        // A home of our own (its Documents folder is the XDG documents folder), and an
        // applications folder searched before the system's.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("home/Documents")));
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("share/applications")));
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("folder")));
        // With HOME pointing into the tree, "~" and ~/Documents resolve to fixture folders.
        qputenv("HOME", path(QStringLiteral("home")).toUtf8());
        // The fixture's share folder comes first, so its application entries and hicolor icons are
        // found before any system ones.
        qputenv("XDG_DATA_DIRS",
                (path(QStringLiteral("share")) + QStringLiteral(":/usr/local/share:/usr/share"))
                    .toUtf8());

        QVERIFY(filled({16, 16}, Qt::red).save(path(QStringLiteral("red.ico")), "ico"));
        // Red for the 16-pixel picture and blue for the 32-pixel one, so the colour shows which
        // picture was picked.
        QVERIFY(writeIco(path(QStringLiteral("sizes.ico")),
                         {filled({16, 16}, Qt::red), filled({32, 32}, Qt::blue)}));
        QVERIFY(filled({40, 20}, Qt::green).save(path(QStringLiteral("wide.png"))));
        QVERIFY(filled({16, 16}, Qt::magenta).save(path(QStringLiteral("entry.png"))));
        QVERIFY(filled({48, 48}, Qt::cyan).save(path(QStringLiteral("tool.png"))));
        QVERIFY(writeText(path(QStringLiteral("broken.ico")), "not a picture"));
        // An entry whose Icon= is an absolute path to a magenta picture.
        QVERIFY(writeText(path(QStringLiteral("app.desktop")),
                          "[Desktop Entry]\nType=Application\nName=App\nExec=true\nIcon=" +
                              path(QStringLiteral("entry.png")).toUtf8() + "\n"));
        // An Icon= name that no file in the fixture provides, so the provider must fall back.
        QVERIFY(writeText(
            path(QStringLiteral("noicon.desktop")),
            "[Desktop "
            "Entry]\nType=Application\nName=App\nExec=true\nIcon=kandrelo-no-such-icon\n"));
        // A Link entry has a URL and no Exec.
        QVERIFY(writeText(path(QStringLiteral("link.desktop")),
                          "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org/\n"));
        // The program's entry; the action group after it has an Icon= of its own.
        QVERIFY(writeText(
            path(QStringLiteral("share/applications/kandrelo-probe-tool.desktop")),
            "[Desktop Entry]\nType=Application\nName=Tool\nExec=kandrelo-probe-tool\nIcon=" +
                path(QStringLiteral("tool.png")).toUtf8() +
                "\n\n[Desktop Action New]\nIcon=nothing\n"));
        // Its name matches the Exec of the entry above, which is how the program's cyan picture is
        // found from the binary or from a command line.
        QVERIFY(writeText(path(QStringLiteral("bin/kandrelo-probe-tool")), "#!/bin/sh\nexit 0\n",
                          true));
        // An executable with no desktop entry of its own.
        QVERIFY(writeText(path(QStringLiteral("bin/plain-script")), "#!/bin/sh\nexit 0\n", true));
        // An application that ships only a scalable icon, as most current ones do.
        const QByteArray vector = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                  "<rect width='16' height='16' fill='#ff0000'/></svg>\n";
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("share/icons/hicolor/scalable/apps")));
        // Placed under hicolor's scalable apps folder, so the Icon= name in vector.desktop
        // resolves only to an SVG.
        QVERIFY(writeText(path(QStringLiteral("share/icons/hicolor/scalable/apps/kandrelo-probe-vector.svg")), vector));
        QVERIFY(writeText(path(QStringLiteral("vector.svg")), vector));
        QVERIFY(writeText(path(QStringLiteral("vector.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Vector\nExec=true\nIcon=kandrelo-probe-vector\n"));
        QVERIFY(writeText(path(QStringLiteral("notes.txt")), "some notes\n"));
        QVERIFY(writeText(path(QStringLiteral("other.txt")), "other notes\n"));
        // Every file on a FAT stick is executable; that does not make a text a program.
        QVERIFY(writeText(path(QStringLiteral("fat-notes.txt")), "notes on a stick\n", true));

        // Named pipes: opening one for reading waits for a writer that never comes.
        for (const char *pipe : {"pipe", "pipe.png", "pipe.ico", "pipe.desktop"})
            QCOMPARE(mkfifo(QFile::encodeName(path(QString::fromLatin1(pipe))).constData(), 0600), 0);
        // The icon this entry names is a FIFO, so loading it would block if the provider opened
        // it.
        QVERIFY(writeText(path(QStringLiteral("pipeicon.desktop")),
                          "[Desktop Entry]\nType=Application\nName=App\nExec=true\nIcon=" +
                              path(QStringLiteral("pipe.png")).toUtf8() + "\n"));
        // Our own drawings, one colour each, and programs found by name.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("tub")));
        // One colour per drawing (yellow, dark green, dark blue), so the tests can tell our own
        // art apart from a theme icon.
        QVERIFY(filled({32, 32}, Qt::yellow).save(path(QStringLiteral("tub/computer.ico")), "ico"));
        QVERIFY(filled({32, 32}, Qt::darkGreen).save(path(QStringLiteral("tub/mail.ico")), "ico"));
        QVERIFY(
            filled({32, 32}, Qt::darkBlue).save(path(QStringLiteral("tub/terminal.ico")), "ico"));
        // Prepended so that kandrelo-probe-tool and plain-script are found by name before anything
        // on the system PATH.
        qputenv("PATH", path(QStringLiteral("bin")).toUtf8() + ":" + qgetenv("PATH"));

        // Created only after the environment is set, so that any paths the provider reads at
        // creation already point into the tree.
        m_icons = platform::createIconProvider(path(QStringLiteral("tub")));
    }

    void targetsThatAreNotThereAreTold_data()
    {
        // These two entries are written while the rows are built, so they exist before the test
        // slot runs.
        QVERIFY(writeText(path(QStringLiteral("gone-program.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Gone\nExec=kandrelo-no-such-program %f\n"));
        QVERIFY(writeText(path(QStringLiteral("gone-tryexec.desktop")),
                          "[Desktop Entry]\nType=Application\nName=Gone\nTryExec=/nonexistent/tool\nExec=true\n"));
        QTest::addColumn<QString>("address");
        QTest::addColumn<platform::TargetState>("state");
        using platform::TargetState;
        // Each row is a name, an address and the state expected once the address has been checked.
        const QList<std::tuple<const char *, QString, TargetState>> rows{
            {"a file", path(QStringLiteral("notes.txt")), TargetState::Present},
            {"a deleted file", path(QStringLiteral("deleted.txt")), TargetState::Missing},
            {"a folder", path(QStringLiteral("folder/")), TargetState::Present},
            {"a folder in the home", QStringLiteral("~/Documents"), TargetState::Present},
            {"a missing folder in the home", QStringLiteral("~/Gone"), TargetState::Missing},
            {"a file URI of a missing file", QStringLiteral("file:///nonexistent/x.txt"), TargetState::Missing},
            {"a named pipe", path(QStringLiteral("pipe")), TargetState::Present},
            {"a program by name", QStringLiteral("kandrelo-probe-tool --flag"), TargetState::Present},
            {"a missing program by name", QStringLiteral("kandrelo-no-such-program"), TargetState::Missing},
            {"a command line with a comma", QStringLiteral("kandrelo-no-such-program a,b"), TargetState::Missing},
            {"a command line with arguments", QStringLiteral("sh -c true"), TargetState::Present},
            // Launched as one path, as the launch does: there is no such file.
            {"a path followed by words", QStringLiteral("/bin/sh -c true"), TargetState::Missing},
            {"a desktop entry", path(QStringLiteral("app.desktop")), TargetState::Present},
            {"a desktop entry whose program is gone", path(QStringLiteral("gone-program.desktop")),
             TargetState::Missing},
            {"a desktop entry whose TryExec is gone", path(QStringLiteral("gone-tryexec.desktop")),
             TargetState::Missing},
            {"a missing desktop entry", path(QStringLiteral("gone.desktop")), TargetState::Missing},
            {"a web link entry", path(QStringLiteral("link.desktop")), TargetState::Present},
            {"a file on a stick not mounted", QStringLiteral("/media/nobody/KANDRELO-STICK/a.txt"),
             TargetState::NotMounted},
            {"the same under /run/media", QStringLiteral("/run/media/nobody/KANDRELO-STICK/a.txt"),
             TargetState::NotMounted},
            {"a web address", QStringLiteral("https://example.org/"), TargetState::Present},
            {"a bare web address", QStringLiteral("www.example.org"), TargetState::Present},
            {"a mail address", QStringLiteral("mailto:a@example.org"), TargetState::Present},
            {"the computer", QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"),
             TargetState::Present},
            {"a path written for Windows", QStringLiteral("C:\\Windows\\notepad.exe"), TargetState::Present},
        };
        for (const auto &[name, address, state] : rows)
            QTest::newRow(name) << address << state;
    }
    void targetsThatAreNotThereAreTold()
    {
        QFETCH(QString, address);
        QFETCH(platform::TargetState, state);
        // An address never checked reads as Present, before any file system call.
        QCOMPARE(m_icons->targetState(address), platform::TargetState::Present); // not asked yet
        // Checked together with another address, so that the state of one address is shown not to
        // depend on the rest of the batch.
        m_icons->checkTargets({address, path(QStringLiteral("notes.txt"))});
        QCOMPARE(m_icons->targetState(address), state);
        // Asked again once it has come back, the target is there.
        if (state == platform::TargetState::Missing && address == path(QStringLiteral("deleted.txt"))) {
            QVERIFY(writeText(address, "back\n"));
            m_icons->checkTargets({address});
            QCOMPARE(m_icons->targetState(address), platform::TargetState::Present);
            // Removed again, so later rows and slots still find deleted.txt missing.
            QVERIFY(QFile::remove(address));
        }
    }

    // Names in bytes that are no UTF-8 are kept in the URI form; the icon and the check of the
    // target find the file by its bytes, not by the name shown with replacement marks.
    void namesInBytesAreSeenAsThemselves()
    {
        const QByteArray dir = QFile::encodeName(m_root.path());
        // The bytes 0xe9 and 0xff make these names invalid UTF-8.
        const QByteArray picture = dir + "/caf\xe9.ico", text = dir + "/caf\xe9.txt", folder = dir + "/dir\xff";
        QVERIFY(filled({16, 16}, Qt::red).save(path(QStringLiteral("byte-named.ico")), "ico"));
        // Qt saves under a UTF-8 path, so the picture is renamed to its byte name with a raw
        // system call.
        QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("byte-named.ico"))).constData(), picture.constData()), 0);
        QVERIFY(makeByteNamedFile(text, "notes\n"));
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        using platform::TargetState;
        // The addresses are the file, the folder and a missing file, all in their byte-preserving
        // text form, plus the display form of the file and a missing stick path with a byte-named
        // volume.
        const QStringList addresses{platform::pathText(text), platform::pathText(folder + '/'),
                                    platform::pathText(dir + "/gone\xe9.txt"),
                                    platform::shownPath(platform::pathText(text)),
                                    platform::pathText("/media/nobody/KANDRELO-STICK\xe9/a.txt")};
        m_icons->checkTargets(addresses);
        QCOMPARE(m_icons->targetState(addresses[0]), TargetState::Present);
        QCOMPARE(m_icons->targetState(addresses[1]), TargetState::Present);
        QCOMPARE(m_icons->targetState(addresses[2]), TargetState::Missing);
        // The display form has replacement marks in place of the bytes, so it names no file.
        QCOMPARE(m_icons->targetState(addresses[3]), TargetState::Missing);
        // An unmounted volume is still reported as NotMounted when its name is not UTF-8.
        QCOMPARE(m_icons->targetState(addresses[4]), TargetState::NotMounted);
        // The icon is loaded by the file's own bytes, so the red picture shows.
        QCOMPARE(m_icons->iconFor(platform::pathText(picture), 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        // Removed so the byte names do not stay in the shared tree.
        for (const QByteArray &made : {picture, text, folder})
            QCOMPARE(::remove(made.constData()), 0);
    }

    void theBackgroundCheckAnswersOnTheWindowsThread()
    {
        using platform::TargetState;
        QList<TargetState> got;
        QObject receiver;
        // The answer is asynchronous and comes through the receiver's callback, one state per
        // address in input order.
        m_icons->checkTargetsLater({path(QStringLiteral("notes.txt")), path(QStringLiteral("deleted.txt")),
                                    QStringLiteral("https://example.org/")},
                                   &receiver, [&](const QList<TargetState> &states) {
                                       // The callback must run on the application's main thread,
                                       // not on the worker.
                                       QCOMPARE(QThread::currentThread(), qApp->thread());
                                       got = states;
                                   });
        // QTRY_COMPARE keeps the event loop running until the answer arrives or the timeout
        // passes.
        QTRY_COMPARE(got, (QList<TargetState>{TargetState::Present, TargetState::Missing, TargetState::Present}));

        // A receiver gone before the answer hears nothing.
        bool heard = false;
        {
            QObject gone;
            // The receiver is destroyed as soon as the block ends, before any answer can come.
            m_icons->checkTargetsLater({path(QStringLiteral("deleted.txt"))}, &gone,
                                       [&](const QList<TargetState> &) { heard = true; });
        }
        // The event loop runs long enough for a late answer to be delivered if it were going to
        // be.
        QTest::qWait(200);
        QVERIFY(!heard);
    }

    void everyAddressGivesAnIconOfTheSize_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("size");
        // The rows cover pictures, broken and missing files, folders, desktop entries, programs,
        // pipes, Windows paths, the empty string, URLs and command lines.
        const QList<std::pair<const char *, QString>> rows{
            {"ico", path(QStringLiteral("red.ico"))},
            {"ico of two sizes", path(QStringLiteral("sizes.ico"))},
            {"png", path(QStringLiteral("wide.png"))},
            {"broken ico", path(QStringLiteral("broken.ico"))},
            {"folder", path(QStringLiteral("folder"))},
            {"folder with separator", path(QStringLiteral("folder/"))},
            {"root", QStringLiteral("/")},
            {"home", QStringLiteral("~")},
            {"desktop entry", path(QStringLiteral("app.desktop"))},
            {"desktop entry, unknown icon", path(QStringLiteral("noicon.desktop"))},
            {"desktop link", path(QStringLiteral("link.desktop"))},
            {"program with entry", path(QStringLiteral("bin/kandrelo-probe-tool"))},
            {"script", path(QStringLiteral("bin/plain-script"))},
            {"system program", QStringLiteral("/bin/sh")},
            {"text", path(QStringLiteral("notes.txt"))},
            {"file url", QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))).toString()},
            {"missing", path(QStringLiteral("no/such/file.exe"))},
            {"named pipe", path(QStringLiteral("pipe"))},
            {"named pipe named as a picture", path(QStringLiteral("pipe.png"))},
            {"named pipe named as an ico", path(QStringLiteral("pipe.ico"))},
            {"named pipe named as a desktop entry", path(QStringLiteral("pipe.desktop"))},
            {"desktop entry whose icon is a named pipe", path(QStringLiteral("pipeicon.desktop"))},
            {"windows path", QStringLiteral("C:\\Program Files\\x.exe")},
            {"empty", QString()},
            {"computer", QString::fromUtf8(kComputer)},
            {"computer, lower case", QStringLiteral("explorer.exe")},
            {"mailto", QStringLiteral("mailto:a@b.c")},
            {"command line", QStringLiteral("kandrelo-no-such-program -v")},
            {"https", QStringLiteral("https://www.baidu.com/")},
            {"www", QStringLiteral("www.baidu.com")},
        };
        // Each address is asked for at 16 and at 32.
        for (const auto &[name, address] : rows)
            for (int size : {16, 32})
                QTest::addRow("%s %d", name, size) << address << size;
    }

    void everyAddressGivesAnIconOfTheSize()
    {
        QFETCH(QString, address);
        QFETCH(int, size);
        const QPixmap icon = m_icons->iconFor(address, size);
        // A usable icon is expected for every address, including broken, missing and empty ones
        // and named pipes. For a pipe this also means iconFor returned at all.
        QVERIFY(!icon.isNull());
        // Pictures that are not square are still returned at exactly the square size asked for.
        QCOMPARE(icon.size(), QSize(size, size));
        QCOMPARE(icon.devicePixelRatio(), 1.0);
        QVERIFY(icon.hasAlphaChannel());
        // Something must be drawn: a fully transparent pixmap fails.
        QVERIFY(hasVisiblePixel(icon.toImage()));
    }

    void picturesShowTheirOwnPixels_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("centre");
        QTest::newRow("ico at its size")
            << path(QStringLiteral("red.ico")) << 16 << QColor(Qt::red);
        QTest::newRow("ico scaled up") << path(QStringLiteral("red.ico")) << 32 << QColor(Qt::red);
        QTest::newRow("two sizes, small")
            << path(QStringLiteral("sizes.ico")) << 16 << QColor(Qt::red);
        QTest::newRow("two sizes, large")
            << path(QStringLiteral("sizes.ico")) << 32 << QColor(Qt::blue);
        // At 24 there is no exact picture, and the 32-pixel one is used, blue, rather than the
        // 16-pixel red one.
        QTest::newRow("two sizes, between")
            << path(QStringLiteral("sizes.ico")) << 24 << QColor(Qt::blue);
        QTest::newRow("desktop entry icon path")
            << path(QStringLiteral("app.desktop")) << 32 << QColor(Qt::magenta);
        // The binary has no icon; its picture comes from the application entry in the fixture's
        // share folder whose Exec names it. The Icon= in the entry's action group is not used.
        QTest::newRow("program's desktop entry")
            << path(QStringLiteral("bin/kandrelo-probe-tool")) << 16 << QColor(Qt::cyan);
        // Only the first word of the command line is looked up on PATH, and the quoted argument is
        // ignored.
        QTest::newRow("command line, program on PATH")
            << QStringLiteral("kandrelo-probe-tool --new 'a b'") << 32 << QColor(Qt::cyan);
        QTest::newRow("command line, program by path")
            << path(QStringLiteral("bin/kandrelo-probe-tool")) + QStringLiteral(" -x") << 16
            << QColor(Qt::cyan);
        // Our own yellow drawing is used whether or not the theme has a computer icon.
        QTest::newRow("our computer, whatever the theme")
            << QString::fromUtf8(kComputer) << 32 << QColor(Qt::yellow);
    }

    void picturesShowTheirOwnPixels()
    {
        QFETCH(QString, address);
        QFETCH(int, size);
        QFETCH(QColor, centre);
        const QImage icon = m_icons->iconFor(address, size).toImage();
        // Each fixture is one colour, so the centre pixel shows which picture was drawn.
        QCOMPARE(icon.pixelColor(size / 2, size / 2), centre);
    }

    // On a screen of two pixels per point an icon is the picture for its size in pixels, not
    // the one-pixel picture blown up; its device pixel ratio keeps its size in points.
    void iconsAreLookedUpInTheScreensPixels()
    {
        // With two device pixels per point, a 16-point icon is 32 pixels.
        m_icons->setPixelRatio(2);
        const QPixmap small = m_icons->iconFor(path(QStringLiteral("sizes.ico")), 16);
        QCOMPARE(small.size(), QSize(32, 32));
        QCOMPARE(small.devicePixelRatio(), 2.0);
        // Blue at the centre means the 32-pixel picture was chosen, not the 16-pixel one scaled
        // up.
        QCOMPARE(small.toImage().pixelColor(16, 16), QColor(Qt::blue)); // the 32-pixel picture
        const QPixmap themed = m_icons->iconFor(QStringLiteral("https://example.org/"), 16);
        // Theme icons also keep 16 points while holding 32 pixels.
        QCOMPARE(themed.deviceIndependentSize(), QSizeF(16, 16));
        QCOMPARE(themed.size(), QSize(32, 32));
        m_icons->setPixelRatio(1.5);
        // Pixel size is the point size times the ratio: 16 × 1.5 gives 24.
        QCOMPARE(m_icons->iconFor(path(QStringLiteral("sizes.ico")), 16).size(), QSize(24, 24));
        m_icons->setPixelRatio(0);
        // Setting the ratio back to 0 returns to one pixel per point here: the 16-pixel red
        // picture again. This also leaves later slots at that ratio.
        QCOMPARE(m_icons->iconFor(path(QStringLiteral("sizes.ico")), 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    }

    // Scalable icons are drawn by Qt's SVG support, at the size in the screen's pixels.
    void scalableIconsAreDrawnAtEveryScale()
    {
        // The same check at ratio 1 and at ratio 2.
        for (const qreal ratio : {1.0, 2.0}) {
            m_icons->setPixelRatio(ratio);
            for (const QString &address : {path(QStringLiteral("vector.desktop")), path(QStringLiteral("vector.svg"))}) {
                const QImage icon = m_icons->iconFor(address, 32).toImage();
                // 32 points × 2 gives a 64-pixel image at ratio 2.
                QCOMPARE(icon.size(), QSize(32, 32) * ratio);
                QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::red));
                QCOMPARE(icon.pixelColor(2, icon.height() - 3), QColor(Qt::red)); // drawn, not a square blown up
            }
        }
        // Later slots expect one pixel per point.
        m_icons->setPixelRatio(0);
    }

    void aWidePictureIsCentredOnTransparency()
    {
        // Not square: 40 wide by 20 high.
        const QImage icon = m_icons->iconFor(path(QStringLiteral("wide.png")), 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        // The picture is scaled to fit 32 wide, which makes it 16 high, and centred with 8 clear
        // rows above and below.
        QCOMPARE(icon.pixelColor(16, 16), QColor(Qt::green)); // 40x20 becomes 32x16, rows 8 to 23
        // The scaled picture reaches the left edge, and row 8 is its top.
        QCOMPARE(icon.pixelColor(0, 8), QColor(Qt::green));
        // Rows above and below the picture are fully transparent.
        QCOMPARE(icon.pixelColor(16, 3).alpha(), 0);
        QCOMPARE(icon.pixelColor(16, 28).alpha(), 0);
    }

    void kindsShowTheirThemeIcons_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("names"); // the first the theme has is expected
        // Each row gives candidate theme names. The test uses the first one the installed theme
        // has.
        auto row = [](const char *name, const QString &address, const QStringList &names) {
            QTest::newRow(name) << address << names;
        };
        row("folder", path(QStringLiteral("folder")), {QStringLiteral("folder")});
        row("root", QStringLiteral("/"), {QStringLiteral("drive-harddisk")});
        row("home", QStringLiteral("~"), {QStringLiteral("user-home")});
        row("home by path", path(QStringLiteral("home")), {QStringLiteral("user-home")});
        row("documents", path(QStringLiteral("home/Documents")),
            {QStringLiteral("folder-documents")});
        row("script", path(QStringLiteral("bin/plain-script")),
            {QStringLiteral("application-x-executable")});
        row("text", path(QStringLiteral("notes.txt")), {QStringLiteral("text-x-generic")});
        row("executable text", path(QStringLiteral("fat-notes.txt")),
            {QStringLiteral("text-x-generic")});
        row("broken ico", path(QStringLiteral("broken.ico")), {QStringLiteral("image-x-generic")});
        row("missing", path(QStringLiteral("gone.txt")),
            {QStringLiteral("unknown"), QStringLiteral("text-x-generic")});
        row("recycle bin", QString::fromUtf8(kRecycleBin), {QStringLiteral("user-trash")});
        row("https", QStringLiteral("https://www.baidu.com/"), {QStringLiteral("text-html")});
        row("www", QStringLiteral("WWW.baidu.com"), {QStringLiteral("text-html")});
        row("entry, unknown icon", path(QStringLiteral("noicon.desktop")),
            {QStringLiteral("application-x-executable")});
        row("link entry", path(QStringLiteral("link.desktop")), {QStringLiteral("text-html")});
    }

    void kindsShowTheirThemeIcons()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, names);
        const auto name = std::find_if(names.cbegin(), names.cend(),
                                       [](const QString &n) { return QIcon::hasThemeIcon(n); });
        if (name == names.cend())
            QSKIP(qPrintable(QStringLiteral("the icon theme has no %1").arg(names.join(u'/'))));
        for (int size : {16, 32}) {
            const QIcon expected = QIcon::fromTheme(*name);
            // Themes that have no picture at this exact size are skipped, since the pixels would
            // then come from scaling.
            if (!expected.availableSizes().contains(QSize(size, size)))
                QSKIP(qPrintable(
                    QStringLiteral("the icon theme has no %1 at %2").arg(*name).arg(size)));
            // The provider's icon must match the theme's pixmap at ratio 1.0 pixel for pixel.
            QCOMPARE(comparable(m_icons->iconFor(address, size)),
                     comparable(expected.pixmap(QSize(size, size), 1.0)));
        }
    }

    // Theme names first, our own drawing where the theme has none: never the blank page.
    void themeOrOwnArt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QColor>("own");
        // Each row pairs theme names with the colour of our own drawing that must appear when the
        // theme has none of them.
        QTest::newRow("mailto") << QStringLiteral("mailto:someone@example.org")
                                << QStringList{"mail-message-new", "internet-mail", "mail-send"}
                                << QColor(Qt::darkGreen);
        QTest::newRow("command, program not here")
            << QStringLiteral("kandrelo-no-such-program --go")
            << QStringList{"utilities-terminal", "terminal"} << QColor(Qt::darkBlue);
        QTest::newRow("program name alone")
            << QStringLiteral("kandrelo-no-such-program")
            << QStringList{"utilities-terminal", "terminal"} << QColor(Qt::darkBlue);
    }

    void themeOrOwnArt()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, names);
        QFETCH(QColor, own);
        // Asked for at 32, so pixel (16, 16) is the centre.
        const QImage icon = comparable(m_icons->iconFor(address, 32));
        const auto name = std::find_if(names.cbegin(), names.cend(),
                                       [](const QString &n) { return QIcon::hasThemeIcon(n); });
        // If the theme has none of the names, our drawing must show. If it has one, our drawing
        // must not be used.
        if (name == names.cend())
            QCOMPARE(icon.pixelColor(16, 16), own);
        else
            QVERIFY(icon.pixelColor(16, 16) != own);
        // Whichever source is used, the icon must differ from the one for a missing file.
        QVERIFY(icon != comparable(m_icons->iconFor(path(QStringLiteral("gone.txt")), 32)));
    }

    void differentKindsLookDifferent()
    {
        const QStringList addresses{path(QStringLiteral("folder")),
                                    QStringLiteral("/"),
                                    QStringLiteral("~"),
                                    path(QStringLiteral("home/Documents")),
                                    path(QStringLiteral("notes.txt")),
                                    path(QStringLiteral("bin/plain-script")),
                                    QString::fromUtf8(kComputer),
                                    QString::fromUtf8(kRecycleBin),
                                    QStringLiteral("https://www.baidu.com/")};
        // The test only means something when the theme has every kind's icon, so it is skipped
        // otherwise.
        for (const char *name :
             {"folder", "drive-harddisk", "user-home", "folder-documents", "text-x-generic",
              "application-x-executable", "computer", "user-trash", "text-html"})
            if (!QIcon::hasThemeIcon(QString::fromUtf8(name)))
                QSKIP(qPrintable(
                    QStringLiteral("the icon theme has no %1").arg(QString::fromUtf8(name))));
        QList<QImage> seen;
        for (const QString &address : addresses) {
            const QImage image = comparable(m_icons->iconFor(address, 32));
            // Each of the nine addresses must give an image different from all the earlier ones.
            QVERIFY2(!seen.contains(image), qPrintable(address));
            seen << image;
        }
    }

    // Asking the file system about many addresses at once changes no icon: a fresh provider
    // that asked ahead, in one list with other addresses and a repeat, gives what one that did
    // not ask gives.
    void askingAheadGivesTheSameIcon_data() { everyAddressGivesAnIconOfTheSize_data(); }
    void askingAheadGivesTheSameIcon()
    {
        QFETCH(QString, address);
        QFETCH(int, size);
        // Two fresh providers, so neither cache nor pixel ratio comes from the shared one.
        const auto ahead = platform::createIconProvider(path(QStringLiteral("tub")));
        const auto alone = platform::createIconProvider(path(QStringLiteral("tub")));
        // The list includes the address twice and other addresses, so repeats and neighbours in
        // prepare must not change the result.
        ahead->prepare({path(QStringLiteral("folder")), address, path(QStringLiteral("notes.txt")), address}, size);
        QCOMPARE(comparable(ahead->iconFor(address, size)), comparable(alone->iconFor(address, size)));
    }

    // A link to a program, such as /usr/bin/x-www-browser, shows the entry of the program it
    // ends at.
    void aLinkToAProgramShowsItsTargetsEntry()
    {
        const QString link = path(QStringLiteral("bin/linked-tool"));
        // A symbolic link in the fixture's bin folder that points at the probe tool.
        QVERIFY(QFile::link(path(QStringLiteral("bin/kandrelo-probe-tool")), link));
        // Cyan is the probe tool's entry picture, found through the link's target.
        QCOMPARE(m_icons->iconFor(link, 32).toImage().pixelColor(16, 16), QColor(Qt::cyan));
    }

    void lookupsAreCachedUntilCleared()
    {
        const QString ico = path(QStringLiteral("changing.ico"));
        QVERIFY(filled({32, 32}, Qt::red).save(ico, "ico"));
        const QPixmap first = m_icons->iconFor(ico, 32);
        // The same address and size give the same cached pixmap, so the cache keys match.
        QCOMPARE(m_icons->iconFor(ico, 32).cacheKey(), first.cacheKey());
        // The size is part of the cache key.
        QVERIFY(m_icons->iconFor(ico, 16).cacheKey() != first.cacheKey());
        // Files of one type share one pixmap.
        QCOMPARE(m_icons->iconFor(path(QStringLiteral("notes.txt")), 32).cacheKey(),
                 m_icons->iconFor(path(QStringLiteral("other.txt")), 32).cacheKey());

        // The file is replaced with blue contents while the red pixmap is still cached.
        QFile::remove(ico);
        QVERIFY(filled({32, 32}, Qt::blue).save(ico, "ico"));
        // The cached red pixmap is still returned: the file is not read again.
        QCOMPARE(m_icons->iconFor(ico, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
        // After clearing, the file is read again and the blue contents show.
        m_icons->clearCache();
        QCOMPARE(m_icons->iconFor(ico, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
    }

    void aNonPositiveSizeStillGivesAPixmap()
    {
        const QPixmap icon = m_icons->iconFor(path(QStringLiteral("red.ico")), 0);
        QVERIFY(!icon.isNull());
        // A size of 0 is raised to one pixel, not returned as a null pixmap.
        QCOMPARE(icon.size(), QSize(1, 1));
    }
};

// QTEST_MAIN creates the application object that qApp and the pixmaps need, and runs the private
// slots in order, each with its data rows.
QTEST_MAIN(IconProviderTest)
#include "icon_provider_test.moc"
