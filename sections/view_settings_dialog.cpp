/*
 * Edits and stores the current section's own view mode, side-by-side flag and backdrop. The
 * constructor reads both records from the current category's section file into the widgets and
 * into m_backdrop. From then on, m_backdrop follows each change made through the menu, the colour
 * and file pickers and the text box, and showBackdropChoice redraws the swatch and the menu marks
 * after each one. confirm merges the check box and text box into a copy of m_backdrop and refuses
 * a backdrop text too long for its field. It then writes both records and reloads the grid only if
 * either write changed something.
 */
#include "sections/view_settings_dialog.h"

#include "sections/section_commands.h"
#include "sections/section_view.h"
#include "store/data_paths.h"
#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/look.h"
#include "view/shortcut_grid.h"

#include "platform/file_pickers.h"
#include "platform/picture_file.h"
#include "store/gbk_text.h"
#include "view/notice.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {
// The width of the section file's fields, in GBK bytes.
constexpr qsizetype kBackdropFieldBytes = 255;
const QString kPictureFilter = QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.webp);;所有文件 (*)");

// The file belongs to the current category; the section within it is picked by currentSection at
// each call.
QString sectionFileOf(const CommandContext &context)
{
    return context.paths.sectionFile(context.launcher.state().selection.currentCategory);
}
} // namespace

ViewSettingsDialog::ViewSettingsDialog(const CommandContext &context) : QDialog(&context.window), m_context(context)
{
    setWindowTitle(QStringLiteral("特定视图"));
    // alwaysOnTop is called only when it is set, so an unset one counts as not on top.
    closeBoxOnly(*this, context.alwaysOnTop && context.alwaysOnTop());
    setModal(true);
    setFixedSize(dialogClientSize({312, 212}));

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
    m_ownBackdrop = new QCheckBox(QStringLiteral("特定背景"), this);
    m_ownBackdrop->setGeometry(15, 95, 90, 16);
    m_backdropFile = new QLineEdit(this);
    m_backdropFile->setGeometry(33, 119, 231, 20);
    m_backdropFile->setPlaceholderText(QStringLiteral("图片文件，或点右边的方块选颜色"));
    m_backdropBox = new QToolButton(this);
    m_backdropBox->setGeometry(270, 119, 20, 20);
    m_backdropBox->setToolTip(QStringLiteral("选择背景颜色或图片"));
    m_backdropBox->setPopupMode(QToolButton::InstantPopup);
    m_backdropBox->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_backdropBox->setIconSize({14, 14});
    buildBackdropMenu();
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(161, 149, 64, 24);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(228, 149, 64, 24);

    const SectionViewSettings view =
        readSectionView(context.files, sectionFileOf(context), context.launcher.state().selection.currentSection);
    m_ownMode->setChecked(view.ownMode);
    // Stored modes run 1 to 5 and the combo's items 0 to 4 in the same order, so mode 3 selects
    // the third item.
    m_modes->setCurrentIndex(view.mode - 1);
    m_sideBySide->setChecked(view.sideBySide);
    // m_backdrop starts as the stored backdrop, and every later choice edits it in place until
    // confirm.
    m_backdrop = readSectionBackdrop(context.files, sectionFileOf(context), context.launcher.state().selection.currentSection);
    m_ownBackdrop->setChecked(m_backdrop.shown);
    // Only a picture kind has a path to show; a stored colour leaves the box empty.
    if (m_backdrop.kind == SectionBackdrop::Kind::Fill || m_backdrop.kind == SectionBackdrop::Kind::Tile)
        m_backdropFile->setText(m_backdrop.picture);
    showBackdropChoice();
    // A path typed or pasted is a picture.
    connect(m_backdropFile, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typing replaces the picture. A Colour or None kind becomes Fill, or None when the text
        // is emptied, while Tile stays Tile even when empty, so the chosen layout survives
        // retyping.
        m_backdrop.picture = text.trimmed();
        if (m_backdrop.kind != SectionBackdrop::Kind::Tile)
            m_backdrop.kind = m_backdrop.picture.isEmpty() ? SectionBackdrop::Kind::None : SectionBackdrop::Kind::Fill;
        showBackdropChoice();
    });

    connect(ok, &QPushButton::clicked, this, &ViewSettingsDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    settleDialogFrame(*this);
}

ViewSettingsDialog::~ViewSettingsDialog() = default;

void ViewSettingsDialog::buildBackdropMenu()
{
    auto *menu = new QMenu(m_backdropBox);
    connect(menu->addAction(QStringLiteral("选择颜色(&C)...")), &QAction::triggered, this, [this] {
        // The colour is stored with red in the low byte, green next and blue above, so 0x0080FF
        // opens the picker on red 255, green 128, blue 0.
        const int bgr = m_backdrop.colour;
        const QColor initial(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        if (const auto chosen = m_context.pickers.chooseColour(this, initial)) {
            // The chosen colour is packed back the same way: red 255, green 128, blue 0 gives
            // 0x80FF.
            chooseBackdropColour(chosen->red() | chosen->green() << 8 | chosen->blue() << 16);
        }
    });
    connect(menu->addAction(QStringLiteral("选择图片(&P)...")), &QAction::triggered, this, [this] {
        const QString path = m_context.pickers.openFile(
            this, QStringLiteral("选择背景图片"), kPictureFilter, platform::PickerKind::Pictures);
        // An empty path means the picker was cancelled, and the choice stays as it was.
        if (!path.isEmpty())
            chooseBackdropPicture(path);
    });
    menu->addSeparator();
    // The group makes the two layout actions exclusive, so the check mark moves between them.
    auto *layouts = new QActionGroup(menu);
    m_fill = menu->addAction(QStringLiteral("拉伸填满(&F)"));
    m_tile = menu->addAction(QStringLiteral("平铺(&T)"));
    for (QAction *action : {m_fill, m_tile}) {
        action->setCheckable(true);
        layouts->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            // These actions are enabled only for picture kinds (see showBackdropChoice), so this
            // only switches a picture between Fill and Tile.
            m_backdrop.kind = action == m_tile ? SectionBackdrop::Kind::Tile : SectionBackdrop::Kind::Fill;
            showBackdropChoice();
        });
    }
    m_backdropBox->setMenu(menu);
}

void ViewSettingsDialog::chooseBackdropColour(int bgr)
{
    m_backdrop.kind = SectionBackdrop::Kind::Colour;
    m_backdrop.colour = bgr;
    // confirm takes the picture from the text box, so clearing the box keeps an old path out of a
    // colour backdrop.
    m_backdropFile->clear();
    // Choosing a colour or a picture also switches the section's own backdrop on.
    m_ownBackdrop->setChecked(true);
    showBackdropChoice();
}

void ViewSettingsDialog::chooseBackdropPicture(const QString &path)
{
    // A picture chosen while Tile is in effect keeps tiling; any other kind becomes Fill.
    if (m_backdrop.kind != SectionBackdrop::Kind::Tile)
        m_backdrop.kind = SectionBackdrop::Kind::Fill;
    m_backdrop.picture = path;
    m_backdropFile->setText(path);
    // Cursor position 0 keeps the start of a long path in view.
    m_backdropFile->setCursorPosition(0);
    m_ownBackdrop->setChecked(true);
    showBackdropChoice();
}

void ViewSettingsDialog::showBackdropChoice()
{
    const bool picture = m_backdrop.kind == SectionBackdrop::Kind::Fill || m_backdrop.kind == SectionBackdrop::Kind::Tile;
    m_fill->setEnabled(picture);
    m_tile->setEnabled(picture);
    // Fill shows as checked for every kind but Tile, so the group always has one mark, even while
    // both actions are disabled.
    m_fill->setChecked(m_backdrop.kind != SectionBackdrop::Kind::Tile);
    m_tile->setChecked(m_backdrop.kind == SectionBackdrop::Kind::Tile);
    // The box shows the colour chosen, or the picture's own small likeness.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is made in device pixels and tagged with the ratio: at ratio 2 it is 28 by 28
    // pixels, drawn as 14 by 14.
    QPixmap swatch(QSize(14, 14) * ratio);
    swatch.setDevicePixelRatio(ratio);
    const int bgr = m_backdrop.colour;
    // Only a colour backdrop tints the swatch; pictures and None start from white.
    swatch.fill(m_backdrop.kind == SectionBackdrop::Kind::Colour ? QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)
                                                                 : QColor(Qt::white));
    if (picture) {
        // The picture is read at the swatch's pixel size; a file that cannot be read leaves the
        // white swatch as it is.
        const QImage image = platform::readPicture(m_backdrop.picture, int(14 * ratio));
        if (!image.isNull()) {
            QPainter painter(&swatch);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, 14, 14), image);
        }
    }
    // The frame is painted last, over any picture, so every kind of swatch gets the same edge.
    QPainter frame(&swatch);
    frame.setPen(look::colours().swatchFrame);
    frame.drawRect(0, 0, 13, 13);
    frame.end();
    m_backdropBox->setIcon(swatch);
}

void ViewSettingsDialog::confirm()
{
    SectionBackdrop backdrop = m_backdrop;
    // The widgets give the final shown flag and path; a None kind with a path left in the box is
    // stored as Fill.
    backdrop.shown = m_ownBackdrop->isChecked();
    backdrop.picture = m_backdropFile->text().trimmed();
    if (backdrop.kind != SectionBackdrop::Kind::Colour && !backdrop.picture.isEmpty() &&
        backdrop.kind == SectionBackdrop::Kind::None)
        backdrop.kind = SectionBackdrop::Kind::Fill;
    // The whole backdrop text must fit the 255-byte field in GBK. Otherwise the notice shows,
    // nothing is written and the dialog stays open.
    if (gbk::length(sectionBackdropText(backdrop)) > kBackdropFieldBytes) {
        showNotice(QStringLiteral("图片路径太长，请换一个路径较短的图片。"), {NoticeButtons::Ok, NoticeIcon::Warning},
                   kNoticeCaption, this);
        return;
    }
    const QString file = sectionFileOf(m_context);
    const int m = m_context.launcher.state().selection.currentSection;
    const SectionViewSettings view{m_ownMode->isChecked(), m_modes->currentIndex() + 1, m_sideBySide->isChecked()};
    // The backdrop is written before the test, so that the || cannot skip this write when the view
    // changed.
    const bool backdropChanged = writeSectionBackdrop(m_context.files, file, m, backdrop);
    // The grid is reloaded only when a write changed a field; an unchanged dialog just closes.
    if (writeSectionView(m_context.files, file, m, view) || backdropChanged) {
        m_context.launcher.loadShortcuts();
        m_context.launcher.grid().updateScrollIndicators();
    }
    accept();
}
