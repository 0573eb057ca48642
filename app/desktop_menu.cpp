/*
 * Adds four entries to the program menu and connects them. Two checkable entries ask
 * SessionEntries to write or remove desktop entries. A third is a checkable switch for the
 * shortcut hotkeys, and the fourth opens the show/hide key dialog. The two key settings go through
 * DesktopKeys and are written to the settings file by store. The session ticks are read from
 * SessionEntries each time the menu opens. Failures of menu actions are shown as warning notices,
 * while applySettings applies the stored values silently.
 */
#include "app/desktop_menu.h"

#include "app/desktop_keys.h"
#include "app/program_menu.h"
#include "app/show_hide_key_dialog.h"
#include "platform/session_entries.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/notice.h"

#include <QAction>
#include <QMenu>

DesktopMenu::DesktopMenu(ProgramMenu &menu, QWidget &owner, RecordFileService &files,
                         const DataPaths &paths, DesktopKeys &keys,
                         const platform::SessionEntries &entries,
                         std::function<QList<QImage>()> pictures)
    : m_menu(menu), m_owner(owner), m_files(files), m_paths(paths), m_keys(keys),
      m_entries(entries), m_pictures(std::move(pictures))
{
    QMenu *m = m_menu.menu();
    // Above the separator that stands over the exit, behind a separator of their own.
    QAction *before = m_menu.action(ProgramMenu::Quit);
    const QList<QAction *> all = m->actions();
    // When the exit has a separator right above it, the block goes above that separator. The
    // result is: new separator, the four entries, the old separator, exit. at > 0 rules out "not
    // found" (-1) and a first entry with nothing above it.
    if (const qsizetype at = all.indexOf(before); at > 0 && all[at - 1]->isSeparator())
        before = all[at - 1];
    m->insertSeparator(before);
    auto add = [&](Entry e, const QString &text, bool checkable) {
        // The menu is the parent, so it owns the actions.
        m_actions[e] = new QAction(text, m);
        m_actions[e]->setCheckable(checkable);
        m->insertAction(before, m_actions[e]);
    };
    add(StartWithSession, QStringLiteral("开机自动启动(&A)"), true);
    add(ApplicationsMenu, QStringLiteral("添加到应用程序菜单(&M)"), true);
    add(ShortcutHotkeys, QStringLiteral("启用快捷方式热键(&H)"), true);
    add(ShowHideKey, QStringLiteral("显示/隐藏热键(&K)..."), false);

    connect(m_actions[StartWithSession], &QAction::triggered, this, &DesktopMenu::startWithSession);
    connect(m_actions[ApplicationsMenu], &QAction::triggered, this,
            &DesktopMenu::listInApplicationsMenu);
    connect(m_actions[ShortcutHotkeys], &QAction::triggered, this,
            &DesktopMenu::switchShortcutHotkeys);
    connect(m_actions[ShowHideKey], &QAction::triggered, this, &DesktopMenu::chooseShowHideKey);
    // Read when the menu opens, not at start: the files may be made or removed by hand.
    connect(m, &QMenu::aboutToShow, this, &DesktopMenu::updateTicks);
}

DesktopMenu::~DesktopMenu() = default;

void DesktopMenu::applySettings(const StoredSettings &settings)
{
    // The text is kept as stored, even when the key is not taken, so the dialog can show it.
    m_showHideText = settings.showHideHotkey;
    (void)m_keys.setShowHideKey(parseHotkey(m_showHideText));
    // setChecked does not emit triggered, so switchShortcutHotkeys does not run and nothing is
    // stored again.
    m_actions[ShortcutHotkeys]->setChecked(settings.shortcutHotkeys);
    if (settings.shortcutHotkeys)
        (void)m_keys.setShortcutKeysOn(true);
}

void DesktopMenu::updateTicks()
{
    m_actions[StartWithSession]->setChecked(m_entries.startsWithSession());
    m_actions[ApplicationsMenu]->setChecked(m_entries.inApplicationsMenu());
}

void DesktopMenu::startWithSession(bool on)
{
    // An empty string means success; any other text is the message to show.
    if (const QString failure = m_entries.setStartsWithSession(on); !failure.isEmpty())
        showNotice(failure, {NoticeButtons::Ok, NoticeIcon::Warning});
    // The ticks are read again after a failure too, so the entry shows the real state rather than
    // the clicked one.
    updateTicks();
}

void DesktopMenu::listInApplicationsMenu(bool on)
{
    // The pictures are fetched only when adding the entry.
    if (const QString failure =
            m_entries.setInApplicationsMenu(on, on ? m_pictures() : QList<QImage>());
        !failure.isEmpty())
        showNotice(failure, {NoticeButtons::Ok, NoticeIcon::Warning});
    updateTicks();
}

void DesktopMenu::switchShortcutHotkeys(bool on)
{
    // The choice is stored before the keys are taken, and it is stored even if the desktop offers
    // no global keys.
    store(int(Setting::ShortcutHotkeys), on ? schema::kTrue : schema::kFalse);
    const QList<HotkeyIssue> issues = m_keys.setShortcutKeysOn(on);
    // With no global keys at all, one general warning replaces the per-shortcut issues.
    if (on && !m_keys.isAvailable())
        showNotice(QStringLiteral("这个桌面不向程序提供全局热键，快捷方式热键现在不起作用。"),
                   {NoticeButtons::Ok, NoticeIcon::Warning});
    else if (const QString notice = hotkeyNotice(issues); !notice.isEmpty())
        showNotice(notice, {NoticeButtons::Ok, NoticeIcon::Warning});
}

void DesktopMenu::shortcutSaved(ShortcutPlace place)
{
    if (!m_keys.shortcutKeysOn())
        return;
    // The keys are taken again, and only the issues issuesOf keeps for the saved place are told.
    if (const QString notice = hotkeyNotice(issuesOf(m_keys.setShortcutKeysOn(true), place));
        !notice.isEmpty())
        showNotice(notice, {NoticeButtons::Ok, NoticeIcon::Warning});
}

void DesktopMenu::chooseShowHideKey()
{
    // The key as stored, also when another program held it at start.
    ShowHideKeyDialog dialog(
        &m_owner, m_menu.alwaysOnTop(), m_showHideText, m_keys.isAvailable(),
        [this](std::optional<QKeyCombination> key) { return m_keys.setShowHideKey(key); });
    // If the dialog is cancelled, nothing is stored and the shortcut keys are left alone.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's text becomes the stored value, which applySettings parses on the next start.
    m_showHideText = dialog.chosenText();
    store(int(Setting::ShowHideHotkey), m_showHideText);
    // A shortcut may have to give its key up, or may get one back.
    if (m_keys.shortcutKeysOn())
        (void)m_keys.setShortcutKeysOn(true);
}

void DesktopMenu::store(int record, const QString &value)
{
    // Flushing happens only after a successful write, and its result is not checked.
    if (writeSetting(m_files, m_paths, record, value))
        (void)m_files.flush();
}
