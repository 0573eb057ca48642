#pragma once

#include <QString>
#include <QStringList>

struct CommandContext;
class RecordFileService;

// The fields of a shortcut that the edit dialog shows and writes; the scheduled-task field is
// neither.
struct ShortcutFields
{
    QString title;
    QString address;
    QString icon;
    int colour = 0; // 0x00BBGGRR
    QString remark;
    QString hotkey;
    QString parameters;
    bool minimiseAfter = false;
};

// Record k of the open shortcut file.
ShortcutFields readShortcutFields(RecordFileService &files, const QString &shortcutFile, int k);

// The title suggestions for an address: with the folder name P of a path, (title, P) when the
// title differs from P, else (P, the file name without its extension). Paths are local ("/...",
// "~/...") or written for Windows (with "\"); other addresses, web addresses among them, have
// none. Empty suggestions are left out.
QStringList titleSuggestions(const QString &title, const QString &address);

// What the address or icon box of the dialog stands for: the stored text while the box shows
// it unchanged (a path named in bytes that are no UTF-8 shows with replacement marks, and keeps
// its bytes only so), else the text as typed.
QString keptOrTyped(const QString &stored, const QString &shown);

struct ColourChoices
{
    bool setAsDefault = false;   // new shortcuts get the colour from now on
    bool applyToSection = false; // every shortcut of the section gets it
};

// Writes the fields into record k of the current section, shows its title and icon anew and
// flushes. The colour choices go to the settings and to every record of the section.
void editShortcut(const CommandContext &context, int k, const ShortcutFields &fields, ColourChoices choices);
