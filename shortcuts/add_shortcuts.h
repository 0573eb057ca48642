#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct CommandContext;

// The fields of a new shortcut that differ from one to the next; the others are the same for
// every new shortcut (the default title colour, empty texts, "假").
struct NewShortcut
{
    QString title;
    QString address;
    QString icon;
};

// A file's title: its name without the last extension ("7z.exe" gives "7z", "README" stays,
// ".profile" gives ""), except that a desktop entry shows the name it gives itself. Paths are
// path texts (platform/path_text.h): a name in bytes that are no UTF-8 titles as it shows.
QString fileTitle(const QString &path);
// A folder's title: its own name; the root of the file system is "/".
QString folderTitle(const QString &path);
// A folder's address: its path ending in "/".
QString folderAddress(const QString &path);

NewShortcut fileShortcut(const QString &path);
NewShortcut folderShortcut(const QString &path);
// A web address whose icon is the shipped "url" picture.
NewShortcut linkShortcut(const QString &title, const QString &address);

// Takes out of shortcuts each one whose address or icon path holds more bytes than its field
// (500 GBK bytes): stored, it would be cut and point elsewhere. The texts of those taken out,
// for a notice.
QStringList takeTooLong(QList<NewShortcut> &shortcuts);
// Tells the user which items were not added, and why, when there are any.
void reportNotAdded(const QStringList &tooLong, const QStringList &unreadable = {},
                    const QStringList &unanswered = {}, const QStringList &withControls = {});

// Puts the shortcuts, in order, into the current section's shortcut file from position at on
// (1-based; 0 or past the last appends them), the ones there moving down, and gives them their
// places in the grid. Past the rows on screen (the grid's first row staying where it is),
// sprites are made after the grid is painted, as a load makes them. Nothing is laid out or
// flushed. False when the section has no file.
bool appendShortcuts(const CommandContext &context, const QList<NewShortcut> &shortcuts, int at = 0);
// After appending: the grid from its first row, the window laid out with its size saved, and
// the shortcut file flushed.
void finishAdding(const CommandContext &context);

// "添加文件(&1)": one shortcut per chosen file, in the dialog's order.
void addFiles(const CommandContext &context);
// "添加目录(&2)": one shortcut for the chosen folder.
void addDirectory(const CommandContext &context);
