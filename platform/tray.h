#pragma once

#include <QIcon>
#include <QObject>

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

signals:
    void clicked();

private:
    QSystemTrayIcon *m_icon = nullptr;
};

} // namespace platform
