#pragma once

#include "view/command_context.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A typed title and web address.
struct LinkPair
{
    QString title;
    QString address;
};

// What is wrong with a typed pair, the first failing rule winning.
enum class LinkEntryProblem { None, NoTitle, NoAddress, BadAddress };
LinkEntryProblem checkLinkEntry(const QString &title, const QString &address);
// The balloon text of a problem; empty for None.
QString linkEntryMessage(LinkEntryProblem problem);
// Where a balloon about a box stands: centred below it, 10 pixels down. origin is the screen
// point of the dialog's top-left corner; box is in the dialog's pixels.
QPoint balloonPoint(QPoint origin, const QRect &box);

// Appends the pairs as web-address shortcuts of the current section and, when there was at
// least one, shows the grid from its first row, lays the window out and flushes.
void addLinks(const CommandContext &context, const QList<LinkPair> &pairs);

// "添加超链接": collects title and address pairs in a list and adds them in one go.
class AddLinksDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddLinksDialog)

public:
    explicit AddLinksDialog(const CommandContext &context);
    ~AddLinksDialog() override;

    // The last balloon shown: its text and screen point.
    struct Balloon
    {
        QString text;
        QPoint at;
    };
    const Balloon &lastBalloon() const { return m_balloon; }

    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *addressBox() const { return m_address; }
    QTreeWidget *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *deleteAllButton() const { return m_deleteAll; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *writingLabel() const { return m_writing; }

private:
    bool checkEntry();
    void showBalloon(const QString &text, const QRect &box, int below);
    void addRow();
    void rowDoubleClicked(QTreeWidgetItem *item);
    void confirm();

    CommandContext m_context;
    Balloon m_balloon;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_address = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_writing = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_deleteAll = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

// "添加超链接(&3)": shows the dialog, modal over the main window.
void showAddLinksDialog(const CommandContext &context);
