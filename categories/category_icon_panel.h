#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QScrollBar;
class SpriteCanvas;

// The icon library over the category list: every icon of tub/lbtb/ at 16 pixels with its
// shortened name. A press on an icon chooses it; the panel then hides.
class CategoryIconPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryIconPanel)

public:
    CategoryIconPanel(const QString &folder, QWidget *parent);
    ~CategoryIconPanel() override;

    // Lists the folder afresh and shows the panel.
    void open();
    // Hides the panel; nothing happens when it is closed.
    void close();
    bool isOpen() const { return !isHidden(); }

    SpriteCanvas &canvas() { return *m_canvas; }
    QScrollBar &scrollBar() { return *m_bar; }
    // Icon i (1-based) as listed: its address, and its top-left corner on the canvas.
    QString address(int i) const { return m_addresses.value(i - 1); }
    QPoint iconPosition(int i) const;
    int iconCount() const { return int(m_addresses.size()); }

signals:
    void chosen(const QString &iconAddress);

private:
    void layoutIcons(int offset);
    void hover(int x, int y);
    void press(int x, int y);
    int pitch() const;

    QString m_folder;
    SpriteCanvas *m_canvas;
    QScrollBar *m_bar;
    QList<int> m_iconSprites;
    QList<int> m_labelSprites;
    QStringList m_addresses;
    int m_hovered = 0; // 1-based, 0 for none
};
