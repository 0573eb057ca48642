#pragma once

#include <QWidget>

struct StoredSettings;

// The launcher's one window: borderless, within the size limits, at the stored size and place.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Size, place and window level from the settings file.
    void applySettings(const StoredSettings &settings);

    // Set once the start-up steps are done; size changes before that do not lay the window out.
    bool isReady() const { return m_windowReady; }
    void setReady() { m_windowReady = true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_windowReady = false;
};
