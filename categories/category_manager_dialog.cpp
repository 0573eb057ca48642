/*
 * Edits the categories in memory, in a modal dialog over a CategoryRows model, and brings the
 * files in line only after the dialog closes. Each row appears on a sprite canvas as an icon
 * sprite and a name sprite, held in two lists indexed like the rows (row i at index i-1); every
 * add, delete and move changes the model and both lists together. The scroll position lives only
 * in the sprites: offset() reads it back from the first icon, and layoutRows places every row for
 * a given offset. The name row at the bottom serves both new and rename, and the icon panel picks
 * icons. run() works out the plan and applies it.
 */
#include "categories/category_manager_dialog.h"

#include "categories/category_changes.h"
#include "categories/category_icon_panel.h"
#include "categories/category_rows.h"
#include "categories/icon_library.h"
#include "platform/file_pickers.h"
#include "platform/picture_file.h"
#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/record_counts.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "store/status.h"
#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/launcher_state.h"
#include "view/look.h"
#include "view/notice.h"
#include "view/sprite_canvas.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kIconLeft = 10;
constexpr int kNameLeft = 31;
constexpr int kIconSize = 16;
// A wheel notch scrolls the list by one row.
constexpr int kWheelPixels = CategoryManagerDialog::kRowPitch;

// A new row shows this picture until it gets an icon of its own, and restoreFolderIcon is also
// given this file.
const QString kBuiltinFolderIcon = QStringLiteral(":/builtin/Folder.ico");

QPixmap iconPicture(const QString &path)
{
    return platform::iconPicture(path, kIconSize);
}

QFrame *separator(QWidget *parent, int top)
{
    auto *line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(8, top + 11, 376, 3);
    return line;
}
} // namespace

CategoryManagerDialog::CategoryManagerDialog(const CommandContext &context, CategoryRows &rows)
    : QDialog(&context.window), m_context(context), m_rows(rows), m_list(new SpriteCanvas(this)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    setWindowTitle(QStringLiteral("类别管理"));
    closeBoxOnly(*this, context.alwaysOnTop());
    setModal(true);

    m_list->setObjectName(QStringLiteral("动画框1"));
    m_list->setGeometry(8, 4, 376, 224);
    m_list->setBackgroundColour(look::colours().ground);
    m_template.setTextColour(look::colours().text);
    m_bar->setObjectName(QStringLiteral("纵向滚动条1"));
    m_bar->setGeometry(367, 5, 16, 222);
    connect(m_list, &SpriteCanvas::pointerMoved, this, &CategoryManagerDialog::hover);
    connect(m_list, &SpriteCanvas::leftButtonDown, this, &CategoryManagerDialog::select);
    connect(m_list, &SpriteCanvas::wheel, this, &CategoryManagerDialog::wheel);
    connect(m_bar, &QScrollBar::valueChanged, this, &CategoryManagerDialog::layoutRows);
    // The list takes the keyboard first: Up and Down choose a row, Ctrl+Up and Ctrl+Down move it.
    m_list->setFocusPolicy(Qt::StrongFocus);
    // eventFilter sends the list's key presses to listKey and redraws the rows when the focus
    // changes.
    m_list->installEventFilter(this);

    auto *iconLabel = new QLabel(QStringLiteral("修改图标："), this);
    iconLabel->setGeometry(8, 232, 72, 24);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("画板1"));
    m_preview->setGeometry(85, 233, 22, 22);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setCursor(Qt::PointingHandCursor);
    // The preview, the labels and the separators are watched as well, so a press on any of them
    // closes the icon panel.
    m_preview->installEventFilter(this);
    iconLabel->installEventFilter(this);
    separator(this, 248)->installEventFilter(this);
    separator(this, 285)->installEventFilter(this);

    connect(button("按钮5", QStringLiteral("添加图标"), {128, 232, 64, 24}), &QPushButton::clicked,
            this, &CategoryManagerDialog::importIcons);
    connect(button("按钮6", QStringLiteral("管理图标"), {192, 232, 64, 24}), &QPushButton::clicked,
            this, &CategoryManagerDialog::manageIcons);
    connect(button("按钮4", QStringLiteral("关闭"), {320, 232, 64, 24}), &QPushButton::clicked,
            this, &QDialog::close);
    connect(button("按钮1", QStringLiteral("新建"), {8, 268, 56, 24}), &QPushButton::clicked, this,
            &CategoryManagerDialog::newRow);
    connect(button("按钮2", QStringLiteral("重命名"), {66, 268, 56, 24}), &QPushButton::clicked,
            this, &CategoryManagerDialog::renameRow);
    connect(button("按钮3", QStringLiteral("删除"), {124, 268, 56, 24}), &QPushButton::clicked,
            this, &CategoryManagerDialog::deleteRow);
    connect(button("按钮9", QStringLiteral("上移"), {202, 268, 56, 24}), &QPushButton::clicked,
            this, [this] { move(true); });
    connect(button("按钮10", QStringLiteral("下移"), {260, 268, 56, 24}), &QPushButton::clicked,
            this, [this] { move(false); });

    m_nameLabel = new QLabel(QStringLiteral("重命名类别名称："), this);
    m_nameLabel->setObjectName(QStringLiteral("标签3"));
    // Wide enough for the longer of its two texts; the box starts after it.
    const int labelWidth = m_nameLabel->sizeHint().width();
    m_nameLabel->setGeometry(8, 304, labelWidth, 24);
    m_nameLabel->installEventFilter(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("编辑框1"));
    // The box runs from 4 pixels after the label to 6 pixels before the confirm button at x 280: a
    // 100-pixel label gives a left edge of 112 and a width of 162.
    m_edit->setGeometry(8 + labelWidth + 4, 306, 280 - 6 - (8 + labelWidth + 4), 20);
    connect(m_edit, &QLineEdit::returnPressed, this, &CategoryManagerDialog::confirm);
    m_confirm = button("按钮7", QStringLiteral("确定"), {280, 304, 49, 24});
    connect(m_confirm, &QPushButton::clicked, this, &CategoryManagerDialog::confirm);
    m_cancel = button("按钮8", QStringLiteral("取消"), {335, 304, 49, 24});
    connect(m_cancel, &QPushButton::clicked, this, &CategoryManagerDialog::cancel);

    m_panel = new CategoryIconPanel(m_context.paths.iconDir() + QStringLiteral("/lbtb"), this);
    m_panel->setObjectName(QStringLiteral("高级选择夹1"));
    m_panel->installEventFilter(this);
    connect(m_panel, &CategoryIconPanel::chosen, this, &CategoryManagerDialog::chooseIcon);

    // All icons in one read: a folder that stopped answering costs one wait.
    QStringList iconFiles;
    for (int i = 1; i <= m_rows.count(); ++i)
        iconFiles.append(m_context.paths.categoryIcon(m_rows.row(i).iconAddress));
    const QList<QPixmap> icons = platform::iconPictures(iconFiles, kIconSize);
    for (int i = 1; i <= m_rows.count(); ++i)
        addRowSprites(i, icons.value(i - 1));
    // Once per opening, not on every change of the selected row.
    if (const QString failure = iconlibrary::restoreFolderIcon(
            m_context.paths.iconDir() + QStringLiteral("/lbtb"), kBuiltinFolderIcon);
        !failure.isEmpty())
        QTimer::singleShot(0, this, [this, failure] {
            showNotice(failure, {NoticeButtons::Ok, NoticeIcon::Warning}, kNoticeCaption, this);
        });
    highlight();
    setUpScrollBar();
    spreadDialogButtons(*this);
    // The dialog opens compact, with the name row hidden.
    setExpanded(false);
    const int n = m_rows.selectedRow(), count = m_rows.count();
    // When selected row n would end below the list, the bar is set in proportion to n's place: a
    // maximum of 300 with row 10 of 20 gives 150. The product is widened to 64 bits before the
    // division.
    if (kFirstRowTop + kRowPitch * n > m_list->height() && count > 0)
        m_bar->setValue(int(qint64(m_bar->maximum()) * n / count));
    // The list starts with the focus so that the arrow keys work at once.
    m_list->setFocus();
}

CategoryManagerDialog::~CategoryManagerDialog() = default;

QPushButton *CategoryManagerDialog::button(const char *name, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    // Enter in the name box confirms the name, never the button that happens to be default.
    b->setAutoDefault(false);
    return b;
}

int CategoryManagerDialog::offset() const
{
    // The offset is how far the first icon sits above its unscrolled top; with no rows it is 0.
    return m_iconSprites.isEmpty() ? 0 : kFirstRowTop - m_list->spriteTop(m_iconSprites.first());
}

void CategoryManagerDialog::addRowSprites(int i, const QPixmap &icon)
{
    // A row added now is placed at the current offset, in line with the rows already shown.
    const int top = kFirstRowTop + kRowPitch * (i - 1) - offset();
    m_template.setPicture(icon);
    // Inserting rather than appending keeps both lists indexed like the rows.
    m_iconSprites.insert(i - 1, m_list->createSprite(m_template, kIconLeft, top));
    m_template.setText(m_rows.row(i).name);
    m_nameSprites.insert(i - 1, m_list->createSprite(m_template, kNameLeft, top));
    // The name's height is known only once its sprite exists, and nameTop reads it from
    // m_nameSprites, so the sprite is made first and moved after.
    m_list->moveSprite(m_nameSprites[i - 1], kNameLeft, nameTop(i, top));
}

// A name stands centred on its icon's height.
int CategoryManagerDialog::nameTop(int i, int iconTop) const
{
    // A name 12 pixels high beside the 16-pixel icon gets iconTop + 2.
    return iconTop + (kIconSize - m_list->spriteHeight(m_nameSprites.value(i - 1))) / 2;
}

void CategoryManagerDialog::layoutRows(int offset)
{
    for (int k = 1; k <= m_iconSprites.size(); ++k) {
        const int top = kFirstRowTop - offset + kRowPitch * (k - 1);
        m_list->moveSprite(m_iconSprites[k - 1], kIconLeft, top);
        m_list->moveSprite(m_nameSprites[k - 1], kNameLeft, nameTop(k, top));
    }
    // Moving the rows leaves old frames behind, so the drawing is cleared and only the selected
    // frame is redrawn; hover frames come back on the next pointer move.
    m_list->clearDrawing();
    drawFrame(m_rows.selectedRow());
}

void CategoryManagerDialog::setUpScrollBar()
{
    // The content height is every row plus the top margin; only when it is greater than the list's
    // height does the bar show, with one row pitch per single step.
    const int content = kRowPitch * m_rows.count() + kFirstRowTop;
    const bool scrolls = content > m_list->height();
    if (scrolls) {
        // The blocker keeps setValue from calling layoutRows, since the value set is the offset
        // the sprites already have.
        const QSignalBlocker quiet(m_bar);
        m_bar->setRange(0, content - m_list->height());
        m_bar->setPageStep(m_list->height());
        m_bar->setSingleStep(kRowPitch);
        m_bar->setValue(offset());
    }
    m_bar->setVisible(scrolls);
}

void CategoryManagerDialog::drawFrame(int i)
{
    // Numbers outside the rows, 0 for no selection among them, draw nothing.
    if (i < 1 || i > m_iconSprites.size())
        return;
    // The selected row and a hovered row get different fill and outline colours.
    if (i == m_rows.selectedRow()) {
        m_list->setBrushColour(look::colours().strongFill);
        m_list->setPenColour(colourFromBgr(0xFF8080));
    } else {
        m_list->setBrushColour(look::colours().markFill);
        m_list->setPenColour(colourFromBgr(0xFF00FF));
    }
    m_list->setBrushStyle(SpriteCanvas::BrushStyle::Solid);
    // The whole row, from the list's left edge to the scroll bar (or the right edge).
    const int top = m_list->spriteTop(m_iconSprites[i - 1]);
    // The frame stops 3 pixels before the scroll bar when the bar shows, otherwise 4 pixels before
    // the list's right edge.
    const int right = !m_bar->isHidden() ? m_bar->x() - m_list->x() - 3 : m_list->width() - 4;
    m_list->drawRoundRect(3, top - 10, right, top + kIconSize + 10, 5, 5);
    // Only the selected row carries the focus frame, and only while the list has the keyboard
    // focus; an empty rectangle takes it away.
    if (i == m_rows.selectedRow())
        m_list->setFocusFrame(
            m_list->hasFocus() ? QRect(QPoint(5, top - 8), QPoint(right - 2, top + kIconSize + 8))
                               : QRect());
}

void CategoryManagerDialog::highlight()
{
    m_list->clearDrawing();
    const int i = m_rows.selectedRow();
    drawFrame(i);
    if (i >= 1)
        m_preview->setPixmap(iconPicture(m_context.paths.categoryIcon(m_rows.row(i).iconAddress)));
}

int CategoryManagerDialog::rowAt(int x, int y) const
{
    // A row's hit box runs from its icon's left edge to its name's right edge and over the icon's
    // height, edges included; 0 means no row is there.
    for (int i = 1; i <= m_iconSprites.size(); ++i) {
        const int icon = m_iconSprites[i - 1], name = m_nameSprites[i - 1];
        const int left = m_list->spriteLeft(icon), top = m_list->spriteTop(icon);
        const int right = m_list->spriteLeft(name) + m_list->spriteWidth(name);
        if (x >= left && x <= right && y >= top && y <= top + kIconSize)
            return i;
    }
    return 0;
}

void CategoryManagerDialog::hover(int x, int y)
{
    // The open panel covers the list, so no hover frames are drawn under it.
    if (m_panel->isOpen())
        return;
    // Each move redraws from scratch: first the selected frame, then a frame for the row under the
    // pointer if that is a different row.
    m_list->clearDrawing();
    drawFrame(m_rows.selectedRow());
    for (int i = 1; i <= m_iconSprites.size(); ++i) {
        if (i != m_rows.selectedRow() && rowAt(x, y) == i) {
            drawFrame(i);
            return;
        }
    }
}

void CategoryManagerDialog::select(int x, int y)
{
    m_panel->close();
    // A press between rows keeps the current selection.
    if (const int i = rowAt(x, y)) {
        m_rows.select(i);
        highlight();
    }
}

void CategoryManagerDialog::wheel(int notches)
{
    // A notch scrolls one row pitch, positive notches upward, and the value is held within the
    // bar's range; with the bar hidden the list does not scroll.
    if (m_bar->isVisible())
        m_bar->setValue(std::clamp(m_bar->value() - kWheelPixels * notches, m_bar->minimum(), m_bar->maximum()));
}

void CategoryManagerDialog::setExpanded(bool expanded)
{
    setFixedSize(kWidth, expanded ? kExpandedHeight : kCompactHeight);
    for (QWidget *w : std::initializer_list<QWidget *>{m_nameLabel, m_edit, m_confirm, m_cancel})
        w->setVisible(expanded);
    // The name row's box takes no typing and no Enter while the row is hidden.
    m_edit->setEnabled(expanded);
}

void CategoryManagerDialog::openNameRow(bool newRow, const QString &text)
{
    // m_newMode decides whether confirm() adds a row or renames the selected one.
    m_newMode = newRow;
    m_nameLabel->setText(newRow ? QStringLiteral("新建类别名称：") : QStringLiteral("重命名类别名称："));
    m_edit->setText(text);
    setExpanded(true);
    m_edit->setFocus();
    m_edit->selectAll();
}

void CategoryManagerDialog::newRow()
{
    // The refusal is shown before the name row opens, so no name is asked for a row that cannot be
    // added.
    if (const QString refusal = m_rows.checkNew(); !refusal.isEmpty()) {
        showNotice(refusal, {}, kNoticeCaption, this);
        return;
    }
    m_panel->close();
    openNameRow(true, QStringLiteral("新的类别"));
}

void CategoryManagerDialog::renameRow()
{
    m_panel->close();
    if (m_rows.selectedRow() >= 1)
        openNameRow(false, m_rows.row(m_rows.selectedRow()).name);
}

void CategoryManagerDialog::confirm()
{
    m_panel->close();
    const QString name = m_edit->text();
    // After a refusal the name row stays open with the typed text, ready to be corrected.
    if (const QString refusal = m_newMode ? m_rows.add(name) : m_rows.rename(name); !refusal.isEmpty()) {
        showNotice(refusal, {}, kNoticeCaption, this);
        return;
    }
    // The code takes the selected row as the one just added: addRowSprites reads its name from row
    // i.
    const int i = m_rows.selectedRow();
    if (m_newMode) {
        QPixmap folder = iconPicture(kBuiltinFolderIcon);
        addRowSprites(i, folder);
        setUpScrollBar();
        // If the new row ends below the list, the list scrolls as far down as it goes.
        if (kFirstRowTop + kRowPitch * i > m_list->height())
            m_bar->setValue(m_bar->maximum());
    } else {
        // A rename changes only the name sprite's text.
        m_list->setSpriteText(m_nameSprites.value(i - 1), name);
    }
    highlight();
    setExpanded(false);
}

void CategoryManagerDialog::cancel()
{
    m_panel->close();
    setExpanded(false);
}

void CategoryManagerDialog::deleteRow()
{
    m_panel->close();
    if (const QString refusal = m_rows.checkDelete(); !refusal.isEmpty()) {
        showNotice(refusal, {}, kNoticeCaption, this);
        return;
    }
    const int i = m_rows.selectedRow();
    const int record = m_rows.row(i).record;
    // A row with no record number has no sections or shortcuts in the files, so both counts are 0.
    const CategoryContents contents =
        record > 0 ? categoryContents(m_context.files, m_context.paths, record) : CategoryContents{};
    const QString name = m_rows.row(i).name;
    const QString question =
        QStringLiteral("真的要删除 ") + name +
        QStringLiteral(" 这个类别吗?\n类别“%1”和其中的 %2 个栏目、%3 个快捷方式将被删除。")
            .arg(name)
            .arg(contents.sections)
            .arg(contents.shortcuts);
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::Information, true}, kNoticeCaption, this) != NoticeYes)
        return;
    // The offset is read before the sprites go, because offset() measures from the first icon.
    const int before = offset();
    // The sprites are taken out before the model drops the row, while i still names that row in
    // both places.
    m_list->destroySprite(m_iconSprites.takeAt(i - 1));
    m_list->destroySprite(m_nameSprites.takeAt(i - 1));
    m_rows.removeSelected();
    // The content is one row shorter, so the list pulls back one row pitch, never below 0;
    // setUpScrollBar then fits the range and the value to it.
    layoutRows(before > 0 ? std::max(before - kRowPitch, 0) : 0);
    setUpScrollBar();
    highlight();
}

void CategoryManagerDialog::move(bool up)
{
    m_panel->close();
    const int from = m_rows.selectedRow();
    // At the top or the bottom the model refuses the move, and nothing changes.
    if (!(up ? m_rows.moveUp() : m_rows.moveDown()))
        return;
    const int to = m_rows.selectedRow();
    // The sprite pairs swap to follow the row; showSelectedRow then moves them to their new
    // places.
    m_iconSprites.swapItemsAt(from - 1, to - 1);
    m_nameSprites.swapItemsAt(from - 1, to - 1);
    showSelectedRow();
}

// The list stays where it was scrolled, moved only as far as the selected row needs to be in view.
void CategoryManagerDialog::showSelectedRow()
{
    const int top = kFirstRowTop + kRowPitch * (m_rows.selectedRow() - 1);
    const int content = kFirstRowTop + kRowPitch * m_rows.count();
    // The lower bound scrolls just far enough to show the row's bottom, and the upper bound puts
    // the row's top where the first row stands unscrolled. An offset between them is kept, and the
    // result is held within the scroll range.
    const int keep = std::clamp(offset(), top + kRowPitch - m_list->height(), top - kFirstRowTop);
    layoutRows(std::clamp(keep, 0, std::max(0, content - m_list->height())));
    setUpScrollBar();
    highlight();
}

bool CategoryManagerDialog::listKey(const QKeyEvent &key)
{
    // The keypad flag is dropped so the arrows on the number pad act like the others.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool up = key.key() == Qt::Key_Up;
    if (!up && key.key() != Qt::Key_Down && key.key() != Qt::Key_Home && key.key() != Qt::Key_End)
        return false;
    // Ctrl with Up or Down moves the selected row instead of the selection.
    if (mods == Qt::ControlModifier && (up || key.key() == Qt::Key_Down)) {
        move(up);
        return true;
    }
    // Any other modifier, or an empty list, leaves the key to Qt.
    if (mods != Qt::NoModifier || m_rows.count() == 0)
        return false;
    m_panel->close();
    const int i = m_rows.selectedRow();
    // Home and End go to the ends; Up and Down step by one and stop at the ends, so Up on row 1
    // stays on row 1.
    const int to = key.key() == Qt::Key_Home  ? 1
                   : key.key() == Qt::Key_End ? m_rows.count()
                                              : std::clamp(i + (up ? -1 : 1), 1, m_rows.count());
    if (to != i) {
        m_rows.select(to);
        showSelectedRow();
    }
    // The key is taken even when the selection cannot move, so it is not passed on.
    return true;
}

void CategoryManagerDialog::chooseIcon(const QString &iconAddress)
{
    // With no row selected, the chosen icon is dropped.
    const int i = m_rows.selectedRow();
    if (i < 1)
        return;
    m_list->setSpritePicture(m_iconSprites[i - 1], iconPicture(m_context.paths.categoryIcon(iconAddress)));
    m_rows.chooseIcon(iconAddress);
    highlight();
}

void CategoryManagerDialog::importIcons()
{
    m_panel->close();
    const QStringList files = m_context.pickers.openFiles(this, QStringLiteral("导入图标"),
                                                          QStringLiteral("图标(ico)|*.ico"),
                                                          platform::PickerKind::Pictures);
    // An empty list means the picker was cancelled.
    if (files.isEmpty())
        return;
    const auto result = iconlibrary::import(files, m_context.paths.iconDir() + QStringLiteral("/lbtb"));
    // The warning icon shows when any file was refused.
    showNotice(iconlibrary::importMessage(result),
               {NoticeButtons::Ok, result.refused.isEmpty() ? NoticeIcon::Information : NoticeIcon::Warning},
               kNoticeCaption, this);
}

void CategoryManagerDialog::manageIcons()
{
    m_panel->close();
    const QString lbtb = m_context.paths.iconDir() + QStringLiteral("/lbtb");
    // The folder is made first so that the shell has one to open.
    QDir().mkpath(lbtb);
    m_context.shell.shellOpen(lbtb);
}

void CategoryManagerDialog::togglePanel()
{
    if (m_panel->isOpen()) {
        m_panel->close();
    } else {
        // The hover border is cleared, since Enter draws it only while the panel is closed.
        m_preview->setStyleSheet(QString());
        m_panel->open();
    }
}

void CategoryManagerDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the dialog's bare area closes the panel before the press is handled as usual.
    m_panel->close();
    QDialog::mousePressEvent(event);
}

bool CategoryManagerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress && listKey(*static_cast<QKeyEvent *>(event)))
            return true;
        // A focus change redraws the rows at the same offset, so that drawFrame adds or removes
        // the focus frame.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            layoutRows(offset());
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_preview) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            togglePanel();
            // The press is used up here so nothing else handles it.
            return true;
        }
        if (event->type() == QEvent::Enter && !m_panel->isOpen())
            m_preview->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #8080ff; border-radius: 2px; }"));
        else if (event->type() == QEvent::Leave)
            m_preview->setStyleSheet(QString());
    } else if (event->type() == QEvent::MouseButtonPress) {
        m_panel->close(); // a press on a label or the panel's own frame
    }
    return QDialog::eventFilter(watched, event);
}

void CategoryManagerDialog::run(const CommandContext &context)
{
    CategoryRows rows(context.files, context.paths);
    // The model starts with the launcher's current category selected.
    rows.load(context.launcher.state().selection.currentCategory);
    {
        // The dialog lives in its own scope and is destroyed before any file changes.
        CategoryManagerDialog dialog(context, rows);
        dialog.exec();
    }
    const QString categoryFile = context.paths.categoryFile();
    // If the category file cannot be made current, the old count is 0 and every row is planned as
    // new.
    const int oldCount = context.files.makeCurrent(categoryFile) ? context.files.recordCount() : 0;
    const CategoryChangePlan plan = planCategoryChanges(rows.rows(), oldCount);
    // With no renumbering and nothing edited, the files stay as they are and nothing reloads.
    if (!plan.renumbers && !rows.edited())
        return;
    // The main window takes no input while the files change and the launcher reloads.
    context.window.setEnabled(false);
    if (Status done = applyCategoryChanges(context.files, context.paths, rows.rows()); !done)
        showNotice(done.message(), {NoticeButtons::Ok, NoticeIcon::Warning});
    // The launcher reloads even after a failure, from settings read afresh; after a success they
    // name category 1 whenever the settings file could be read.
    context.launcher.loadAll(readSettings(context.files, context.paths));
    context.window.setEnabled(true);
}
