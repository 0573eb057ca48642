/*
 * Builds the two-page dialog that edits the selected shortcut and writes it back through
 * editShortcut. The constructor reads the record and keeps the stored title, address, icon and
 * remark beside what the boxes show. fields() later turns each box back into stored text, keeping
 * the stored bytes while a box is unchanged. The colour lives in m_colour as a 0x00BBGGRR value,
 * set by the swatches, the colour picker and setColour alike; the icon previews follow the icon
 * box through showPreviews. Controls are placed at fixed rectangles in tab-widget pixels, which
 * showEvent lines up once the pages are shown.
 */
#include "shortcuts/edit_shortcut_dialog.h"

#include "platform/file_pickers.h"
#include "platform/icon_provider.h"
#include "platform/path_text.h"
#include "platform/shell.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/dialog_look.h"
#include "shortcuts/hotkey_box.h"
#include "shortcuts/picture_box.h"
#include "shortcuts/shortcut_address.h"
#include "store/data_paths.h"
#include "view/dialog_frame.h"
#include "view/launcher.h"
#include "view/notice.h"
#include "view/shown_place.h"
#include "view/text_limit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The caption and filter shared by the file picker and the icon picker.
const QString kOpenCaption = QStringLiteral("打开");
const QString kAllFiles = QStringLiteral("所有文件(*.*)|*.*");
// Both page holders take this rectangle's size, so their controls can use the tab widget's
// coordinates.
const QRect kTabRect(7, 8, 321, 344);
// The top of the three browse boxes; the icon box sits on its own row at kIconRow.
constexpr int kBrowseRow = 96;
constexpr int kFieldsRight = 305; // the right edge of the boxes
constexpr int kIconRow = 151;

// A picture of the browse boxes, drawn at the screen's pixel ratio.
enum class BrowsePicture { File, Folder, System };
// Drawn in 16 logical pixels on a pixmap of 16 times the ratio. The half-pixel coordinates put
// 1-pixel lines on pixel centres, so antialiasing keeps them sharp.
QPixmap browsePicture(BrowsePicture which)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap picture(QSize(16, 16) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    switch (which) {
    case BrowsePicture::File: {
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawPolyline(QPolygonF{{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}});
        for (qreal y : {7.5, 9.5, 11.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    case BrowsePicture::Folder: {
        p.setBrush(QColor(0xF2, 0xC9, 0x4C));
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6.0, 3.5);
        folder.lineTo(7.5, 5.0);
        folder.lineTo(14.5, 5.0);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        p.drawPath(folder);
        p.drawLine(QPointF(1.5, 7.0), QPointF(14.5, 7.0));
        break;
    }
    case BrowsePicture::System:
        p.setBrush(QColor(0xB8, 0xD8, 0xF0));
        p.drawRect(QRectF(1.5, 2.5, 13, 9));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(QRectF(5.5, 12.5, 5, 2));
        break;
    }
    return picture;
}

// A sunken line under a row of controls, from the labels' left edge to the fields' right edge
// at every scale.
QFrame *placeSeparator(QWidget &parent, int left, int right, int y)
{
    auto *line = new QFrame(&parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(left, y, right - left, 3);
    return line;
}

QCheckBox *placeCheckBox(QWidget &parent, const QString &text, const QRect &at)
{
    auto *box = new QCheckBox(text, &parent);
    box->setGeometry(at);
    // Widened to its size hint, as placeLabel does for labels, so a long caption is not cut.
    box->resize(std::max(at.width(), box->sizeHint().width()), at.height());
    return box;
}

QLineEdit *placeEdit(QWidget &parent, const QRect &at)
{
    auto *edit = new QLineEdit(&parent);
    edit->setGeometry(at);
    return edit;
}

} // namespace

// The values are 0x00BBGGRR, so red 255 sits in the low byte, blue 16711680 is 0xFF0000 and yellow
// 65535 is red plus green.
const std::array<std::pair<int, const char16_t *>, 8> &EditShortcutDialog::swatchColours()
{
    static const std::array<std::pair<int, const char16_t *>, 8> swatches{{
        {0, u"黑色"},
        {255, u"红色"},
        {65280, u"绿色"},
        {65535, u"黄色"},
        {16711680, u"蓝色"},
        {16711935, u"品红"},
        {16776960, u"艳青"},
        {16777215, u"白色"},
    }};
    return swatches;
}

QString EditShortcutDialog::parametersHelp()
{
    // What the desktop does with them here: X11 lets the launcher ask the window manager, but
    // not hide another program's window for good.
    return QStringLiteral(
        "[非重复]  :如果该进程已经存在,则不启动\r\n[非显示]  :以隐藏的方式启动程序\r\n"
        "[最小]   :以最小化的方式启动程序\r\n[最大]   :以最大化的方式启动程序\r\n\r\n"
        "在 Linux 上：只对作为命令行启动的地址有效，由窗口管理器作用于程序的第一个窗口；"
        "[非显示] 的程序以最小化的方式启动；没有窗口管理器时照常启动。");
}

EditShortcutDialog::EditShortcutDialog(const CommandContext &context, int k)
    : QDialog(&context.window), m_context(context), m_k(k)
{
    setWindowTitle(QStringLiteral("修改快捷方式"));
    prepareDialog(*this, {342, 417}, m_context.alwaysOnTop());

    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(kTabRect);
    auto *generalPage = new QWidget;
    auto *notesPage = new QWidget;
    m_tabs->addTab(generalPage, QStringLiteral("  常规  "));
    m_tabs->addTab(notesPage, QStringLiteral("  备注  "));
    // The controls of a page are placed in the tab strip's own pixels; showEvent moves each
    // holder so that its origin lies on the tab strip's.
    m_general = new QWidget(generalPage);
    m_general->resize(kTabRect.size());
    m_notes = new QWidget(notesPage);
    m_notes->resize(kTabRect.size());
    buildGeneralPage(*m_general);
    m_remark = new QPlainTextEdit(m_notes);
    m_remark->setGeometry(16, 40, 289, 288);
    // Every field of a shortcut holds the same number of bytes.
    const int bytes = schema::shortcutFields()[ShortcutTitle - 1].maxLength;
    limitToGbkBytes(m_title, bytes);
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{m_address, m_icon, m_parameters, m_hotkey})
        limitToGbkBytes(edit, bytes);
    limitToGbkBytes(m_remark, bytes);

    m_confirm = placeButton(*this, QStringLiteral("确定"), {178, 357, 72, 24});
    m_cancel = placeButton(*this, QStringLiteral("取消"), {257, 357, 72, 24});
    // Enter in any box confirms; the title's box is a combo box, which keeps Enter to itself.
    m_confirm->setDefault(true);
    connect(m_title->lineEdit(), &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    connect(m_confirm, &QPushButton::clicked, this, &EditShortcutDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The record is read from the section file the launcher shows now; a failed read leaves the
    // boxes empty and the colour at 0.
    const ShortcutFields f = readShortcutFields(m_context.files, m_context.launcher.shortcutFile(), k);
    // Suggestions are built from the address as shown, so their separators and names are the ones
    // the user sees.
    m_title->addItems(titleSuggestions(f.title, platform::shownPath(f.address)));
    m_title->setEditText(shownTitle(f.title, f.address));
    // The stored texts are kept so that fields() can return them byte for byte while their boxes
    // are untouched.
    m_storedTitle = f.title;
    m_storedAddress = f.address;
    m_storedIcon = f.icon;
    m_storedRemark = f.remark;
    m_address->setText(platform::shownAddress(f.address));
    m_address->setCursorPosition(0);
    m_icon->setText(platform::shownAddress(f.icon));
    m_icon->setCursorPosition(0);
    setColour(f.colour);
    // The remark goes through shownTitle with the address, as the title does, and fields() maps it
    // back with keptOrTypedTitle.
    m_remark->setPlainText(shownTitle(f.remark, f.address));
    m_remark->moveCursor(QTextCursor::End);
    m_hotkey->setText(f.hotkey);
    m_parameters->setText(f.parameters);
    m_minimise->setChecked(f.minimiseAfter);
    showPreviews();

    // Focus starts in the title with its text selected, so typing replaces it.
    m_title->setFocus();
    m_title->lineEdit()->selectAll();
    settleDialogFrame(*this);
}

EditShortcutDialog::~EditShortcutDialog() = default;

void EditShortcutDialog::buildGeneralPage(QWidget &page)
{
    m_largeIcon = placeLabel(page, QString(), {17, 44, 32, 32});
    m_largeIcon->setAlignment(Qt::AlignCenter);
    placeLabel(page, QStringLiteral("标题："), {57, 48, 32, 24});
    m_title = new QComboBox(&page);
    m_title->setEditable(true);
    // NoInsert keeps typed titles out of the suggestion list.
    m_title->setInsertPolicy(QComboBox::NoInsert);
    m_title->setGeometry(97, 49, 208, 20);
    placeSeparator(page, 14, kFieldsRight, 82);

    // The label stands on its box's row, like the others; the browse buttons above its right end.
    placeLabel(page, QStringLiteral("链接："), {14, 124, 32, 16});
    m_browseFile = new PictureBox(PictureBox::Kind::Browse, {223, kBrowseRow, 22, 22}, &page);
    m_browseFile->setPicture(browsePicture(BrowsePicture::File));
    m_browseFile->setToolTip(QStringLiteral("浏览文件"));
    m_browseFolder = new PictureBox(PictureBox::Kind::Browse, {249, kBrowseRow, 22, 22}, &page);
    m_browseFolder->setPicture(browsePicture(BrowsePicture::Folder));
    m_browseFolder->setToolTip(QStringLiteral("浏览目录"));
    m_system = new PictureBox(PictureBox::Kind::Browse, {276, kBrowseRow, 22, 22}, &page);
    m_system->setPicture(browsePicture(BrowsePicture::System));
    m_system->setToolTip(QStringLiteral("系统功能"));
    m_address = placeEdit(page, {57, 122, 248, 20});

    placeLabel(page, QStringLiteral("图标："), {14, 154, 32, 16});
    m_icon = placeEdit(page, {57, 152, 222, 20});
    m_iconBox = new PictureBox(PictureBox::Kind::Browse, {283, kIconRow, 22, 22}, &page);
    m_iconBox->setToolTip(QStringLiteral("浏览图标"));

    placeLabel(page, QStringLiteral("颜色："), {14, 184, 32, 16});
    m_colourButton = placeButton(page, QString(), {57, 182, 75, 20});
    // The left edges of the eight swatches, one for each entry of swatchColours().
    const int lefts[8] = {139, 159, 180, 201, 222, 243, 265, 287};
    for (int i = 0; i < 8; ++i) {
        const auto &[bgr, name] = swatchColours()[i];
        m_swatches[i] = new PictureBox(PictureBox::Kind::Swatch, {lefts[i], 182, 18, 18}, &page);
        m_swatches[i]->setColour(colourFromBgr(bgr));
        m_swatches[i]->setToolTip(QString::fromUtf16(name));
        // Structured bindings cannot be captured by name before C++20, so bgr is copied into an
        // init-capture, and each swatch sets its own value.
        connect(m_swatches[i], &PictureBox::clicked, this, [this, bgr = bgr] { setColour(bgr); });
    }
    m_setDefault = placeCheckBox(page, QStringLiteral("设为默认色"), {57, 206, 80, 16});
    m_applyAll = placeCheckBox(page, QStringLiteral("应用到本栏目所有快捷方式"), {143, 206, 168, 16});

    placeLabel(page, QStringLiteral("参数："), {13, 232, 40, 16});
    m_parameters = placeEdit(page, {57, 230, 184, 20});
    m_help = placeButton(page, QStringLiteral("参数说明"), {245, 230, 60, 20});
    placeLabel(page, QStringLiteral("热键："), {13, 269, 36, 16});
    m_hotkey = new HotkeyBox(&page);
    m_hotkey->setGeometry(57, 266, 194, 20);
    m_recordHotkey = placeButton(page, QStringLiteral("录制"), {255, 266, 50, 20});
    m_recordHotkey->setToolTip(QStringLiteral("按下要用的键，代替输入"));
    // Recording takes place in the hotkey box; fields() only reads the box's text.
    connect(m_recordHotkey, &QPushButton::clicked, m_hotkey, &HotkeyBox::startRecording);
    placeSeparator(page, 14, kFieldsRight, 297);
    m_minimise = placeCheckBox(page, QStringLiteral("运行后最小化工具箱"), {17, 312, 128, 24});

    connect(m_browseFile, &PictureBox::clicked, this, &EditShortcutDialog::browseFile);
    connect(m_browseFolder, &PictureBox::clicked, this, &EditShortcutDialog::browseFolder);
    connect(m_iconBox, &PictureBox::clicked, this, &EditShortcutDialog::browseIcon);
    connect(m_system, &PictureBox::clicked, this, &EditShortcutDialog::offerPlaces);
    connect(m_colourButton, &QPushButton::clicked, this, &EditShortcutDialog::pickColour);
    connect(m_help, &QPushButton::clicked, this, [this] {
        showNotice(parametersHelp(), {NoticeButtons::Ok, NoticeIcon::Information}, QStringLiteral("Kandrelo"), this);
    });
}

void EditShortcutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each page sits at some offset inside the tab widget, read here once the dialog is shown.
    // Moving the holder by minus that offset puts its origin on the tab widget's origin: a page at
    // (2, 24), for example, moves its holder to (-2, -24).
    for (QWidget *holder : {m_general, m_notes})
        holder->move(-holder->parentWidget()->mapTo(m_tabs, QPoint(0, 0)));
}

ShortcutFields EditShortcutDialog::fields() const
{
    // The address is settled first because the title and the remark are kept or taken as typed
    // relative to it.
    const QString address = keptOrTyped(m_storedAddress, m_address->text());
    return {keptOrTypedTitle(m_storedTitle, address, m_title->currentText()),
            address,
            keptOrTyped(m_storedIcon, m_icon->text()),
            m_colour,
            keptOrTypedTitle(m_storedRemark, address, m_remark->toPlainText()),
            m_hotkey->text(),
            m_parameters->text(),
            m_minimise->isChecked()};
}

void EditShortcutDialog::setColour(int bgr)
{
    m_colour = bgr;
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap bar(QSize(56, 12) * ratio);
    bar.setDevicePixelRatio(ratio);
    bar.fill(colourFromBgr(bgr));
    // A 1-pixel outline in the painter's default black pen, drawn in logical pixels, frames the
    // fill.
    QPainter(&bar).drawRect(0, 0, 55, 11);
    m_colourButton->setIcon(bar);
    m_colourButton->setIconSize({56, 12});
}

void EditShortcutDialog::showPreviews()
{
    // The previews follow the icon box's text, or the stored icon while the box is unchanged,
    // resolved through the data paths.
    const QString icon = m_context.paths.shortcutIcon(keptOrTyped(m_storedIcon, m_icon->text()));
    m_largeIcon->setPixmap(m_context.icons.iconFor(icon, 32));
    m_iconBox->setPicture(m_context.icons.iconFor(icon, 16));
}

void EditShortcutDialog::browseFile()
{
    const QString path = m_context.pickers.openFile(this, kOpenCaption, kAllFiles);
    // A cancelled picker gives an empty path, which leaves the box as it was.
    if (!path.isEmpty())
        setLimitedText(m_address, path);
}

void EditShortcutDialog::browseFolder()
{
    const QString folder = m_context.pickers.chooseFolder(this, QStringLiteral("添加目录:"));
    if (!folder.isEmpty())
        setLimitedText(m_address, folderAddress(folder));
}

void EditShortcutDialog::offerPlaces()
{
    // The menu is built on first use and reused afterwards, so its actions and connections are
    // made only once.
    if (!m_places) {
        m_places = new QMenu(this);
        for (const DesktopPlace &place : desktopPlaces()) {
            QAction *action = m_places->addAction(m_context.icons.iconFor(place.address, 16), place.name);
            connect(action, &QAction::triggered, this, [this, place] {
                // Shown as the Linux place, kept as its stored text.
                m_storedAddress = place.address;
                m_address->setText(platform::shownAddress(place.address));
                m_address->setCursorPosition(0);
                // A title is filled in only when the title box is empty or holds only blanks.
                if (m_title->currentText().trimmed().isEmpty())
                    m_title->setEditText(place.name);
            });
        }
    }
    // The menu pops up under the system box, at its bottom-left corner.
    m_places->popup(m_system->mapToGlobal(QPoint(0, m_system->height())));
}

void EditShortcutDialog::browseIcon()
{
    const QString path =
        m_context.pickers.openFile(this, kOpenCaption, kAllFiles, platform::PickerKind::Pictures);
    if (path.isEmpty())
        return;
    // The previews are refreshed only when setLimitedText returns true for the path.
    if (setLimitedText(m_icon, path))
        showPreviews();
}

void EditShortcutDialog::pickColour()
{
    // The QColor components are packed back into 0x00BBGGRR: pure blue (0, 0, 255) gives 255 << 16
    // = 16711680, the blue swatch's value. A cancelled picker returns no value and the colour
    // stays.
    if (const auto chosen = m_context.pickers.chooseColour(this, colourFromBgr(m_colour)))
        setColour(chosen->red() | chosen->green() << 8 | chosen->blue() << 16);
}

void EditShortcutDialog::confirm()
{
    // The two check boxes fill ColourChoices in its declared order: set as default, then apply to
    // the section.
    editShortcut(m_context, m_k, fields(), {m_setDefault->isChecked(), m_applyAll->isChecked()});
    accept();
}

int showEditShortcutDialog(const CommandContext &context)
{
    const int k = context.launcher.state().view.selectedShortcut;
    bool saved = false;
    // With no shortcut selected (k below 1), no dialog opens and 0 is returned. Otherwise k is
    // returned only if the dialog was confirmed, and menuOpen is cleared in both cases.
    if (k >= 1) {
        EditShortcutDialog dialog(context, k);
        saved = dialog.exec() == QDialog::Accepted;
    }
    context.launcher.state().view.menuOpen = 0;
    return saved ? k : 0;
}
