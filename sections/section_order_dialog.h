#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QKeyEvent;
class QScrollBar;
struct CommandContext;
class SpriteCanvas;

// "栏目排序": one row per section of the category shown, "(n)title" with n the number the
// section had when the dialog opened, so an exchange carries the number with the title. Rows are
// exchanged two at a time: press on one and release on another, or click one and later another.
// More rows than fit scroll with the wheel and the scroll bar. Nothing is written until the dialog
// closes (its button, the close box or Escape); then the new order is applied to the files as one
// change. From the keyboard, Up, Down, Home and End choose a row (framed; the section shown to
// begin with) and Ctrl+Up and Ctrl+Down exchange it with the row above or below.
class SectionOrderDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionOrderDialog)

public:
    explicit SectionOrderDialog(const CommandContext &context);
    ~SectionOrderDialog() override;

    SpriteCanvas &canvas() const { return *m_canvas; }
    int rowCount() const { return int(m_icons.size()); }
    // Row i (1-based): its text and its icon sprite.
    QString rowText(int row) const;
    int rowIcon(int row) const { return m_icons.value(row - 1); }
    int pickedRow() const { return m_pickedRow; }
    int dropRow() const { return m_dropRow; }
    QScrollBar *scrollBar() const { return m_bar; }
    // order()[i - 1] is the section that stands at row i now.
    const QList<int> &order() const { return m_order; }

    // The row the keys are on (1-based).
    int keyRow() const { return m_keyRow; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerMoved(int x, int y);
    void buttonDown();
    void buttonUp(int x, int y);
    void drawPickedMarker();
    void setHovered(int row, bool hovered);
    void applySectionOrder();
    // Puts the rows where the scroll bar says.
    void placeRows();
    void showRowText(int row);
    void showKeyRow();
    bool rowKey(const QKeyEvent &key);

    const CommandContext &m_context;
    SpriteCanvas *m_canvas = nullptr;
    QList<int> m_icons;
    QList<int> m_texts;
    QStringList m_titles; // by section number
    QList<int> m_order;
    QScrollBar *m_bar = nullptr;
    int m_hoverRow = 0;
    int m_pickedRow = 0;
    int m_dropRow = 0;
    int m_keyRow = 0;
    bool m_applied = false;
};
