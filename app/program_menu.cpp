/*
 * Builds the program's popup menu once in the constructor: an exclusive pair of window levels, a
 * moving lock, backup and restore, a look submenu, pinyin entries and quit. Each choice applies
 * itself and writes its setting; the record files are flushed only when the write succeeds.
 * applySettings and showLookChoice make the ticks match what is stored, and popupAboveCorner opens
 * the menu above the bottom-left skin piece.
 */
#include "app/program_menu.h"

#include "app/main_window.h"
#include "shortcuts/pinyin_settings_dialog.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/launcher_state.h"
#include "view/sprite_canvas.h"
#include "view/look.h"

#include <QActionGroup>
#include <QMenu>

namespace {
// The stored window levels.
const QString kLevelOnTop = QStringLiteral("1");
// chooseLevel stores one of these two values under Setting::WindowLevel.
const QString kLevelPinned = QStringLiteral("2");
// The menu's bottom overlaps the corner by this much.
constexpr int kCornerOverlap = 10;
} // namespace

ProgramMenu::ProgramMenu(MainWindow &window, RecordFileService &files, const DataPaths &paths,
                         LauncherState &state)
    : m_window(window), m_files(files), m_paths(paths), m_state(state),
      m_menu(std::make_unique<QMenu>(QStringLiteral("程序总菜单")))
{
    QMenu *m = m_menu.get();
    // The group is parented to the menu object, not to the QMenu.
    auto *level = new QActionGroup(this); // exclusive: choosing the ticked entry keeps it ticked
    m_actions[AlwaysOnTop] = m->addAction(QStringLiteral("总在最上(&Z)"));
    m_actions[PinnedToDesktop] = m->addAction(QStringLiteral("钉在桌面(&D)"));
    m_actions[MovingLocked] = m->addAction(QStringLiteral("禁止移动(&J)"));
    m->addSeparator();
    // Carrying the data
    m_actions[BackupData] = m->addAction(QStringLiteral("备份数据(&B)..."));
    m_actions[RestoreData] = m->addAction(QStringLiteral("恢复数据(&R)..."));
    m->addSeparator();
    m_actions[Quit] = m->addAction(QStringLiteral("退出程序(&X)"));
    // The pinyin and look entries are made checkable where they are created below.
    for (Entry e : {AlwaysOnTop, PinnedToDesktop, MovingLocked})
        m_actions[e]->setCheckable(true);
    level->addAction(m_actions[AlwaysOnTop]);
    level->addAction(m_actions[PinnedToDesktop]);

    connect(m_actions[AlwaysOnTop], &QAction::triggered, this, [this] { chooseLevel(true); });
    connect(m_actions[PinnedToDesktop], &QAction::triggered, this, [this] { chooseLevel(false); });
    // The new state is stored before movingLockedChanged is emitted. It is written whether or not
    // anything is connected.
    connect(m_actions[MovingLocked], &QAction::triggered, this, [this](bool locked) {
        store(int(Setting::MovingLocked), locked ? schema::kTrue : schema::kFalse);
        emit movingLockedChanged(locked);
    });
    // Quit closes the window rather than the application, so MainWindow::closeEvent runs and emits
    // closing.
    connect(m_actions[Quit], &QAction::triggered, &m_window, &QWidget::close);

    // Finding by pinyin, above the exit.
    m_actions[PinyinMatching] = new QAction(QStringLiteral("拼音查找(&P)"), m);
    m_actions[PinyinMatching]->setCheckable(true);
    // Stays checked until applySettings sets the stored value.
    m_actions[PinyinMatching]->setChecked(true);
    m->insertAction(m_actions[Quit], m_actions[PinyinMatching]);
    m_actions[PinyinSettings] = new QAction(QStringLiteral("拼音设置(&Y)..."), m);
    m->insertAction(m_actions[Quit], m_actions[PinyinSettings]);
    m->insertSeparator(m_actions[Quit]);
    connect(m_actions[PinyinMatching], &QAction::triggered, this, [this](bool on) {
        store(int(Setting::PinyinMatching), on ? schema::kTrue : schema::kFalse);
    });
    connect(m_actions[PinyinSettings], &QAction::triggered, this, &ProgramMenu::choosePinyin);
    // The look, above the exit too.
    QMenu *looks = new QMenu(QStringLiteral("外观(&W)"), m);
    auto *lookGroup = new QActionGroup(this);
    const std::pair<Entry, QString> lookEntries[] = {{LookSystem, QStringLiteral("跟随系统(&S)")},
                                                     {LookLight, QStringLiteral("浅色(&L)")},
                                                     {LookDark, QStringLiteral("深色(&D)")}};
    for (const auto &[entry, text] : lookEntries) {
        m_actions[entry] = looks->addAction(text);
        m_actions[entry]->setCheckable(true);
        lookGroup->addAction(m_actions[entry]);
        connect(m_actions[entry], &QAction::triggered, this,
                [this, entry = entry] { chooseLook(entry); });
    }
    // Stays ticked until showLookChoice shows the stored choice.
    m_actions[LookSystem]->setChecked(true);
    m->insertMenu(m_actions[PinyinMatching], looks);

    // Reset on every hide, whatever closed the menu.
    connect(m, &QMenu::aboutToHide, this, [this] { m_state.view.menuOpen = 0; });
}

ProgramMenu::~ProgramMenu() = default;

void ProgramMenu::applySettings(const StoredSettings &settings)
{
    // Only one entry is set; the exclusive group unticks the other.
    m_actions[settings.alwaysOnTop ? AlwaysOnTop : PinnedToDesktop]->setChecked(true);
    m_actions[MovingLocked]->setChecked(settings.movingLocked);
    m_actions[PinyinMatching]->setChecked(settings.pinyinMatching);
    // The fuzzy pairs and double pinyin are not in StoredSettings, so they are read from their
    // named settings here.
    m_fuzzy = parseFuzzyPairs(
        readNamedSetting(m_files, m_paths, QString::fromUtf16(kPinyinFuzzySetting)));
    m_doublePinyin = parseDoublePinyin(
        readNamedSetting(m_files, m_paths, QString::fromUtf16(kDoublePinyinSetting)));
    showLookChoice();
}

void ProgramMenu::showLookChoice()
{
    const look::Choice chosen = look::choice();
    // Any choice other than Light or Dark shows as the system entry.
    m_actions[chosen == look::Choice::Light  ? LookLight
              : chosen == look::Choice::Dark ? LookDark
                                             : LookSystem]
        ->setChecked(true);
}

void ProgramMenu::chooseLook(int entry)
{
    const look::Choice chosen = entry == LookLight  ? look::Choice::Light
                                : entry == LookDark ? look::Choice::Dark
                                                    : look::Choice::System;
    // The look is applied before it is written, so it changes even when the write fails.
    look::apply(chosen);
    if (writeNamedSetting(m_files, m_paths, QString::fromUtf16(kLookSetting),
                          look::choiceText(chosen)))
        (void)m_files.flush();
}

bool ProgramMenu::alwaysOnTop() const
{
    return m_actions[AlwaysOnTop]->isChecked();
}

bool ProgramMenu::movingLocked() const
{
    return m_actions[MovingLocked]->isChecked();
}

PinyinOptions ProgramMenu::pinyinOptions() const
{
    return {m_actions[PinyinMatching]->isChecked(), m_fuzzy, m_doublePinyin};
}

void ProgramMenu::setPinyinOptions(const PinyinOptions &options)
{
    m_fuzzy = options.fuzzy;
    m_doublePinyin = options.doublePinyin;
    // && stops at the first failed write. Then the double-pinyin setting is not written and
    // nothing is flushed, though both are already changed in memory.
    if (writeNamedSetting(m_files, m_paths, QString::fromUtf16(kPinyinFuzzySetting),
                          fuzzyPairsText(m_fuzzy)) &&
        writeNamedSetting(m_files, m_paths, QString::fromUtf16(kDoublePinyinSetting),
                          doublePinyinText(m_doublePinyin)))
        (void)m_files.flush();
}

void ProgramMenu::choosePinyin()
{
    PinyinSettingsDialog dialog(&m_window, alwaysOnTop(), pinyinOptions());
    // Options change only when the modal dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        setPinyinOptions(dialog.options());
}

void ProgramMenu::popupAboveCorner()
{
    // Measured when first needed: measuring loads the menu's font, which the start need not pay.
    if (m_state.view.popupMenuHeight == 0)
        m_state.view.popupMenuHeight = m_menu->sizeHint().height();
    // The height is cached on the first popup. With a height of 200, the menu opens at (0, 10 −
    // 200) = (0, −190) from the piece's top-left. Its top sits 190 above the piece, and its bottom
    // covers the piece's top 10 pixels.
    const QWidget *corner = m_window.piece(MainWindow::BottomLeft);
    m_menu->popup(corner->mapToGlobal(QPoint(0, kCornerOverlap - m_state.view.popupMenuHeight)));
}

void ProgramMenu::chooseLevel(bool alwaysOnTop)
{
    // The level changes at once. If writing the setting fails, nothing is flushed.
    m_window.setAlwaysOnTop(alwaysOnTop);
    store(int(Setting::WindowLevel), alwaysOnTop ? kLevelOnTop : kLevelPinned);
}

void ProgramMenu::store(int record, const QString &value)
{
    // flush runs only after a successful write, and its own result is discarded.
    if (writeSetting(m_files, m_paths, record, value))
        (void)m_files.flush();
}
