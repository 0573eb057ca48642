#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace platform {

// Where the desktop finds this program folder's launcher: an autostart entry that starts it
// with the session, and an entry (with its icon) in the applications menu. Every program
// folder has entries of its own, named after the folder, so two folders never share one.
class SessionEntries final
{
public:
    // program: the launcher's executable in its folder. configHome and dataHome default to
    // the XDG ones (~/.config, ~/.local/share).
    explicit SessionEntries(QString program, QString configHome = {}, QString dataHome = {});

    // "kandrelo-" and 12 hexadecimal digits of a hash of the program's folder.
    QString entryName() const { return m_name; }
    QString autostartFile() const; // <configHome>/autostart/<name>.desktop
    QString menuFile() const;      // <dataHome>/applications/<name>.desktop
    // The type of backup files (*.kbak, "Kandrelo 备份") for the shared MIME database:
    // <dataHome>/mime/packages/kandrelo-backup.xml. The menu entry brings it, the last menu
    // entry of any program folder takes it away; update-mime-database then runs on its own.
    QString backupTypeFile() const;
    // The hicolor icon file of one size: <dataHome>/icons/hicolor/<s>x<s>/apps/<name>.png.
    QString iconFile(int size) const;

    // The desktop entry both files hold: Exec starts this program (quoted as desktop launchers
    // expect), TryExec names it, so a session without the folder (a stick not plugged in)
    // passes over the entry quietly.
    QByteArray entryText(bool withIcon) const;

    // Why no entry can start the program from its folder, or empty: a path in bytes that are
    // no UTF-8, or holding control characters, has no spelling in an entry. Writing an entry
    // then fails with this text.
    QString unwritable() const;

    bool startsWithSession() const;
    // Writes or removes the autostart entry. Returns an empty text, or what went wrong.
    QString setStartsWithSession(bool on) const;

    bool inApplicationsMenu() const;
    // Writes the menu entry and one icon file per picture (square ones, by their size), or
    // removes both. Returns an empty text, or what went wrong.
    QString setInApplicationsMenu(bool on, const QList<QImage> &pictures) const;

private:
    void updateMimeDatabase() const;

    QString m_program;
    QString m_configHome;
    QString m_dataHome;
    QString m_name;
};

} // namespace platform
