/*
 * Runs a modal shortcut search and lists the hits on a SpriteCanvas inside a frame with a scroll
 * bar. runSearch gets the hits, orders them by use if asked, and lays the dialog out. Only the
 * rows in view have sprites: scrollResults builds and moves them from m_position, and destroys
 * them once they leave the view. Hovering a row or stepping with Up and Down draws a frame around
 * it and, after a second, shows its location as a tooltip. A click or Enter starts the row's
 * shortcut and accepts the dialog. The keyword and the use-order box are saved in deferred calls
 * owned by the launcher.
 */
#include "shortcuts/search_dialog.h"

#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "platform/shell.h"
#include "shortcuts/launch.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/look.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"
#include "view/tooltip.h"

#include <algorithm>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolTip>

namespace {
// The height of one row, also the scroll bar's single step and the size of one wheel step.
constexpr int kRowPitch = 37;
constexpr int kFirstRowTop = 5;
constexpr int kIconLeft = 5;
// The icon's left edge plus its 32 pixels plus a 5-pixel gap.
constexpr int kTextLeft = 42;
constexpr int kIconSize = 32;
// The lower bound only; the constructor raises it to fit the scope row.
constexpr int kMinWidth = 345;
// Room between the scope label and radio buttons.
constexpr int kScopeGap = 8;
constexpr int kMinHeight = 200;
// Client size of a new dialog.
constexpr int kStartWidth = 390;
constexpr int kStartHeight = 335;
const QColor kFramePen = colourFromBgr(0xFF8800);

// Rounds toward minus infinity for positive b: floorDiv(-1, 37) is -1, where -1 / 37 would give 0.
// Row sums below go negative near the top of the list.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

SearchDialog::SearchDialog(const CommandContext &context)
    : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("搜索"));
    // On top only when the callback is set and returns true.
    setWindowFlag(Qt::WindowStaysOnTopHint, m_context.alwaysOnTop && m_context.alwaysOnTop());
    setModal(true);

    // The controls' widths come from their texts; layOutSearchDialog places them in rows.
    m_keywordLabel = new QLabel(QStringLiteral("关键字："), this);
    m_keywordLabel->setGeometry(12, 8, m_keywordLabel->sizeHint().width(), 24);
    m_keyword = new QLineEdit(this);
    m_keyword->setGeometry(m_keywordLabel->geometry().right() + 5, 10, 216, 20);
    // Tracking makes the filter see moves without a button held, so the row frame clears when the
    // pointer reaches the box.
    m_keyword->setMouseTracking(true);
    m_keyword->installEventFilter(this);
    m_fuzzy = new QCheckBox(QStringLiteral("模糊"), this);
    m_fuzzy->setGeometry(281, 12, m_fuzzy->sizeHint().width(), 16);
    m_fuzzy->setChecked(true);
    m_search = new QPushButton(QStringLiteral("搜索"), this);
    m_search->setGeometry(325, 8, 56, 24);
    // The frame holds the rows and their scroll bar.
    m_frame = new QFrame(this);
    m_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_frame->setGeometry(12, 38, 368, 266);
    m_canvas = new SpriteCanvas(m_frame);
    m_canvas->setGeometry(1, 1, 350, 264);
    m_canvas->setBackgroundColour(look::colours().ground);
    m_canvas->setPenStyle(SpriteCanvas::PenStyle::Solid);
    m_canvas->setPenColour(kFramePen);
    m_canvas->setBrushStyle(SpriteCanvas::BrushStyle::Solid);
    m_canvas->setBrushColour(look::colours().markFill);
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_canvas->installEventFilter(this);
    m_scrollBar = new QScrollBar(Qt::Vertical, m_frame);
    m_scrollBar->setGeometry(349, 1, 18, 264);
    m_scrollBar->setSingleStep(kRowPitch);
    m_scopeLabel = new QLabel(QStringLiteral("范围："), this);
    m_scopeLabel->setGeometry(12, 312, m_scopeLabel->sizeHint().width(), 16);
    m_scopes[int(SearchScope::Section)] = new QRadioButton(QStringLiteral("当前栏目"), this);
    m_scopes[int(SearchScope::Category)] = new QRadioButton(QStringLiteral("当前类别"), this);
    m_scopes[int(SearchScope::All)] = new QRadioButton(QStringLiteral("全部"), this);
    // One after another, a gap apart.
    int x = m_scopeLabel->geometry().right() + 1 + kScopeGap;
    for (QRadioButton *b : m_scopes) {
        b->setGeometry(x, 312, b->sizeHint().width(), std::max(16, b->sizeHint().height()));
        x += b->width() + kScopeGap;
    }
    m_scopes[int(SearchScope::Section)]->setChecked(true);
    m_byUse = new QCheckBox(QStringLiteral("按使用频率排序"), this);
    m_byUse->setGeometry(x, 312, m_byUse->sizeHint().width(),
                         std::max(16, m_byUse->sizeHint().height()));
    // Checked only when the stored value equals schema::kTrue.
    m_byUse->setChecked(readNamedSetting(m_context.files, m_context.paths,
                                         QString::fromUtf16(kUseOrderSetting)) == schema::kTrue);
    x += m_byUse->width() + kScopeGap;
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setGeometry(309, 307, 72, 24);
    // Narrow enough for the scope row and the cancel button side by side.
    m_minWidth = std::max(kMinWidth, x + m_cancel->width() + m_frame->x());
    // Enter belongs to the keyword box and the rows, not to a default button.
    m_search->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    setMinimumSize(m_minWidth, kMinHeight);
    resize(std::max(kStartWidth, m_minWidth), kStartHeight);

    connect(m_search, &QPushButton::clicked, this, &SearchDialog::searchShortcuts);
    connect(m_keyword, &QLineEdit::returnPressed, this, &SearchDialog::searchShortcuts);
    connect(m_cancel, &QPushButton::clicked, this, &SearchDialog::reject);
    // The save runs later on the launcher, so closing the dialog does not lose it. The rerun uses
    // the last request, not the current text, so a keyword typed but not searched leaves the rows
    // unchanged.
    connect(m_byUse, &QCheckBox::toggled, this, [this](bool on) {
        // Kept for the next search and quick locate; saved once the rows are on screen.
        QTimer::singleShot(
            0, &m_context.launcher, [files = &m_context.files, paths = &m_context.paths, on] {
                if (writeNamedSetting(*files, *paths, QString::fromUtf16(kUseOrderSetting),
                                      on ? schema::kTrue : schema::kFalse))
                    (void)files->flush();
            });
        if (m_request)
            runSearch(*m_request); // the rows shown, in the order asked for
    });
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // The scroll bar's value is the single source of m_position during scrolling.
        m_position = value;
        scrollResults();
    });
    connect(m_canvas, &SpriteCanvas::pointerMoved, this, &SearchDialog::hover);
    connect(m_canvas, &SpriteCanvas::leftButtonDown, this, &SearchDialog::press);
    connect(m_canvas, &SpriteCanvas::leftButtonUp, this, &SearchDialog::release);
    connect(m_canvas, &SpriteCanvas::wheel, this,
            [this](int steps) { scrollTo(m_position - steps * kRowPitch); });
    // tooltipTick stops the timer, so the tooltip comes once, a second after the hover starts.
    m_tooltipTimer.setInterval(1000);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &SearchDialog::tooltipTick);

    m_context.launcher.state().view.resultTooltipTicks = 0;
    m_keyword->setText(readSettings(m_context.files, m_context.paths).lastSearch);
    clearResults();
    layOutSearchDialog();
    // With a remembered keyword the text is selected, so typing replaces it.
    if (!m_keyword->text().isEmpty()) {
        m_keyword->setFocus();
        m_keyword->selectAll();
    }
}

SearchDialog::~SearchDialog()
{
    QToolTip::hideText();
}

SearchRequest SearchDialog::request() const
{
    const LauncherState &state = m_context.launcher.state();
    SearchRequest r;
    r.keyword = m_keyword->text();
    r.fuzzy = m_fuzzy->isChecked();
    // Pinyin matching is off when the context gives no callback.
    if (m_context.pinyinMatching)
        r.pinyin = m_context.pinyinMatching();
    else
        r.pinyin.on = false;
    // All wins over Category, and Section is the fallback when neither is checked.
    r.scope = m_scopes[int(SearchScope::All)]->isChecked()        ? SearchScope::All
              : m_scopes[int(SearchScope::Category)]->isChecked() ? SearchScope::Category
                                                                  : SearchScope::Section;
    r.category = state.selection.currentCategory;
    r.section = state.selection.currentSection;
    r.sectionCount = int(state.sectionTitleSprites.size());
    r.categoryCount = int(state.categoryIconSprites.size());
    return r;
}

void SearchDialog::searchShortcuts()
{
    runSearch(request());
}

void SearchDialog::runSearch(const SearchRequest &request)
{
    // The order matters: clearResults uses the old built range and rows, so it runs before m_hits
    // is replaced.
    m_canvas->destroySprite(m_notFound);
    m_notFound = 0;
    clearResults();
    setHovered(0);
    m_pressed = false;
    m_hits = ::searchShortcuts(m_context.files, m_context.paths, request);
    // Counts are taken at the current time; one hit needs no ordering.
    if (m_byUse->isChecked() && m_hits.size() > 1)
        orderHitsByUse(
            m_hits, m_context.launcher.launchCounts().counts(QDateTime::currentMSecsSinceEpoch()));
    m_request = request;
    // Remade for each request; buildRow uses it to mark pinyin matches.
    m_pinyin.reset();
    if (request.pinyin.on)
        m_pinyin.emplace(request.pinyin);
    // Every entry starts with an icon of 0, which scrollResults reads as not yet built.
    m_rows.resize(m_hits.size());
    m_position = 0;
    layOutSearchDialog();

    // The keyword is saved once the rows are on screen: saving waits for the disk. The save
    // belongs to the program, not to the dialog, so closing the dialog at once loses nothing.
    QTimer::singleShot(
        0, &m_context.launcher,
        [files = &m_context.files, paths = &m_context.paths, keyword = request.keyword] {
            if (writeSetting(*files, *paths, int(Setting::LastSearch), keyword))
                (void)files->flush();
        });

    if (m_hits.isEmpty()) {
        SpriteTemplate tmpl;
        tmpl.setFont(ShortcutGrid::titleFont());
        tmpl.setTextColour(look::colours().text);
        tmpl.setText(QStringLiteral("没有找到你要搜索的关键字!!"));
        // Drawn at the first row's place; the next runSearch destroys it.
        m_notFound = m_canvas->createSprite(tmpl, 5, 5);
    }
}

void SearchDialog::clearResults()
{
    for (int row = m_builtFirst; row <= m_builtLast; ++row)
        destroyRow(row);
    // An empty range (1 to 0), so the loops over built rows do nothing until scrollResults sets
    // one.
    m_builtFirst = 1;
    m_builtLast = 0;
    m_hits.clear();
    m_rows.clear();
}

void SearchDialog::destroyRow(int row)
{
    RowSprites &r = m_rows[row - 1];
    m_canvas->destroySprite(r.icon);
    m_canvas->destroySprites(r.title);
    m_canvas->destroySprite(r.address);
    // Resetting the icon to 0 marks the row as unbuilt.
    r = {};
}

void SearchDialog::buildRow(int row)
{
    const SearchHit &hit = m_hits[row - 1];
    const int y = rowTop(row);
    // "&name" is an icon of the category library, "#name" a shipped one.
    const QString iconFile = hit.iconAddress.startsWith(u'&')
                                 ? m_context.paths.categoryIcon(hit.iconAddress)
                                 : m_context.paths.shortcutIcon(hit.iconAddress);
    SpriteTemplate tmpl;
    tmpl.setPicture(m_context.icons.iconFor(iconFile, kIconSize));
    RowSprites &r = m_rows[row - 1];
    r.icon = m_canvas->createSprite(tmpl, kIconLeft, y);
    // Cut with "…" where the row ends; the address keeps its start and its end.
    const QFont font = ShortcutGrid::titleFont();
    const QFontMetrics metrics(font);
    // Text from kTextLeft to 4 pixels short of the canvas's edge.
    const int room = m_canvas->width() - kTextLeft - 4;
    // The title in runs: what the keyword found in the hover colour, underlined (which takes no
    // room, so the runs stand where the whole title would).
    QList<TextRun> runs =
        textRuns(hit.title, matchedRanges(hit.title, m_request->keyword, m_request->fuzzy,
                                          m_pinyin ? &*m_pinyin : nullptr));
    // If the elided text is a prefix of the title plus "…", the marked runs are handed to cutRuns
    // with the count of kept characters; for "ABCDEFG" shown as "ABC…" that count is 3. Otherwise
    // the shown text becomes one unmarked run.
    if (const QString shown = metrics.elidedText(hit.title, Qt::ElideRight, room);
        shown != hit.title)
        runs = shown.endsWith(u'…') && hit.title.startsWith(shown.chopped(1))
                   ? cutRuns(runs, shown.size() - 1)
                   : QList<TextRun>{{shown, false}};
    QFont marked = font;
    marked.setUnderline(true);
    // The hover colour, made readable on the list's ground and on a marked row's.
    const QColor markColour = look::readable(
        look::readable(colourFromBgr(m_context.launcher.state().view.hoverTitleColour),
                       look::colours().ground),
        look::colours().markFill);
    QString before;
    for (const TextRun &run : std::as_const(runs)) {
        tmpl.setFont(run.marked ? marked : font);
        tmpl.setTextColour(run.marked ? markColour : look::colours().text);
        tmpl.setText(run.text);
        r.title.append(
            m_canvas->createSprite(tmpl, kTextLeft + metrics.horizontalAdvance(before), y + 5));
        before += run.text;
    }
    tmpl.setFont(font);
    tmpl.setTextColour(look::colours().quietText);
    // Elided in the middle, unlike the title.
    tmpl.setText(metrics.elidedText(platform::shownAddress(hit.address), Qt::ElideMiddle, room));
    r.address = m_canvas->createSprite(tmpl, kTextLeft, y + 20);
}

int SearchDialog::rowTop(int row) const
{
    // With m_position 0, row 1 starts at 5; with m_position 37, row 3 starts at 5 - 37 + 74 = 42.
    return kFirstRowTop - m_position + kRowPitch * (row - 1);
}

void SearchDialog::layOutSearchDialog()
{
    const int w = width(), h = height();
    // Too small: grow first; the resize event calls this again at the new size.
    if (w < m_minWidth || h < kMinHeight) {
        resize(std::max(w, m_minWidth), std::max(h, kMinHeight));
        return; // the resize lays the dialog out again
    }
    // The margins of the shared dialog frame: as far from the right and bottom edges as the
    // result frame is from the left one.
    const int margin = m_frame->x();
    m_search->move(w - margin - m_search->width(), m_search->y());
    m_fuzzy->move(m_search->x() - kButtonGap - m_fuzzy->width(), m_fuzzy->y());
    m_keyword->resize(m_fuzzy->x() - kButtonGap - m_keyword->x(), m_keyword->height());
    m_cancel->move(w - margin - m_cancel->width(), h - margin - m_cancel->height());
    m_frame->resize(w - 2 * margin, m_cancel->y() - 6 - m_frame->y());
    m_scopeLabel->move(m_scopeLabel->x(),
                       m_cancel->y() + (m_cancel->height() - m_scopeLabel->height()) / 2);
    for (QWidget *b : {static_cast<QWidget *>(m_scopes[0]), static_cast<QWidget *>(m_scopes[1]),
                       static_cast<QWidget *>(m_scopes[2]), static_cast<QWidget *>(m_byUse)})
        b->move(b->x(), m_cancel->y() + (m_cancel->height() - b->height()) / 2);
    m_scrollBar->setGeometry(m_frame->width() - 1 - m_scrollBar->width(), 1, m_scrollBar->width(),
                             m_frame->height() - 2);
    const int builtWidth = m_canvas->width();

    const int rows = int(m_hits.size());
    if (rows == 0) {
        m_scrollBar->hide();
        m_canvas->resize(m_frame->width() - 2, m_frame->height() - 2);
    } else {
        m_canvas->resize(m_frame->width() - 2 - m_scrollBar->width(), m_frame->height() - 2);
        // For example 10 rows on a 262-pixel canvas need 375 pixels, so the scroll bar runs from 0
        // to 113.
        const int overflow = kRowPitch * rows + 5 - m_canvas->height();
        // Stops setValue below from calling scrollResults midway; it is called once at the end.
        const QSignalBlocker quiet(m_scrollBar);
        if (overflow > 0) {
            m_scrollBar->setRange(0, overflow);
            m_scrollBar->setPageStep(m_canvas->height());
            m_scrollBar->show();
        } else {
            m_scrollBar->setRange(0, 0);
            m_scrollBar->hide();
            // Without a scroll bar the canvas takes its width too.
            m_canvas->resize(m_frame->width() - 2, m_canvas->height());
        }
        // Rows that reach the bottom stay where they are; otherwise the end of the list
        // comes down to fill the space.
        const int lastBottom = rowTop(rows) + kIconSize;
        // After a resize that leaves space below the last row, the position drops to the maximum;
        // if the list fits, the maximum is 0.
        m_position = lastBottom >= m_canvas->height() - 5
                         ? std::min(m_position, m_scrollBar->maximum())
                         : m_scrollBar->maximum();
        m_scrollBar->setValue(m_position);
        // Rows are cut to the canvas's width: a new width makes them again.
        if (m_canvas->width() != builtWidth) {
            // Built rows were elided for the old width; destroying them makes scrollResults build
            // them again.
            for (int row = m_builtFirst; row <= m_builtLast && row <= rows; ++row)
                if (m_rows[row - 1].icon != 0)
                    destroyRow(row);
        }
        scrollResults();
    }
    // Row positions may have changed, so any frame is dropped.
    m_canvas->clearDrawing();
}

void SearchDialog::scrollResults()
{
    m_canvas->clearDrawing();
    const int rows = int(m_hits.size());
    // Rows in view, and those whose sprites can go.
    const int first = std::max(1, floorDiv(m_position - kFirstRowTop - kIconSize, kRowPitch) + 2);
    const int last =
        std::min(rows, floorDiv(m_position + m_canvas->height() - kFirstRowTop, kRowPitch) + 1);
    for (int row = m_builtFirst; row <= m_builtLast; ++row)
        if (row < first || row > last)
            destroyRow(row);
    for (int row = first; row <= last; ++row) {
        if (m_rows[row - 1].icon == 0) {
            buildRow(row);
            continue;
        }
        const RowSprites &r = m_rows[row - 1];
        const int y = rowTop(row);
        m_canvas->moveSprite(r.icon, kIconLeft, y);
        for (int run : r.title)
            m_canvas->moveSprite(run, m_canvas->spriteLeft(run), y + 5);
        m_canvas->moveSprite(r.address, kTextLeft, y + 20);
    }
    m_builtFirst = first;
    m_builtLast = last;
}

int SearchDialog::rowAt(int y) const
{
    // The first row whose icon spans y with 3 pixels to spare above and below.
    const int row = std::max(
        1, floorDiv(y - kIconSize - 3 - kFirstRowTop + m_position + kRowPitch - 1, kRowPitch) + 1);
    if (row > m_hits.size() || y < rowTop(row) - 3 || y > rowTop(row) + kIconSize + 3)
        return 0;
    return row;
}

void SearchDialog::drawRowFrame(int row, int margin)
{
    // Cleared first, so at most one frame is shown.
    m_canvas->clearDrawing();
    const int top = rowTop(row);
    m_canvas->drawRoundRect(kIconLeft - 3, top - margin, m_canvas->width(),
                            top + kIconSize + margin, 2, 2);
}

void SearchDialog::hover(int x, int y)
{
    Q_UNUSED(x);
    // While pressed the smaller frame stays put until release.
    if (m_pressed)
        return;
    const int row = rowAt(y);
    if (row == 0) {
        m_canvas->clearDrawing();
        setHovered(0);
        return;
    }
    drawRowFrame(row, 3);
    setHovered(row);
}

void SearchDialog::setHovered(int row)
{
    if (row == 0) {
        m_hovered = 0;
        m_tooltipTimer.stop();
        m_tooltip.clear();
        QToolTip::hideText();
        return;
    }
    // Moving within the same row does not restart the tooltip timer.
    if (row == m_hovered)
        return;
    m_tooltip.clear();
    QToolTip::hideText();
    m_hovered = row;
    // A new row resets the tick count, so its tooltip can show once.
    m_context.launcher.state().view.resultTooltipTicks = 0;
    m_tooltipTimer.start();
}

void SearchDialog::tooltipTick()
{
    m_tooltipTimer.stop();
    // The count passes 1 only once per hovered row, so the tooltip is not shown again.
    if (m_hovered == 0 || ++m_context.launcher.state().view.resultTooltipTicks != 1)
        return;
    m_tooltip = m_hits[m_hovered - 1].location;
    // Beside the pointer when it rests on the row, else below the row the keys marked.
    const QPoint pointer = m_canvas->mapFromGlobal(QCursor::pos());
    // If the pointer is off the row (after Up or Down), the tooltip sits at the title's left edge
    // just below the icon.
    const QPoint at = rowAt(pointer.y()) == m_hovered && m_canvas->rect().contains(pointer)
                          ? QCursor::pos()
                          : m_canvas->mapToGlobal(QPoint(kTextLeft, rowTop(m_hovered) + kIconSize));
    QToolTip::showText(at, plainTooltipText(m_tooltip), m_canvas);
}

void SearchDialog::press(int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (m_hovered == 0)
        return;
    // The frame shrinks to a 1-pixel margin while the button is down.
    drawRowFrame(m_hovered, 1);
    m_pressed = true;
}

void SearchDialog::release(int x, int y)
{
    if (m_hovered == 0 || !m_pressed)
        return;
    const int top = rowTop(m_hovered);
    // Released within the pressed row, with 1 pixel to spare above and below, the shortcut starts.
    // Anywhere else the press is dropped and the point is hovered again.
    if (x >= kIconLeft - 3 && x <= m_canvas->width() && y >= top - 1 && y <= top + kIconSize + 1) {
        start(m_hovered);
        return;
    }
    m_canvas->clearDrawing();
    m_pressed = false;
    setHovered(0);
    hover(x, y);
}

void SearchDialog::start(int row)
{
    const QString address = m_hits[row - 1].address;
    QToolTip::hideText();
    // The dialog is accepted before the launch, so it is closed whatever the outcome.
    accept();
    // Started plainly: the run mode and the minimise flag belong to the record, not to a hit.
    if (launchShortcut(m_context.shell, m_context.files, address, QString(), false, 0).started)
        m_context.launcher.launchCounts().count(address, QDateTime::currentMSecsSinceEpoch());
}

void SearchDialog::scrollTo(int position)
{
    m_scrollBar->setValue(std::clamp(position, m_scrollBar->minimum(), m_scrollBar->maximum()));
}

void SearchDialog::stepHover(int delta)
{
    const int rows = int(m_hits.size());
    if (rows == 0)
        return;
    // With nothing hovered the first step lands on row 1 in either direction; after that it stops
    // at the first and last rows.
    const int row = m_hovered == 0 ? 1 : std::clamp(m_hovered + delta, 1, rows);
    m_pressed = false;
    // Keep the row in view, 5 pixels clear of either edge.
    if (rowTop(row) < kFirstRowTop)
        scrollTo(kRowPitch * (row - 1));
    else if (rowTop(row) + kIconSize + 5 > m_canvas->height())
        scrollTo(kRowPitch * (row - 1) + kFirstRowTop + kIconSize + 5 - m_canvas->height());
    drawRowFrame(row, 3);
    setHovered(row);
}

void SearchDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOutSearchDialog();
}

void SearchDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepHover(-1);
        // Focus moves to the canvas, so Enter that follows starts the hovered row.
        m_canvas->setFocus();
        return;
    case Qt::Key_Down:
        stepHover(1);
        m_canvas->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter never reaches QDialog, so it does not accept the dialog without a row.
        if (m_canvas->hasFocus() && m_hovered != 0)
            start(m_hovered);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_keyword && event->type() == QEvent::MouseMove)
        m_canvas->clearDrawing();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Up and Down are taken from both watched widgets; Enter is taken only from the canvas, so
        // Enter in the keyword box still runs the search.
        if (key == Qt::Key_Up || key == Qt::Key_Down ||
            (watched == m_canvas && (key == Qt::Key_Return || key == Qt::Key_Enter))) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
