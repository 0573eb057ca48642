/*
 * Shows one section's shortcuts as icon and title sprites on a canvas, and keeps them laid out,
 * scrolled, clipped, hovered and focused. Big sections are made in slices: makeLater records a
 * range, and workAfterPaint runs about 12 ms of it per turn of the event loop, but only after the
 * canvas's first paint. While a range is unmade, an application-wide event filter finishes it at
 * the first click, key, wheel, drop or menu, so input always meets a complete grid. Icons begin as
 * a shared transparent picture, and their ids wait in m_pendingIcons. Icons in view are fetched
 * first, the rest in later slices. Target checks run in the background and are dropped if clear()
 * has bumped the generation since they were sent.
 */
#include "view/shortcut_grid.h"

#include "assets/skin.h"
#include "assets/skin_palette.h"
#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "platform/picture_file.h"
#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/section_backdrop.h"
#include "view/launcher_access.h"
#include "view/look.h"
#include "view/shown_place.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"
#include "view/target_mark.h"
#include "view/tooltip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace {
// Layers of the grid: shortcuts below, the scroll indicators above them.
constexpr int kShortcutLayer = 0;
constexpr int kIndicatorLayer = 3;
// Grey pen for the canvas drawing; markHovered switches away from it and back, so
// drawPressedLook's lines use it.
const QColor kMarkColour(0xC0, 0xC0, 0xC0);
// The hover mark: a rounded frame round the icon in a blue that shows on the white grid (and on
// a section's own ground) at every scale.
const QColor kHoverFrameColour(0x3C, 0x8C, 0xDC);
// A section's picture is read for a grid at most this many pixels wide or high.
constexpr int kLargestBackdrop = 2048;
// Icons fetched and shortcuts made in one go while the rest of a grid fills in, and how long
// one slice of the event loop may take: short enough that a click or a key waits no more than
// a frame.
constexpr qsizetype kIconBatch = 64;
// Slices make shortcuts in batches of this many, checking the slice clock between batches.
constexpr int kMakeBatch = 128;
constexpr int kSliceMs = 12;
// The longest the slices wait for the grid's paint, should a shown grid never be painted.
constexpr int kPaintWaitMs = 250;

// Reads a title colour number; text that is not a whole number gives 0.
int colourNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}
} // namespace

ShortcutGrid::ShortcutGrid(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                           SpriteCanvas &canvas, platform::IconProvider &icons,
                           const QWidget &window)
    : m_state(state), m_files(files), m_paths(paths), m_canvas(canvas), m_icons(icons),
      m_window(window), m_titleFont(titleFont()), m_titleMetrics(m_titleFont)
{
    // The pen and brush set here stay the canvas defaults between drawings.
    m_canvas.setPenStyle(SpriteCanvas::PenStyle::Solid);
    m_canvas.setPenColour(kMarkColour);
    m_canvas.setBrushStyle(SpriteCanvas::BrushStyle::None);

    m_indicatorPictures = skinIndicatorPictures();

    // The tooltip appears on the first tick, one second after restartTooltipTimer.
    m_tooltipTimer.setInterval(1000);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &ShortcutGrid::tooltipTick);
    m_workTimer.setSingleShot(true);
    // Zero delay: the timer fires once control returns to the event loop, so a slice runs only
    // after the events already queued, including a pending paint.
    m_workTimer.setInterval(0);
    connect(&m_workTimer, &QTimer::timeout, this, &ShortcutGrid::workAfterPaint);
    m_paintGate.setSingleShot(true);
    m_paintGate.setInterval(kPaintWaitMs);
    // Should no paint arrive within kPaintWaitMs, the slices start anyway.
    connect(&m_paintGate, &QTimer::timeout, this, [this] {
        m_painted = true;
        m_workTimer.start();
    });
    // Only this filter, on the canvas, sees its paints; the application-wide filter is installed
    // only while shortcuts remain unmade.
    m_canvas.installEventFilter(this);
}

ShortcutGrid::~ShortcutGrid()
{
    // Removing the application filter needs the application object, which may already be gone at
    // destruction.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QFont ShortcutGrid::titleFont()
{
    // "宋体" where it exists, else a common Chinese face that also holds Latin letters, so one
    // face draws every title; fontconfig's own choice comes last.
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(9);
    // Grid-fitted by the face's own instructions: crisp and compact at 9 points. The light
    // hinting most desktops default to runs FreeType's auto-hinter, which first loads a hundred
    // sample glyphs of a Chinese face to measure its strokes; with a face built from composite
    // glyphs that touches 1.4 MB of its file at every start.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QString ShortcutGrid::fittedTitle(const QString &title) const
{
    const GridGeometry geometry{m_window.width(), m_canvas.width(), m_state.view.viewMode,
                                m_state.view.sideBySide};
    // titleRoom gives the pixels a title may take under the current window width, canvas width,
    // view mode and side-by-side setting.
    const int room = titleRoom(geometry);
    if (m_titleMetrics.horizontalAdvance(title) <= room)
        return title;
    // The longest beginning, in whole characters, that fits with "…" after it. (Qt's own
    // elidedText leaves a character's width unused now and then.)
    const QString ellipsis = QStringLiteral("…");
    QList<qsizetype> ends;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
    // ends holds the index just past each whole character, so a cut never splits a character, such
    // as a base letter from its accent.
    while (characters.toNextBoundary() > 0)
        ends.append(characters.position());
    // The predicate is true for every prefix that fits and false for all longer ones, so
    // partition_point finds the first prefix that does not fit. The one before it is taken; if
    // even the first character does not fit, only "…" is left.
    const auto first = std::partition_point(ends.cbegin(), ends.cend(), [&](qsizetype end) {
        return m_titleMetrics.horizontalAdvance(title.left(end) + ellipsis) <= room;
    });
    return title.left(first == ends.cbegin() ? 0 : *(first - 1)) + ellipsis;
}

QString ShortcutGrid::shortcutFile() const
{
    return m_paths.shortcutFile(m_state.selection.currentCategory, m_state.selection.currentSection);
}

void ShortcutGrid::clear()
{
    m_canvas.destroySprites(m_state.shortcutIconSprites);
    m_canvas.destroySprites(m_state.shortcutTitleSprites);
    // Entries before next were handed back to the grid and are destroyed with its lists; only
    // those still set aside are destroyed here.
    for (QList<int> *aside : {&m_setAside.icons, &m_setAside.titles})
        for (qsizetype i = m_setAside.next; i < aside->size(); ++i)
            m_canvas.destroySprite((*aside)[i]);
    m_setAside = {};
    m_canvas.destroySprite(m_state.upIndicator);
    m_canvas.destroySprite(m_state.downIndicator);
    m_state.upIndicator = m_state.downIndicator = 0;
    m_state.selection.hoveredShortcut = 0;
    m_state.selection.focusedShortcut = 0;
    m_canvas.clearDrawing();
    m_canvas.setFocusFrame({});
    m_pendingIcons.clear();
    m_pendingNext = 0;
    m_missingTargets.clear();
    m_markedIcons.clear();
    // A target check that arrives after this no longer matches m_generation and is ignored.
    ++m_generation; // checks still out belong to what was shown before
    m_unmade = {};
    m_canvas.setPlaceholderText(QString());
    // No shortcuts wait to be made any more, so input need not be watched across the application.
    QCoreApplication::instance()->removeEventFilter(this);
    // The new grid's slices will wait for its own first paint.
    m_painted = false;
    m_workTimer.stop();
    m_paintGate.stop();
    LauncherAccess::itemsChanged(m_canvas);
}

void ShortcutGrid::setAsideFrom(int first)
{
    // Finishing first puts every shortcut into the lists before they are cut, so nothing is made
    // into the middle of a grid that is being set aside.
    finishMaking(); // what an earlier change set aside is taken back first
    // Far below any row a layout places.
    constexpr int kOutOfSight = 1 << 24;
    const auto takeOut = [first](auto &list, auto &aside) {
        // first is a 1-based shortcut number: with 10 shortcuts, first = 4 keeps shortcuts 1 to 3
        // in the lists and sets 4 to 10 aside; values outside the range clamp to keeping all or
        // none.
        const qsizetype from = std::clamp<qsizetype>(first - 1, 0, list.size());
        aside = list.sliced(from);
        list.resize(from);
    };
    takeOut(m_state.shortcutIconSprites, m_setAside.icons);
    takeOut(m_state.shortcutTitleSprites, m_setAside.titles);
    takeOut(m_state.fullTitles, m_setAside.fullTitles);
    m_setAside.next = 0;
    // Sprites set aside are moved out of sight rather than destroyed, so takeSetAside can hand
    // them back unchanged.
    for (int id : std::as_const(m_setAside.icons) + m_setAside.titles)
        m_canvas.moveSprite(id, m_canvas.spriteLeft(id), kOutOfSight);
}

bool ShortcutGrid::takeSetAside()
{
    // Entries come back in their order, one per call; false means none are left.
    const qsizetype i = m_setAside.next;
    if (i >= m_setAside.icons.size())
        return false;
    ++m_setAside.next;
    m_state.shortcutIconSprites.append(m_setAside.icons[i]);
    if (i < m_setAside.titles.size())
        m_state.shortcutTitleSprites.append(m_setAside.titles[i]);
    if (i < m_setAside.fullTitles.size())
        m_state.fullTitles.append(m_setAside.fullTitles[i]);
    return true;
}

void ShortcutGrid::takeSkinPictures()
{
    m_indicatorPictures = skinIndicatorPictures();
    // The shown flag is dropped so that the next showBackdrop redraws even for the same field
    // text, picking up the new look's ground colour.
    m_backdropShown = false;
}

QColor ShortcutGrid::shownTitleColour(int bgr) const
{
    return look::readable(colourFromBgr(bgr), m_canvas.backgroundColour());
}

QString ShortcutGrid::emptyHint()
{
    return QStringLiteral("右键或拖入文件来添加快捷方式");
}

void ShortcutGrid::showBackdrop(const QString &fieldText)
{
    // Unchanged field text that is already shown is not redrawn and no picture is read again.
    if (fieldText == m_backdropText && m_backdropShown)
        return;
    m_backdropText = fieldText;
    m_backdropShown = true;
    const SectionBackdrop backdrop = parseSectionBackdrop(fieldText);
    QColor ground = QColor::fromRgb(look::skin().gridGround);
    QPixmap picture;
    auto layout = SpriteCanvas::PictureLayout::Unscaled;
    if (backdrop.shown && backdrop.kind == SectionBackdrop::Kind::Colour) {
        const int bgr = backdrop.colour;
        // The colour number is stored blue-green-red, low byte red: 0x204080 gives red 0x80, green
        // 0x40 and blue 0x20.
        ground = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    } else if (backdrop.shown) {
        // A picture that cannot be read leaves the plain ground.
        picture = QPixmap::fromImage(platform::readPicture(backdrop.picture, kLargestBackdrop));
        layout = backdrop.kind == SectionBackdrop::Kind::Tile ? SpriteCanvas::PictureLayout::Tile
                                                              : SpriteCanvas::PictureLayout::Fill;
    }
    m_canvas.setBackgroundColour(ground);
    m_canvas.setBackgroundPicture(picture, layout);
}

int ShortcutGrid::shortcutsOnScreen(int firstRowTop) const
{
    const int mode = checkedViewMode(m_state.view.viewMode);
    // Rows scrolled above the grid count too: the shortcuts are made in order.
    const int height = std::max(0, m_canvas.height()) + std::max(0, kGridTop - firstRowTop);
    const int rows = height / gridMetrics(mode).rowHeight + 2;
    return rows * columnCount(m_window.width(), mode, m_state.view.sideBySide);
}

int ShortcutGrid::firstRowTop() const
{
    return m_state.shortcutIconSprites.isEmpty() ? kGridTop : m_canvas.spriteTop(m_state.shortcutIconSprites.first());
}

void ShortcutGrid::makeLater(int first, int last, std::function<void(int, int)> make)
{
    // An empty range or a missing make function schedules nothing and leaves any earlier range as
    // it is.
    if (first > last || !make)
        return;
    m_unmade = {first, last, std::move(make)};
    // From now on, input anywhere in the application goes through eventFilter and finishes the
    // making.
    QCoreApplication::instance()->installEventFilter(this);
    m_workTimer.start();
}

void ShortcutGrid::finishMaking()
{
    // Makes everything still unmade in one go: next to last inclusive.
    if (m_unmade.make)
        makeShortcuts(m_unmade.last - m_unmade.next + 1);
}

void ShortcutGrid::makeShortcuts(int count)
{
    const int from = m_unmade.next;
    // The batch ends at last or count shortcuts on: with next = 1, last = 300 and count = 128,
    // shortcuts 1 to 128 are made and next becomes 129.
    const int to = std::min(m_unmade.last, from + count - 1);
    // Sprites the grid lost or gained meanwhile (a command that reloaded or edited the section)
    // leave nothing to append to.
    if (m_state.shortcutIconSprites.size() == from - 1)
        m_unmade.make(from, to);
    // Making also ends when make added fewer sprites than asked, or when the lists changed under
    // it.
    const bool done = to == m_unmade.last || m_state.shortcutIconSprites.size() != to;
    m_unmade.next = to + 1;
    if (done) {
        m_unmade = {};
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // Only the shortcuts just made are laid out, anchored at the first icon's top; earlier ones
    // keep their places.
    if (m_state.shortcutIconSprites.size() >= from) {
        // Indicators are updated once, after the last batch, rather than after every slice.
        place(GridStart::AtAnchor, m_canvas.spriteTop(m_state.shortcutIconSprites.first()), 0, from);
        if (done)
            updateScrollIndicators();
    }
}

bool ShortcutGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // Only the first paint after clear() counts; it releases the slices that workAfterPaint
        // held back.
        if (watched == &m_canvas && !m_painted) {
            m_painted = true;
            m_paintGate.stop();
            if (m_unmade.make || !m_pendingIcons.isEmpty())
                m_workTimer.start(); // runs once this paint has reached the screen
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        // Unmade shortcuts are made before the input is handled, so a click, key or drop acts on
        // the whole grid. Returning false lets every event go on as usual.
        finishMaking();
        break;
    default:
        break;
    }
    return false;
}

void ShortcutGrid::workAfterPaint()
{
    // A hidden canvas would never be painted, so the slices run at once for it; a visible one
    // waits for its paint or for the gate.
    if (!m_painted && m_canvas.isVisible()) {
        if (!m_paintGate.isActive())
            m_paintGate.start();
        return; // the paint starts the slices
    }
    QElapsedTimer clock;
    clock.start();
    // Making comes before icons: icons are fetched only in a slice that has no making left to do.
    while (m_unmade.make && clock.elapsed() < kSliceMs)
        makeShortcuts(kMakeBatch);
    if (!m_unmade.make)
        fetchNextIcons(clock);
    if (m_unmade.make || !m_pendingIcons.isEmpty())
        m_workTimer.start();
}

QPixmap ShortcutGrid::blankIcon(int size)
{
    // One transparent picture per size, kept and shared; its cache key lets fetchIcons tell an
    // icon still untouched from one given a picture meanwhile.
    QPixmap &blank = m_blankIcons[size];
    if (blank.isNull()) {
        blank = QPixmap(size, size);
        blank.fill(Qt::transparent);
    }
    return blank;
}

void ShortcutGrid::fetchIcons(const QList<int> &shortcuts)
{
    struct Wanted
    {
        int sprite;
        int size;
        QString address;
        QString target; // the launch address
    };
    QList<Wanted> wanted;
    const QString file = shortcutFile();
    // Icons are read from the shortcut file's records; with that file not open, nothing is fetched
    // and the ids stay pending.
    if (!m_files.isOpen(file))
        return;
    const int count = m_files.recordCountOf(file);
    // k are 1-based shortcut numbers; each id leaves the pending set here, even when it is then
    // skipped, so no icon is asked for twice.
    for (int k : shortcuts) {
        const int id = m_state.shortcutIconSprites.value(k - 1);
        if (!m_pendingIcons.remove(id))
            continue;
        const Sprite *sprite = m_canvas.sprite(id);
        // A sprite given another picture meanwhile (an edited shortcut) keeps it.
        const int size = sprite ? sprite->size().width() : 0;
        if (!sprite || sprite->picture().cacheKey() != blankIcon(size).cacheKey() || k < 1 ||
            k > count)
            continue;
        wanted.append({id, size, m_paths.shortcutIcon(m_files.readFieldOf(file, k, ShortcutIcon)),
                       m_files.readFieldOf(file, k, ShortcutAddress)});
    }
    if (wanted.isEmpty())
        return;

    QStringList addresses, targets;
    QList<std::pair<int, qint64>> shown; // each sprite and the picture it was given
    for (const Wanted &w : std::as_const(wanted)) {
        addresses << w.address;
        targets << w.target;
    }
    // Every icon in a grid has the view mode's size, so the first one's size serves the whole
    // batch.
    m_icons.prepare(addresses, wanted.first().size);
    for (const Wanted &w : std::as_const(wanted)) {
        const QPixmap icon = m_icons.iconFor(w.address, w.size);
        m_canvas.setSpritePicture(w.sprite, icon);
        shown.append({w.sprite, icon.cacheKey()});
    }
    // Whether the targets are there is asked in the background, every time the section is
    // shown: the window's thread neither asks the file system nor waits for it.
    ++m_targetChecks;
    m_icons.checkTargetsLater(targets, this, [this, generation = m_generation, shown](
                                                 const QList<platform::TargetState> &states) {
        --m_targetChecks;
        if (generation == m_generation)
            markMissingTargets(shown, states);
    });
}

void ShortcutGrid::markMissingTargets(const QList<std::pair<int, qint64>> &shown,
                                      const QList<platform::TargetState> &states)
{
    // Sprites and states are paired by index, as the targets were sent; extra entries on either
    // side are ignored.
    for (qsizetype i = 0; i < shown.size() && i < states.size(); ++i) {
        const auto [id, key] = shown[i];
        const Sprite *sprite = m_canvas.sprite(id);
        // A sprite given another picture meanwhile (an edited shortcut) keeps it.
        if (!sprite || sprite->picture().cacheKey() != key)
            continue;
        // A target that is present, or whose check gave no answer, is shown unmarked and forgotten
        // as missing.
        if (states[i] == platform::TargetState::Present || states[i] == platform::TargetState::Unanswered) {
            m_missingTargets.remove(id);
            continue;
        }
        m_missingTargets.insert(id, int(states[i]));
        // Marked pictures are kept per original picture and state, so icons sharing a picture are
        // marked only once.
        QPixmap &marked = m_markedIcons[{key, int(states[i])}];
        if (marked.isNull())
            marked = markedIcon(sprite->picture(), states[i]);
        m_canvas.setSpritePicture(id, marked);
    }
}

void ShortcutGrid::fetchShownIcons(int from)
{
    if (m_pendingIcons.isEmpty())
        return;
    const QRect area(QPoint(0, 0), m_canvas.size());
    QList<int> shown;
    for (int k = from; k <= m_state.shortcutIconSprites.size(); ++k) {
        const int id = m_state.shortcutIconSprites[k - 1];
        const Sprite *sprite = m_canvas.sprite(id);
        // Only icons with y at or above zero that lie within the canvas are fetched now; rows
        // scrolled above and those below the canvas wait for later slices.
        if (sprite && sprite->pos().y() >= 0 && sprite->rect().intersects(area) && m_pendingIcons.contains(id))
            shown << k;
    }
    fetchIcons(shown);
    // The timer is started again so that the icons out of view are fetched in later slices.
    if (!m_pendingIcons.isEmpty())
        m_workTimer.start();
}

void ShortcutGrid::fetchNextIcons(const QElapsedTimer &clock)
{
    // m_pendingNext is how many shortcuts have been scanned, so it keeps its place across slices.
    const int count = int(m_state.shortcutIconSprites.size());
    // A shortcut moved above the slices' place is found on a second pass.
    bool wrapped = false;
    while (!m_pendingIcons.isEmpty() && clock.elapsed() < kSliceMs) {
        if (m_pendingNext >= count) {
            if (wrapped) {
                // Nothing in the grid matched after a full pass from the start, so every id left
                // belongs to a sprite no longer listed.
                m_pendingIcons.clear(); // only sprites no longer in the grid were left
                break;
            }
            wrapped = true;
            m_pendingNext = 0;
        }
        QList<int> batch;
        // A batch gathers up to kIconBatch pending shortcuts, scanning on from the last place.
        while (batch.size() < kIconBatch && m_pendingNext < count) {
            ++m_pendingNext;
            if (m_pendingIcons.contains(m_state.shortcutIconSprites[m_pendingNext - 1]))
                batch << m_pendingNext;
        }
        fetchIcons(batch);
    }
    if (m_pendingIcons.isEmpty())
        m_pendingNext = 0;
}

void ShortcutGrid::addShortcutSprites(const QString &title, bool withTitle, const QString &colour)
{
    const int mode = checkedViewMode(m_state.view.viewMode);
    const int size = viewModeInfo(mode).iconSize;
    SpriteTemplate tmpl;
    tmpl.setLayer(kShortcutLayer);
    tmpl.setPicture(blankIcon(size));
    // The icon starts with a placeholder position; place() puts it in its cell.
    const int icon = m_canvas.createSprite(tmpl, (tmpl.templateWidth() - 32) / 2, 5);
    m_state.shortcutIconSprites.append(icon);
    m_pendingIcons.insert(icon);

    // A title is made only when asked for and when the view mode shows titles, so the title list
    // can be shorter than the icon list.
    if (withTitle && viewModeInfo(mode).hasTitle) {
        tmpl.setFont(m_titleFont); // one font shared by every title, measured once
        // An unreadable colour field gives colour number 0, which is then adjusted by
        // shownTitleColour to read against the grid's background.
        tmpl.setTextColour(shownTitleColour(colourNumber(colour)));
        tmpl.setText(title);
        // The title starts with a placeholder position; place() moves it next to its icon.
        m_state.shortcutTitleSprites.append(m_canvas.createSprite(tmpl, -40, 5));
    }
}

void ShortcutGrid::layoutGrid(GridStart start, int anchor, int limit)
{
    place(start, anchor, limit, 1);
}

void ShortcutGrid::place(GridStart start, int anchor, int limit, int from)
{
    const int mode = checkedViewMode(m_state.view.viewMode);
    // Titles are laid out only when every icon has one, so shortcut k's title is always at index k
    // - 1.
    const bool titles = viewModeInfo(mode).hasTitle && m_state.shortcutTitleSprites.size() == m_state.shortcutIconSprites.size();
    const GridGeometry geometry{m_window.width(), m_canvas.width(), mode, m_state.view.sideBySide};

    if (titles && titlesFitToRow(mode, m_state.view.sideBySide)) {
        // For a leading part, only titles up to limit are fitted; the rest are left as they were.
        const int count = start == GridStart::LeadingPart ? std::min<int>(limit, m_state.fullTitles.size())
                                                           : int(m_state.fullTitles.size());
        for (int k = from; k <= count && k <= m_state.shortcutTitleSprites.size(); ++k)
            m_canvas.setSpriteText(m_state.shortcutTitleSprites[k - 1],
                                   fittedTitle(m_state.fullTitles[k - 1]));
    }

    // Shortcuts before from stay where they are: only the others are measured and laid out.
    QList<GridItem> items;
    items.reserve(std::max<qsizetype>(0, m_state.shortcutIconSprites.size() - from + 1));
    for (int k = from; k <= m_state.shortcutIconSprites.size(); ++k) {
        items.append({m_canvas.spriteHeight(m_state.shortcutIconSprites[k - 1]),
                      titles ? m_canvas.spriteWidth(m_state.shortcutTitleSprites[k - 1]) : 0});
    }
    // from - 1 tells the layout how many shortcuts come before the items, so their cells continue
    // the existing grid.
    const GridLayout layout = ::layoutGrid(geometry, items, start, anchor, limit, from - 1);
    for (int i = 0; i < layout.places.size(); ++i) {
        const int k = from + i;
        const GridPlacement &at = layout.places[i];
        m_canvas.moveSprite(m_state.shortcutIconSprites[k - 1], at.icon.x(), at.icon.y());
        if (titles && at.title)
            m_canvas.moveSprite(m_state.shortcutTitleSprites[k - 1], at.title->x(), at.title->y());
    }
    m_state.metrics = layout.metrics;
    clipScrolledRows(from);
    showFocusFrame();
    LauncherAccess::itemsChanged(m_canvas);
    // The hint shows only for a chosen section that has no shortcuts and none waiting to be made.
    const bool empty = m_state.selection.currentSection > 0 && m_state.shortcutIconSprites.isEmpty() &&
                       pendingShortcuts() == 0;
    m_canvas.setPlaceholderText(empty ? emptyHint() : QString());
}

bool ShortcutGrid::isShown(int shortcut) const
{
    return m_canvas.spriteTop(m_state.shortcutIconSprites.value(shortcut - 1)) >= 0;
}

void ShortcutGrid::clipScrolledRows(int from)
{
    // A row whose icon starts above the grid is scrolled away: none of it shows, not the
    // glyphs of its titles nor the edges of its icons. The clip ends just above the hover
    // mark of the first row shown.
    int firstShown = from > 1 ? m_firstShownTop : INT_MAX;
    for (int k = from; k <= m_state.shortcutIconSprites.size(); ++k)
        if (const int top = m_canvas.spriteTop(m_state.shortcutIconSprites[k - 1]); top >= 0)
            firstShown = std::min(firstShown, top);
    m_firstShownTop = firstShown;
    // The clip starts 2 px above the first row shown: with that row at y = 90 it keeps y = 88 and
    // below, at any x. A first row at y = 2 or less, or no row shown, gives no clip.
    const int top = firstShown == INT_MAX ? 0 : std::max(0, firstShown - 2);
    constexpr int kFar = 1 << 20;
    m_canvas.setLayerClip(kShortcutLayer, top == 0 ? QRect() : QRect(-kFar, top, 2 * kFar, kFar));
    // Clipping decides what is in view, so the shown icons are fetched right after it.
    fetchShownIcons(from);
}

void ShortcutGrid::updateScrollIndicators()
{
    const int n = int(m_state.shortcutIconSprites.size());
    if (n == 0) {
        // Nothing to scroll: indicators left from a fuller grid go too.
        m_canvas.destroySprite(m_state.upIndicator);
        m_canvas.destroySprite(m_state.downIndicator);
        m_state.upIndicator = m_state.downIndicator = 0;
        return;
    }
    const ScrollIndicators wanted = scrollIndicators(
        n, m_canvas.spriteTop(m_state.shortcutIconSprites.first()), m_canvas.spriteTop(m_state.shortcutIconSprites.last()),
        m_canvas.size(), m_state.metrics.rowHeight, m_state.upIndicator != 0, m_state.downIndicator != 0);

    // Hidden indicators are destroyed and their id zeroed; shown ones are created when absent and
    // have a position, or moved to it.
    auto apply = [this](int &id, const ScrollIndicator &want, const QPixmap &picture) {
        if (!want.shown) {
            m_canvas.destroySprite(id);
            id = 0;
            return;
        }
        if (id == 0 && want.moveTo) {
            SpriteTemplate tmpl;
            tmpl.setLayer(kIndicatorLayer);
            tmpl.setPicture(picture);
            id = m_canvas.createSprite(tmpl, want.moveTo->x(), want.moveTo->y());
        } else if (want.moveTo) {
            m_canvas.moveSprite(id, want.moveTo->x(), want.moveTo->y());
        }
    };
    // Indicator pictures come in pairs: 0 and 2 are up and down, and the next index is the pressed
    // look.
    apply(m_state.upIndicator, wanted.up, m_indicatorPictures[0]);
    apply(m_state.downIndicator, wanted.down, m_indicatorPictures[2]);
    LauncherAccess::itemsChanged(m_canvas);
}

void ShortcutGrid::moveAll(int dy)
{
    for (int id : std::as_const(m_state.shortcutIconSprites))
        m_canvas.moveSprite(id, m_canvas.spriteLeft(id), m_canvas.spriteTop(id) + dy);
    for (int id : std::as_const(m_state.shortcutTitleSprites))
        m_canvas.moveSprite(id, m_canvas.spriteLeft(id), m_canvas.spriteTop(id) + dy);
    // After moving, the clip is redone from the new first shown row, which also fetches icons that
    // came into view.
    clipScrolledRows();
    showFocusFrame();
}

void ShortcutGrid::scrollRow(ScrollDirection direction)
{
    if (m_state.shortcutIconSprites.isEmpty() || m_state.metrics.rowHeight == 0)
        return;
    // scrollRowOffset gives the shift for one row, or 0 when the grid cannot move that way.
    const int dy = scrollRowOffset(direction, m_canvas.spriteTop(m_state.shortcutIconSprites.first()),
                                   m_canvas.spriteTop(m_state.shortcutIconSprites.last()), m_canvas.height(),
                                   m_state.metrics.rowHeight);
    if (dy == 0)
        return;
    // The hover frame is drawn on the canvas rather than carried by a sprite, so it is cleared
    // before the sprites move away from it.
    clearHoverMark();
    moveAll(dy);
    updateScrollIndicators();
}

void ShortcutGrid::showIndicatorPressed(bool up, bool pressed)
{
    const int id = up ? m_state.upIndicator : m_state.downIndicator;
    m_canvas.setSpritePicture(id, m_indicatorPictures[(up ? 0 : 2) + (pressed ? 1 : 0)]);
}

QRect ShortcutGrid::iconRect(int shortcut) const
{
    const int id = m_state.shortcutIconSprites.value(shortcut - 1);
    return {m_canvas.spriteLeft(id), m_canvas.spriteTop(id), m_canvas.spriteWidth(id), m_canvas.spriteHeight(id)};
}

int ShortcutGrid::shortcutAt(QPoint point) const
{
    const int id = m_canvas.spriteAt(point);
    if (id == 0)
        return 0;
    // A hit on the icon or on the title of shortcut k both give k; any other sprite gives 0.
    if (const qsizetype k = m_state.shortcutIconSprites.indexOf(id); k >= 0)
        return int(k) + 1;
    if (const qsizetype k = m_state.shortcutTitleSprites.indexOf(id); k >= 0)
        return int(k) + 1;
    return 0;
}

void ShortcutGrid::setTitleLook(int shortcut, bool hovered)
{
    if (shortcut < 1 || shortcut > m_state.shortcutTitleSprites.size())
        return;
    const int id = m_state.shortcutTitleSprites[shortcut - 1];
    QFont font = m_titleFont;
    font.setUnderline(hovered);
    int bgr = m_state.view.hoverTitleColour;
    if (!hovered) {
        // Shortcut k's own colour is read from record k of the shortcut file, which becomes the
        // current file, at that record.
        m_files.makeCurrent(shortcutFile());
        m_files.goTo(shortcut);
        bgr = colourNumber(m_files.readField(ShortcutColour));
    }
    const QColor colour = shownTitleColour(bgr);
    // The text is kept; only font and colour change.
    m_canvas.setSpriteText(id, m_canvas.getSpriteText(id), font, colour);
}

void ShortcutGrid::markHovered(int shortcut)
{
    clearHoverMark();
    // The frame lies 3 px outside the icon on its left and top and 2 px on its right and bottom.
    const QRect r = iconRect(shortcut).adjusted(-3, -3, 2, 2);
    m_canvas.setPenColour(kHoverFrameColour);
    m_canvas.setBrushStyle(SpriteCanvas::BrushStyle::None);
    m_canvas.drawRoundRect(r.left(), r.top(), r.right(), r.bottom(), 4, 4);
    // The grey pen is restored so that later drawing, such as drawPressedLook, uses it.
    m_canvas.setPenColour(kMarkColour);
    setTitleLook(shortcut, true);
    restartTooltipTimer();
    m_state.selection.hoveredShortcut = shortcut;
}

void ShortcutGrid::restartTooltipTimer()
{
    // The timer is not restarted while a menu is open or a tooltip is already shown; forgetTooltip
    // clears the text that blocks it.
    if (m_state.view.menuOpen == 0 && m_state.tooltipText.isEmpty()) {
        QToolTip::hideText();
        m_state.view.tooltipTicks = 0;
        m_tooltipTimer.start();
    }
}

void ShortcutGrid::clearHoverMark()
{
    const int k = m_state.selection.hoveredShortcut;
    // A press keeps its hover mark in place until it ends.
    if (k == 0 || m_state.pressActive)
        return;
    // The plain title colour comes from the section's records, so it is restored only when a
    // section is open.
    if (m_state.selection.currentSection > 0)
        setTitleLook(k, false);
    m_state.selection.hoveredShortcut = 0;
    m_canvas.clearDrawing();
}

void ShortcutGrid::drawPressedLook(int shortcut)
{
    const QRect r = iconRect(shortcut);
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    m_canvas.drawLine(l - 2, t - 2, l + w + 2, t - 2);
    m_canvas.drawLine(l - 2, t - 2, l - 2, t + h + 2);
}

void ShortcutGrid::forgetTooltip()
{
    m_state.tooltipText.clear();
    m_tooltipTimer.stop();
    QToolTip::hideText();
}

void ShortcutGrid::tooltipTick()
{
    if (m_state.view.menuOpen == 1) {
        m_tooltipTimer.stop();
        return;
    }
    // Only the first tick after a restart shows a tooltip; later ticks do nothing.
    if (++m_state.view.tooltipTicks != 1)
        return;
    m_tooltipTimer.stop();
    const int k = m_state.selection.hoveredShortcut;
    if (k == 0)
        return;
    if (m_state.pressActive)
        return; // no tooltip over a press or a drag; the next move starts the timer again
    m_files.makeCurrent(shortcutFile());
    m_files.goTo(k);
    const QString remark = m_files.readField(ShortcutRemark);
    const QString address = m_files.readField(ShortcutAddress);
    // The remark, if any, is shown with the address; without one, only the address is shown.
    QString text = remark.isEmpty() ? platform::shownAddress(address) : shownTitle(remark, address);
    // A title cut to its room shows whole above the rest.
    if (const QString title = shownTitle(m_files.readField(ShortcutTitle), address);
        k <= m_state.shortcutTitleSprites.size() &&
        m_canvas.getSpriteText(m_state.shortcutTitleSprites[k - 1]) != title)
        text = title + u'\n' + text;
    // A missing target's notice goes first, above everything else.
    if (const QString missing = missingTargetText(k); !missing.isEmpty())
        text = missing + u'\n' + text;
    QRect cell = iconRect(k);
    if (k <= m_state.shortcutTitleSprites.size()) {
        const int id = m_state.shortcutTitleSprites[k - 1];
        cell |= QRect(m_canvas.spriteLeft(id), m_canvas.spriteTop(id), m_canvas.spriteWidth(id),
                      m_canvas.spriteHeight(id));
    }
    // The tooltip is placed below the icon and its title, with a 2 px gap; the text is kept only
    // if it was shown, and a kept text stops restartTooltipTimer.
    if (showTooltip(m_canvas, cell.adjusted(0, 0, 0, 2), text, TooltipPlace::Below))
        m_state.tooltipText = text;
}

QString ShortcutGrid::missingTargetText(int shortcut) const
{
    const auto missing =
        m_missingTargets.constFind(m_state.shortcutIconSprites.value(shortcut - 1));
    return missing != m_missingTargets.cend() ? targetStateText(platform::TargetState(*missing))
                                              : QString();
}

void ShortcutGrid::setFocusedShortcut(int shortcut)
{
    const int n = int(m_state.shortcutIconSprites.size());
    // Focus runs from 0 (none) to n + 1, the empty cell after the last shortcut: with 5 shortcuts,
    // asking for 9 focuses the empty cell, 6.
    m_state.selection.focusedShortcut = std::clamp(shortcut, 0, n + 1);
    m_emptyCellFocused = m_state.selection.focusedShortcut == n + 1;
    if (const int k = m_state.selection.focusedShortcut; k != 0 && n > 0) {
        const int top =
            k <= n ? m_canvas.spriteTop(m_state.shortcutIconSprites[k - 1]) : emptyCellRect().top();
        // The grid scrolls by focusScrollOffset's amount to bring the focused row into view.
        const int dy = focusScrollOffset(m_canvas.spriteTop(m_state.shortcutIconSprites.first()),
                                         top, m_canvas.height(), m_state.metrics.rowHeight);
        if (dy != 0) {
            clearHoverMark();
            moveAll(dy);
            updateScrollIndicators();
        }
    }
    showFocusFrame();
}

void ShortcutGrid::setFocusShown(bool shown)
{
    m_focusShown = shown;
    showFocusFrame();
}

bool ShortcutGrid::emptyCellFocused() const
{
    // The flag alone is not enough: once shortcuts are added or removed, n + 1 no longer points at
    // the same cell.
    return m_emptyCellFocused &&
           m_state.selection.focusedShortcut == m_state.shortcutIconSprites.size() + 1;
}

QRect ShortcutGrid::emptyCellRect() const
{
    const int mode = checkedViewMode(m_state.view.viewMode);
    const ViewModeInfo &m = viewModeInfo(mode);
    const QList<int> &icons = m_state.shortcutIconSprites;
    const int h = m.iconSize;
    const GridGeometry geometry{m_window.width(), m_canvas.width(), mode, m_state.view.sideBySide};
    const GridItem cell{h, mode == 3 ? m.titleWidth : 0};
    const int firstRow = icons.isEmpty() ? kGridTop : m_canvas.spriteTop(icons.first());
    // The empty cell is laid out as one more item after all the icons, anchored at the first row's
    // top, so it lands where the next shortcut would.
    const QPoint icon =
        ::layoutGrid(geometry, {cell}, GridStart::AtAnchor, firstRow, 0, int(icons.size()))
            .places.value(0)
            .icon;
    // In mode 3 the cell is titleWidth wide, centred on the icon, and tall enough for the icon and
    // its title room; in other modes a titled cell is widened by titleWidth beside the icon.
    if (mode == 3)
        return {icon.x() - (m.titleWidth - h) / 2, icon.y(), m.titleWidth,
                h + 5 + m.titleAllowance + 2};
    return {icon, QSize(m.hasTitle ? h + 5 + m.titleWidth : h, h)};
}

int ShortcutGrid::columns() const
{
    return columnCount(m_window.width(), m_state.view.viewMode, m_state.view.sideBySide);
}

int ShortcutGrid::shortcutsInFirstRow() const
{
    const QList<int> &icons = m_state.shortcutIconSprites;
    int k = 0;
    // Counts the icons at the start that share the first icon's top; an empty grid gives 0.
    while (k < icons.size() && m_canvas.spriteTop(icons[k]) == m_canvas.spriteTop(icons.first()))
        ++k;
    return k;
}

void ShortcutGrid::showFocusFrame()
{
    // Commands that remove shortcuts leave the focus on the one that took the last place.
    int &k = m_state.selection.focusedShortcut;
    const int n = int(m_state.shortcutIconSprites.size());
    if (emptyCellFocused()) {
        const QRect cell = emptyCellRect();
        // The empty cell's frame is shown only when focus is shown and the cell has not scrolled
        // above the grid.
        m_canvas.setFocusFrame(m_focusShown && cell.top() >= 0 ? cell.adjusted(-4, -4, 4, 4)
                                                               : QRect());
        return;
    }
    m_emptyCellFocused = false;
    k = std::min(k, n);
    // No frame is shown when focus is hidden, nothing is focused, or the focused row is scrolled
    // away.
    if (!m_focusShown || k == 0 || !isShown(k)) {
        m_canvas.setFocusFrame({});
        return;
    }
    // The frame takes in the icon and, when it has one, its title.
    QRect frame = iconRect(k);
    if (k <= m_state.shortcutTitleSprites.size()) {
        const int id = m_state.shortcutTitleSprites[k - 1];
        frame |= QRect(m_canvas.spriteLeft(id), m_canvas.spriteTop(id), m_canvas.spriteWidth(id),
                       m_canvas.spriteHeight(id));
    }
    m_canvas.setFocusFrame(frame.adjusted(-4, -4, 4, 4)); // outside the hover mark
}
