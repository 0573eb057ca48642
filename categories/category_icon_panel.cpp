#include "categories/category_icon_panel.h"

#include "categories/icon_library.h"
#include "platform/picture_file.h"
#include "platform/sprite_canvas.h"
#include "platform/sprite_template.h"
#include "view/launcher_state.h"

#include <QDir>
#include <QFontMetrics>
#include <QScrollBar>

using namespace iconlibrary;

CategoryIconPanel::CategoryIconPanel(const QString &folder, QWidget *parent)
    : QFrame(parent), m_folder(folder), m_canvas(new platform::SpriteCanvas(this)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    // It ends above the preview and the buttons beside it (y 232), which stay in reach.
    setGeometry(67, 14, 293, 216);
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    m_canvas->setGeometry(4, 3, 285, 208);
    m_canvas->setBackgroundColour(Qt::white);
    m_bar->setGeometry(276, 1, 16, 212);
    m_bar->hide();
    hide();
    connect(m_bar, &QScrollBar::valueChanged, this, &CategoryIconPanel::layoutIcons);
    connect(m_canvas, &platform::SpriteCanvas::pointerMoved, this, &CategoryIconPanel::hover);
    connect(m_canvas, &platform::SpriteCanvas::leftButtonDown, this, &CategoryIconPanel::press);
    connect(m_canvas, &platform::SpriteCanvas::wheel, this,
            [this](int notches) { m_bar->setValue(m_bar->value() - notches * m_bar->singleStep()); });
    m_canvas->setPenColour(colourFromBgr(0xFF8080));
}

CategoryIconPanel::~CategoryIconPanel() = default;

int CategoryIconPanel::pitch() const
{
    return iconlibrary::pitch(QFontMetrics(platform::SpriteTemplate().font()).horizontalAdvance(u'汉'));
}

QPoint CategoryIconPanel::iconPosition(int i) const
{
    return {m_canvas->spriteLeft(m_iconSprites.value(i - 1)), m_canvas->spriteTop(m_iconSprites.value(i - 1))};
}

void CategoryIconPanel::open()
{
    m_canvas->destroySprites(m_iconSprites);
    m_canvas->destroySprites(m_labelSprites);
    m_canvas->clearDrawing();
    m_addresses.clear();
    m_hovered = 0;

    const QStringList names = iconNames(m_folder);
    const QList<QPoint> at = positions(int(names.size()), pitch(), m_canvas->width(), 0);
    QStringList files;
    for (const QString &name : names)
        files.append(QDir(m_folder).filePath(name + QStringLiteral(".ico")));
    const QList<QPixmap> icons = platform::iconPictures(files, kIconSize);
    platform::SpriteTemplate icon, label;
    for (int i = 0; i < names.size(); ++i) {
        icon.setPicture(icons[i]);
        m_iconSprites.append(m_canvas->createSprite(icon, at[i].x(), at[i].y()));
        m_addresses.append(u'&' + names[i]);
        label.setText(iconlibrary::label(names[i]));
        m_labelSprites.append(m_canvas->createSprite(label, at[i].x() + 21, at[i].y() + 2));
    }
    const int max = scrollMaximum(int(names.size()), pitch(), m_canvas->width(), m_canvas->height());
    m_bar->blockSignals(true);
    m_bar->setRange(0, max);
    m_bar->setValue(0);
    m_bar->setPageStep(m_canvas->height());
    m_bar->setSingleStep(kLineHeight);
    m_bar->blockSignals(false);
    m_bar->setVisible(max > 0);
    show();
    raise();
}

void CategoryIconPanel::close()
{
    hide();
}

void CategoryIconPanel::layoutIcons(int offset)
{
    const QList<QPoint> at = positions(int(m_iconSprites.size()), pitch(), m_canvas->width(), offset);
    for (int i = 0; i < at.size(); ++i) {
        m_canvas->moveSprite(m_iconSprites[i], at[i].x(), at[i].y());
        m_canvas->moveSprite(m_labelSprites[i], at[i].x() + 21, at[i].y() + 2);
    }
    m_canvas->clearDrawing();
    m_hovered = 0;
}

void CategoryIconPanel::hover(int x, int y)
{
    m_canvas->clearDrawing();
    m_hovered = 0;
    for (int i = 0; i < m_iconSprites.size(); ++i) {
        const int left = m_canvas->spriteLeft(m_iconSprites[i]), top = m_canvas->spriteTop(m_iconSprites[i]);
        const int right = m_canvas->spriteLeft(m_labelSprites[i]) + m_canvas->spriteWidth(m_labelSprites[i]);
        const int bottom = top + kIconSize;
        if (x < left || x > right || y < top || y > bottom)
            continue;
        m_canvas->drawRoundRect(left - 2, top - 5, right + 2, bottom + 5, 2, 2);
        m_hovered = i + 1;
        return;
    }
}

void CategoryIconPanel::press(int x, int y)
{
    hover(x, y);
    if (m_hovered == 0)
        return;
    const QString address = m_addresses.value(m_hovered - 1);
    close();
    emit chosen(address);
}
