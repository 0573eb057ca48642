#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

class QMenu;
class QSystemTrayIcon;

namespace platform {

// The program's icon in the notification area. Where the desktop has no tray it does nothing
// and says nothing.
class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    TrayIcon(const QIcon &icon, const QString &toolTip, QObject *parent = nullptr);
    ~TrayIcon() override;

    bool isShown() const;
    QString toolTip() const;
    // Where the icon is on the screen; empty where the panel does not say.
    QRect geometry() const;
    // The menu of a right click on the icon. Not owned; must outlive the icon.
    void setMenu(QMenu *menu);

signals:
    // A left click. A double click counts once.
    void clicked();

private:
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace platform
