/*
 * Collects web links as title and address pairs and adds them as shortcuts of the current section.
 * The free functions check a typed pair, word its problem and place its balloon. The dialog uses
 * them in addRow, which moves a valid pair from the two boxes into the list, and in confirm, which
 * gathers the boxes' pair and then each list row for addLinks. addLinks turns each pair into a
 * link shortcut, appends them all in one call, then lays the window out and flushes.
 */
#include "shortcuts/add_links_dialog.h"

#include "shortcuts/add_shortcuts.h"
#include "shortcuts/dialog_look.h"
#include "store/data_paths.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/text_limit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

LinkEntryProblem checkLinkEntry(const QString &title, const QString &address)
{
    if (title.isEmpty())
        return LinkEntryProblem::NoTitle;
    if (address.isEmpty())
        return LinkEntryProblem::NoAddress;
    // The only test of an address is a dot: "example.com" passes, while "localhost" gives
    // BadAddress.
    if (!address.contains(u'.'))
        return LinkEntryProblem::BadAddress;
    return LinkEntryProblem::None;
}

QString linkEntryMessage(LinkEntryProblem problem)
{
    switch (problem) {
    case LinkEntryProblem::NoTitle:
        return QStringLiteral("标题不能为空");
    case LinkEntryProblem::NoAddress:
        return QStringLiteral("地址不能为空");
    case LinkEntryProblem::BadAddress:
        return QStringLiteral("地址格式错误");
    case LinkEntryProblem::None:
        break;
    }
    return {};
}

QPoint balloonPoint(QPoint origin, const QRect &box)
{
    // With origin (100, 200) and box (46, 40, 314, 20), the point is (100 + 46 + 157, 200 + 40 +
    // 20 + 10) = (303, 270).
    return {origin.x() + box.left() + box.width() / 2, origin.y() + box.top() + box.height() + 10};
}

void addLinks(const CommandContext &context, const QList<LinkPair> &pairs)
{
    // With no pairs, nothing is appended, laid out or flushed.
    if (pairs.isEmpty())
        return;
    QList<NewShortcut> shortcuts;
    shortcuts.reserve(pairs.size());
    for (const LinkPair &pair : pairs)
        shortcuts.append(linkShortcut(pair.title, pair.address));
    // finishAdding runs only when appendShortcuts succeeded, that is, when the section has a
    // shortcut file.
    if (appendShortcuts(context, shortcuts))
        finishAdding(context);
}

AddLinksDialog::AddLinksDialog(const CommandContext &context) : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("添加超链接"));
    prepareDialog(*this, {375, 294}, m_context.alwaysOnTop());

    placeLabel(*this, QStringLiteral("标题:"), {8, 13, 32, 16});
    m_title = new QLineEdit(this);
    m_title->setGeometry(46, 11, 256, 20);
    m_add = placeButton(*this, QStringLiteral("添加"), {312, 9, 48, 24});
    placeLabel(*this, QStringLiteral("地址:"), {8, 42, 32, 16});
    m_address = new QLineEdit(this);
    m_address->setGeometry(46, 40, 314, 20);
    // Both boxes are held to the GBK byte width of their shortcut fields; the schema list is
    // 0-based while field numbers start at 1.
    limitToGbkBytes(m_title, schema::shortcutFields()[ShortcutTitle - 1].maxLength);
    limitToGbkBytes(m_address, schema::shortcutFields()[ShortcutAddress - 1].maxLength);

    m_list = new QTreeWidget(this);
    m_list->setGeometry(8, 72, 352, 152);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("地址")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnWidth(0, 110);
    m_list->header()->setStretchLastSection(true);

    // The label stays hidden until confirm, where it covers the list while the links are written.
    m_writing = placeLabel(*this, QStringLiteral("正在写入 请稍后..."), {111, 116, 152, 32});
    m_writing->setAlignment(Qt::AlignCenter);
    m_writing->setAutoFillBackground(true);
    m_writing->hide();

    m_delete = placeButton(*this, QStringLiteral("删除"), {8, 232, 64, 24});
    m_deleteAll = placeButton(*this, QStringLiteral("全部删除"), {74, 232, 80, 24});
    m_confirm = placeButton(*this, QStringLiteral("确定"), {224, 232, 64, 24});
    m_cancel = placeButton(*this, QStringLiteral("取消"), {296, 232, 64, 24});

    // From the keyboard: 标题, Enter or Tab to 地址, Enter adds the pair and goes back to 标题.
    setTabOrder(m_title, m_address);
    setTabOrder(m_address, m_add);
    setTabOrder(m_add, m_list);
    setTabOrder(m_list, m_delete);
    setTabOrder(m_delete, m_deleteAll);
    setTabOrder(m_deleteAll, m_confirm);
    setTabOrder(m_confirm, m_cancel);
    connect(m_title, &QLineEdit::returnPressed, m_address, qOverload<>(&QWidget::setFocus));
    connect(m_address, &QLineEdit::returnPressed, this, &AddLinksDialog::addRow);

    connect(m_add, &QPushButton::clicked, this, &AddLinksDialog::addRow);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &AddLinksDialog::rowDoubleClicked);
    // Only a selected row goes: the current row of an unselected list is only a focus frame.
    connect(m_delete, &QPushButton::clicked, this, [this] { qDeleteAll(m_list->selectedItems()); });
    connect(m_deleteAll, &QPushButton::clicked, m_list, &QTreeWidget::clear);
    connect(m_confirm, &QPushButton::clicked, this, &AddLinksDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    settleDialogFrame(*this);
}

AddLinksDialog::~AddLinksDialog() = default;

void AddLinksDialog::showBalloon(const QString &text, const QRect &box, int below)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // A negative below puts the balloon under the box through balloonPoint. Otherwise it stands
    // that many pixels down from the box's top, as confirm uses to point into the list.
    m_balloon = {text, below < 0 ? balloonPoint(origin, box)
                                 : QPoint(origin.x() + box.left() + box.width() / 2, origin.y() + box.top() + below)};
    // The balloon is stored before it is shown, so lastBalloon still reports it after the tooltip
    // closes.
    QToolTip::showText(m_balloon.at, text, this);
}

bool AddLinksDialog::checkEntry()
{
    const LinkEntryProblem problem = checkLinkEntry(m_title->text(), m_address->text());
    if (problem == LinkEntryProblem::None)
        return true;
    // Only a missing title points at the title box; a missing or dotless address points at the
    // address box.
    const QLineEdit *box = problem == LinkEntryProblem::NoTitle ? m_title : m_address;
    showBalloon(linkEntryMessage(problem), box->geometry(), -1);
    return false;
}

void AddLinksDialog::addRow()
{
    if (!checkEntry())
        return;
    // The item is parented to the list, which owns it; rows keep the order in which they were
    // added.
    new QTreeWidgetItem(m_list, {m_title->text(), m_address->text()});
    m_title->clear();
    m_address->clear();
    m_title->setFocus();
}

void AddLinksDialog::rowDoubleClicked(QTreeWidgetItem *item)
{
    // The row is copied back into the boxes for editing and also stays in the list.
    m_title->setText(item->text(0));
    m_address->setText(item->text(1));
}

void AddLinksDialog::confirm()
{
    const QString title = m_title->text(), address = m_address->text();
    // Only a dialog with nothing at all to add is refused; its balloon stands 30 pixels below the
    // list's top.
    if (title.isEmpty() && address.isEmpty() && m_list->topLevelItemCount() == 0) {
        showBalloon(QStringLiteral("没有任何地址"), m_list->geometry(), 30);
        return;
    }
    QList<LinkPair> pairs;
    // A half-typed pair is dropped without a word; a whole one is written before the list.
    if (!title.isEmpty() && !address.isEmpty()) {
        // A whole pair that fails its check keeps the dialog open with nothing written.
        if (!checkEntry())
            return;
        pairs.append({title, address});
    }
    m_writing->show();
    m_writing->raise();
    // The dialog is disabled and the label repainted now so the label shows while addLinks runs,
    // since no events are handled until addLinks returns.
    setEnabled(false);
    m_writing->repaint(); // seen while the links are written
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        pairs.append({row->text(0), row->text(1)});
    }
    addLinks(m_context, pairs);
    accept();
}

void showAddLinksDialog(const CommandContext &context)
{
    AddLinksDialog dialog(context);
    dialog.exec();
    // Once the dialog closes, menuOpen is set back to 0.
    context.launcher.state().view.menuOpen = 0;
}
