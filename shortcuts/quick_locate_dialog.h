#pragma once

#include "shortcuts/pinyin_match.h"
#include "shortcuts/quick_locate.h"
#include "view/command_context.h"

#include <QDialog>
#include <QHash>
#include <QTimer>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "快速定位": every change of the text finds the current section's shortcuts whose titles
// contain it and frames the first one in the grid, scrolling the grid when its row is out of
// view; "上一个" and "下一个" (or Up and Down) step through the hits. Enter asks for the framed
// shortcut to be started as a click on it would, and closes. The frame goes when the dialog
// closes; the grid stays scrolled where it was. With "按使用频率排序" (the search dialog's box)
// the hits come most used first. The title of the framed shortcut, with what the text found in
// it marked, is the tooltip of the box and the status line, shown below the dialog when typing
// pauses.
class QuickLocateDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickLocateDialog)

public:
    // typed is put into the text box at once (a key typed on the grid).
    explicit QuickLocateDialog(const CommandContext &context, const QString &typed = {});
    ~QuickLocateDialog() override;

    void quickLocate();
    void previous();
    void next();

    const QuickLocate &hits() const { return m_locate; }
    QLineEdit *textBox() const { return m_text; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QLabel *statusLine() const { return m_status; }
    // The framed title, what the text found in it marked; empty with nothing framed.
    QString foundTitle() const { return m_foundTitle; }

    void done(int result) override;
    void setVisible(bool visible) override;

signals:
    // Enter on a hit: shortcut k (record number of the current section) is to start. Sent
    // after the dialog has closed.
    void launchRequested(int shortcut);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markLocated(int record);
    void showFoundTitle(int record);
    void showStep(QuickLocate::Step step);

    CommandContext m_context;
    QLineEdit *m_text = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_status = nullptr;
    QuickLocate m_locate;
    int m_chosen = 0;
    // The matcher of the options asked for last, made again when they change.
    std::optional<PinyinMatcher> m_pinyin;
    PinyinOptions m_pinyinOptions;
    // Counts by address, with "按使用频率排序" on.
    std::optional<QHash<QString, double>> m_useCounts;
    QString m_foundTitle;
    QTimer m_tipTimer;
};
