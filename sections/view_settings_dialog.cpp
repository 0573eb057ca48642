#include "sections/view_settings_dialog.h"

#include "sections/section_commands.h"
#include "sections/section_view.h"
#include "store/data_paths.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString sectionFileOf(const CommandContext &context)
{
    return context.paths.sectionFile(context.launcher.state().selection.currentCategory);
}
} // namespace

ViewSettingsDialog::ViewSettingsDialog(const CommandContext &context) : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("特定视图"));
    setWindowFlag(Qt::WindowStaysOnTopHint, context.alwaysOnTop && context.alwaysOnTop());
    setModal(true);
    setFixedSize(312, 212);

    auto *label = new QLabel(QStringLiteral("栏目：") + currentSectionTitle(context), this);
    label->setGeometry(15, 13, 280, 16);
    m_ownMode = new QCheckBox(QStringLiteral("特定样式"), this);
    m_ownMode->setGeometry(15, 35, 90, 24);
    m_modes = new QComboBox(this);
    m_modes->setGeometry(33, 64, 151, 20);
    m_modes->addItems({QStringLiteral("小图标 - 正常"), QStringLiteral("小图标 - 标题隐藏"), QStringLiteral("大图标 - 正常"),
                       QStringLiteral("大图标 - 标题隐藏"), QStringLiteral("大图标 - 标题居右")});
    m_sideBySide = new QCheckBox(QStringLiteral("允许横排"), this);
    m_sideBySide->setGeometry(196, 62, 90, 24);
    // A background of its own per section is not stored yet: shown, but not offered.
    auto *background = new QCheckBox(QStringLiteral("特定背景"), this);
    background->setGeometry(15, 95, 90, 16);
    background->setEnabled(false);
    auto *backgroundFile = new QLineEdit(this);
    backgroundFile->setGeometry(33, 119, 231, 20);
    backgroundFile->setEnabled(false);
    auto *preview = new QLabel(this);
    preview->setGeometry(270, 119, 20, 20);
    preview->setFrameShape(QFrame::Box);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(161, 149, 64, 24);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(228, 149, 64, 24);

    const SectionViewSettings view =
        readSectionView(context.files, sectionFileOf(context), context.launcher.state().selection.currentSection);
    m_ownMode->setChecked(view.ownMode);
    m_modes->setCurrentIndex(view.mode - 1);
    m_sideBySide->setChecked(view.sideBySide);

    connect(ok, &QPushButton::clicked, this, &ViewSettingsDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ViewSettingsDialog::~ViewSettingsDialog() = default;

void ViewSettingsDialog::confirm()
{
    const SectionViewSettings view{m_ownMode->isChecked(), m_modes->currentIndex() + 1, m_sideBySide->isChecked()};
    if (writeSectionView(m_context.files, sectionFileOf(m_context), m_context.launcher.state().selection.currentSection,
                         view)) {
        m_context.launcher.loadShortcuts();
        m_context.launcher.grid().updateScrollIndicators();
    }
    accept();
}
