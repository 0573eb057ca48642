#pragma once

#include "shortcuts/shortcut_search.h"
#include "view/command_context.h"

#include <QDialog>
#include <QTimer>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class SpriteCanvas;

// "搜索": finds shortcuts by a keyword in the current section, the current category or all
// categories and lists them as rows of icon, title and address. A click on a row (press and
// release on the same row) starts that shortcut and closes the dialog; resting on a row for a
// second shows where the shortcut lives. Up and Down move the mark between rows, Enter on a
// marked row starts it, Escape closes. The characters of a title that the keyword found, as
// written or by pinyin, are drawn in the grid's hover colour, underlined. "按使用频率排序"
// lists the shortcuts started most lately first (kept for the next time).
//
// Rows are numbered from 1; row i lies at y = 5 - scroll position + 37 × (i - 1). Only the
// rows in view have sprites, so a search that finds every shortcut stays quick.
class SearchDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchDialog)

public:
    explicit SearchDialog(const CommandContext &context);
    ~SearchDialog() override;

    void searchShortcuts();
    void layOutSearchDialog();
    void scrollResults();

    const QList<SearchHit> &results() const { return m_hits; }
    int hoveredResult() const { return m_hovered; }
    // Top of row i's icon on the canvas.
    int rowTop(int row) const;
    // The sprites of row i, 0 while the row is out of view.
    struct RowSprites
    {
        int icon = 0;
        QList<int> title; // the title's runs, left to right: found ones marked
        int address = 0;
    };
    RowSprites rowSprites(int row) const { return m_rows.value(row - 1); }
    int notFoundSprite() const { return m_notFound; }
    QString tooltipText() const { return m_tooltip; }

    SpriteCanvas *canvas() const { return m_canvas; }
    QLineEdit *keywordBox() const { return m_keyword; }
    QCheckBox *fuzzyBox() const { return m_fuzzy; }
    QCheckBox *useOrderBox() const { return m_byUse; }
    QRadioButton *scopeButton(SearchScope scope) const { return m_scopes[int(scope)]; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    QPushButton *searchButton() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SearchRequest request() const;
    void runSearch(const SearchRequest &request);
    void clearResults();
    void destroyRow(int row);
    void buildRow(int row);
    int rowAt(int y) const;
    void drawRowFrame(int row, int margin);
    void hover(int x, int y);
    void setHovered(int row);
    void press(int x, int y);
    void release(int x, int y);
    void tooltipTick();
    void stepHover(int delta);
    void scrollTo(int position);
    void start(int row);

    CommandContext m_context;
    QLineEdit *m_keyword = nullptr;
    QCheckBox *m_fuzzy = nullptr;
    QCheckBox *m_byUse = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_cancel = nullptr;
    QFrame *m_frame = nullptr;
    SpriteCanvas *m_canvas = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    QLabel *m_keywordLabel = nullptr;
    int m_minWidth = 0;
    QLabel *m_scopeLabel = nullptr;
    QRadioButton *m_scopes[3] = {};
    QTimer m_tooltipTimer;

    QList<SearchHit> m_hits;
    // The search the rows show, and its pinyin matcher, for marking what it found.
    std::optional<SearchRequest> m_request;
    std::optional<PinyinMatcher> m_pinyin;
    QList<RowSprites> m_rows; // one per hit
    int m_builtFirst = 1;     // rows with sprites: m_builtFirst to m_builtLast
    int m_builtLast = 0;
    int m_position = 0; // the rows' scroll position
    int m_notFound = 0;
    int m_hovered = 0;
    bool m_pressed = false;
    QString m_tooltip;
};
