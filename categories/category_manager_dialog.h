#pragma once

#include "view/sprite_template.h"

#include <QDialog>
#include <QList>

class CategoryIconPanel;
class CategoryRows;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct CommandContext;
class SpriteCanvas;

// "类别管理": the categories as rows of icon and name, and the buttons that create, rename,
// delete, move and re-icon them (the list also from the keyboard: Up, Down, Home and End choose
// a row, Ctrl+Up and Ctrl+Down move it as 上移 and 下移 do). The dialog shows and forwards;
// CategoryRows holds the rows and writes renames and icon choices of existing categories. What else
// changed is applied by the caller once the dialog has closed.
class CategoryManagerDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryManagerDialog)

public:
    // The margins of the shared dialog frame: 7 pixels, as left of the list.
    static constexpr int kWidth = 392;
    static constexpr int kCompactHeight = 300;  // the name row hidden below the edge
    static constexpr int kExpandedHeight = 336; // the name row shown
    static constexpr int kRowPitch = 41;
    static constexpr int kFirstRowTop = 15;

    CategoryManagerDialog(const CommandContext &context, CategoryRows &rows);
    ~CategoryManagerDialog() override;

    // Opens the manager over the main window; when it closes, the record files follow its rows
    // and the main window shows them.
    static void run(const CommandContext &context);

    SpriteCanvas &list() { return *m_list; }
    QScrollBar &scrollBar() { return *m_bar; }
    CategoryIconPanel &iconPanel() { return *m_panel; }
    QLineEdit &nameEdit() { return *m_edit; }
    QLabel &preview() { return *m_preview; }
    // Sprites of row i (1-based) on the list.
    int iconSprite(int i) const { return m_iconSprites.value(i - 1); }
    int nameSprite(int i) const { return m_nameSprites.value(i - 1); }
    // The pixels the rows are scrolled up by.
    int offset() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button(const char *name, const QString &text, QRect geometry);
    void addRowSprites(int i, const QPixmap &icon);
    int nameTop(int i, int iconTop) const;
    void layoutRows(int offset);
    void setUpScrollBar();
    void highlight();
    void drawFrame(int i);
    int rowAt(int x, int y) const;
    void hover(int x, int y);
    void select(int x, int y);
    void wheel(int notches);
    void setExpanded(bool expanded);
    void openNameRow(bool newRow, const QString &text);

    void newRow();
    void renameRow();
    void confirm();
    void cancel();
    void deleteRow();
    void move(bool up);
    void showSelectedRow();
    // Up, Down, Home and End on the list choose a row; Ctrl+Up and Ctrl+Down move it.
    bool listKey(const QKeyEvent &key);
    void chooseIcon(const QString &iconAddress);
    void importIcons();
    void manageIcons();
    void togglePanel();

    const CommandContext &m_context;
    CategoryRows &m_rows;
    SpriteCanvas *m_list;
    QScrollBar *m_bar;
    SpriteTemplate m_template;
    QLabel *m_preview;
    QLabel *m_nameLabel;
    QLineEdit *m_edit;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    CategoryIconPanel *m_panel;
    QList<int> m_iconSprites, m_nameSprites; // parallel to the rows
    bool m_newMode = false;
    bool m_previewFramed = false;
};
