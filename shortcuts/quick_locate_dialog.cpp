/*
 * Runs the quick locate dialog. Each change in the text box reruns QuickLocate over the launcher's
 * current shortcut file, frames the marked shortcut on the grid canvas and updates the status
 * line. After a pause in typing, the found title shows as a tooltip with its matched characters
 * underlined. Up and Down step through the hits; Enter accepts and, once the dialog has closed,
 * asks for the marked shortcut to be launched. The pinyin matcher is rebuilt only when the menu's
 * options change, and use counts are read once when the dialog opens.
 */
#include "shortcuts/quick_locate_dialog.h"

#include "shortcuts/shortcut_search.h"
#include "store/data_paths.h"
#include "store/settings.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/look.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <utility>

namespace {
const QColor kFramePen = colourFromBgr(0xFF00FF);
const QColor kMarkColour = colourFromBgr(0xC0C0C0);
constexpr int kWidth = 237;
constexpr int kHeight = 48;
// The pause in typing after which the found title shows below the dialog.
constexpr int kTipPause = 300;
} // namespace

QuickLocateDialog::QuickLocateDialog(const CommandContext &context, const QString &typed)
    : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("快速定位"));
    // alwaysOnTop is a callable that is tested before it is called; when unset, the dialog counts
    // as not on top.
    closeBoxOnly(*this, m_context.alwaysOnTop && m_context.alwaysOnTop());
    setModal(true);
    setFixedSize(kWidth, kHeight);

    m_text = new QLineEdit(this);
    m_text->setGeometry(4, 2, 116, 24);
    m_text->installEventFilter(this);
    m_previous = new QPushButton(QStringLiteral("上一个"), this);
    m_previous->setGeometry(122, 2, 54, 24);
    m_next = new QPushButton(QStringLiteral("下一个"), this);
    m_next->setGeometry(176, 2, 56, 24);
    m_status = new QLabel(m_locate.status(), this);
    m_status->setGeometry(4, 28, 230, 16);
    // Enter starts the framed shortcut; no button takes it, nor the keyboard, so typing goes
    // on in the box after a click on them.
    for (QPushButton *b : {m_previous, m_next}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }

    settleDialogFrame(*this);
    // Centred over the top of the main window.
    const QWidget &window = m_context.window;
    move(window.x() + (window.width() - width()) / 2, window.y() + 30);

    // Counts are taken once, at the current time, and used for every search in this dialog.
    // Without the setting, hits stay in record order.
    if (readNamedSetting(m_context.files, m_context.paths, QString::fromUtf16(kUseOrderSetting)) ==
        schema::kTrue)
        m_useCounts = m_context.launcher.launchCounts().counts(QDateTime::currentMSecsSinceEpoch());
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(kTipPause);
    // Visibility and the tooltip are checked again when the timer fires, since either may change
    // during the pause.
    connect(&m_tipTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && !m_text->toolTip().isEmpty())
            QToolTip::showText(mapToGlobal(QPoint(4, height())), m_text->toolTip(), this);
    });
    connect(m_text, &QLineEdit::textChanged, this, &QuickLocateDialog::quickLocate);
    connect(m_previous, &QPushButton::clicked, this, &QuickLocateDialog::previous);
    connect(m_next, &QPushButton::clicked, this, &QuickLocateDialog::next);
    m_text->setFocus();
    m_text->setText(typed);
}

QuickLocateDialog::~QuickLocateDialog()
{
    QToolTip::hideText();
}

void QuickLocateDialog::quickLocate()
{
    // The old frame is wiped before searching, so a search with no hits leaves no frame.
    m_context.launcher.grid().canvas().clearDrawing();
    m_locate.clear();
    // Asked at every change: the program menu's choice of the moment.
    const PinyinOptions pinyin =
        m_context.pinyinMatching ? m_context.pinyinMatching() : PinyinOptions{.on = false};
    if (!pinyin.on) {
        m_pinyin.reset();
    } else if (!m_pinyin || pinyin != m_pinyinOptions) {
        m_pinyin.emplace(pinyin);
        m_pinyinOptions = pinyin;
    }
    // An empty grid has no icon sprites, so the search is skipped and the cleared locate reports 0
    // found, 0 marked.
    if (!m_context.launcher.state().shortcutIconSprites.isEmpty()) {
        if (const int record = m_locate.find(m_context.files, m_context.launcher.shortcutFile(),
                                             m_text->text(), m_pinyin ? &*m_pinyin : nullptr,
                                             m_useCounts ? &*m_useCounts : nullptr))
            markLocated(record);
    }
    m_status->setText(m_locate.status());
    showFoundTitle(m_locate.marked());
}

void QuickLocateDialog::showFoundTitle(int record)
{
    m_foundTitle.clear();
    if (record != 0) {
        const QString title = m_context.launcher.shortcutField(record, ShortcutTitle);
        const QString colour =
            look::readable(colourFromBgr(m_context.launcher.state().view.hoverTitleColour),
                           QToolTip::palette().color(QPalette::ToolTipBase))
                .name();
        // The ranges come from matchedRanges in fuzzy mode. Marked runs are underlined in the
        // colour look::readable gives for the hover title colour on the tooltip background, and
        // every run's text is HTML-escaped.
        for (const TextRun &run : textRuns(title, matchedRanges(title, m_text->text(), true,
                                                                m_pinyin ? &*m_pinyin : nullptr)))
            m_foundTitle += run.marked ? QStringLiteral("<u style=\"color:%1\">%2</u>")
                                             .arg(colour, run.text.toHtmlEscaped())
                                       : run.text.toHtmlEscaped();
    }
    // Rich text, so a title's own signs are never read as markup; written out so nothing wraps.
    const QString tip =
        m_foundTitle.isEmpty()
            ? QString()
            : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(m_foundTitle);
    m_text->setToolTip(tip);
    m_status->setToolTip(tip);
    // Shown when typing pauses: a key pressed or released takes any tooltip away.
    QToolTip::hideText();
    // The timer restarts on every change, so the tip appears only kTipPause ms after the last one.
    // A hidden dialog schedules nothing; setVisible calls this again when the dialog is shown.
    if (tip.isEmpty() || !isVisible())
        m_tipTimer.stop();
    else
        m_tipTimer.start();
}

void QuickLocateDialog::markLocated(int record)
{
    ShortcutGrid &grid = m_context.launcher.grid();
    SpriteCanvas &canvas = grid.canvas();
    const LauncherState &state = m_context.launcher.state();
    // Records are 1-based and the sprite lists 0-based; value gives 0 past the end of the list.
    const int icon = state.shortcutIconSprites.value(record - 1);
    const int n = int(state.shortcutIconSprites.size());
    // The grid is laid out again from the anchor only when the hit's row is not wholly in view.
    if (const auto anchor =
            locateScrollAnchor(canvas.spriteTop(state.shortcutIconSprites.first()),
                               canvas.spriteTop(icon), canvas.height(), state.metrics.rowHeight)) {
        grid.layoutGrid(GridStart::LeadingPart, *anchor, n);
        grid.updateScrollIndicators();
    }

    const int title = state.shortcutTitleSprites.value(record - 1);
    const QRect iconRect(canvas.spriteLeft(icon), canvas.spriteTop(icon), canvas.spriteWidth(icon),
                         canvas.spriteHeight(icon));
    // A title sprite number of 0 means none, and an empty rectangle is passed in its place.
    const QRect titleRect = title != 0
                                ? QRect(canvas.spriteLeft(title), canvas.spriteTop(title),
                                        canvas.spriteWidth(title), canvas.spriteHeight(title))
                                : QRect();
    const QRect frame = locateFrame(state.view.viewMode, iconRect, titleRect);
    // Clearing first keeps a single frame on the canvas: a rounded rectangle in kFramePen, filled
    // with the mark colour.
    canvas.clearDrawing();
    canvas.setPenStyle(SpriteCanvas::PenStyle::Solid);
    canvas.setPenColour(kFramePen);
    canvas.setBrushStyle(SpriteCanvas::BrushStyle::Solid);
    canvas.setBrushColour(look::colours().markFill);
    canvas.drawRoundRect(frame.left(), frame.top(), frame.right(), frame.bottom(), 2, 2);
    canvas.setPenStyle(SpriteCanvas::PenStyle::Solid);
    canvas.setPenColour(kMarkColour);
    canvas.setBrushStyle(SpriteCanvas::BrushStyle::None);
}

void QuickLocateDialog::showStep(QuickLocate::Step step)
{
    switch (step) {
    // Only a move redraws: the frame, the status text and the found title all follow the new
    // marked record.
    case QuickLocate::Step::Moved:
        markLocated(m_locate.marked());
        m_status->setText(m_locate.status());
        showFoundTitle(m_locate.marked());
        break;
    // At either end the marker stays where it is and a notice says so; with no hits nothing
    // happens.
    case QuickLocate::Step::AtFirst:
        showNotice(QStringLiteral("现在已经是第一个!!"), {}, kNoticeCaption, this);
        break;
    case QuickLocate::Step::AtLast:
        showNotice(QStringLiteral("现在已经是最后一个!!"), {}, kNoticeCaption, this);
        break;
    case QuickLocate::Step::Nothing:
        break;
    }
}

void QuickLocateDialog::previous()
{
    showStep(m_locate.previous());
}

void QuickLocateDialog::next()
{
    showStep(m_locate.next());
}

void QuickLocateDialog::done(int result)
{
    // The tooltip and frame go before the dialog closes. std::exchange clears m_chosen before the
    // signal is sent, so a later done cannot launch it again, and the launch request comes only
    // after QDialog::done has run.
    QToolTip::hideText();
    m_context.launcher.grid().canvas().clearDrawing();
    QDialog::done(result);
    if (result == Accepted && m_chosen != 0)
        emit launchRequested(std::exchange(m_chosen, 0));
}

void QuickLocateDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Showing a dialog focuses its box as a tab would, selecting the text; a character typed
    // on the grid must not be replaced by the next one.
    if (visible) {
        m_text->end(false); // the cursor after the text, nothing selected
        // The tooltip timer only starts while the dialog is visible, so it is scheduled again
        // here.
        showFoundTitle(m_locate.marked());
    }
}

bool QuickLocateDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses in the text box are seen here first: Up, Down and Enter are consumed and never
    // reach the line edit, while all other keys pass on to it.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            previous();
            return true;
        case Qt::Key_Down:
            next();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter with no marked hit is still consumed and leaves the dialog open.
            if ((m_chosen = m_locate.marked()) != 0)
                accept();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
