#include "app/skin_button.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A screen reader hears the button by its tooltip, the only words it has, and presses it.
class SkinButtonAccessible final : public QAccessibleWidget
{
public:
    explicit SkinButtonAccessible(SkinButton *button)
        : QAccessibleWidget(button, QAccessible::Button, button->toolTip())
    {
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            static_cast<SkinButton *>(widget())->animateClick();
    }
};

QAccessibleInterface *skinButtonAccessible(const QString &, QObject *object)
{
    auto *button = qobject_cast<SkinButton *>(object);
    return button ? new SkinButtonAccessible(button) : nullptr;
}

} // namespace

SkinButton::SkinButton(SkinPiece normal, SkinPiece hover, SkinPiece pressed, const QString &toolTip,
                       QWidget *parent)
    : QAbstractButton(parent), m_pieces{normal, hover, pressed}
{
    takePictures();
    // Made only when a screen reader asks; a name set here would reach for the bus at start.
    QAccessible::installFactory(skinButtonAccessible);
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // It draws no focus: the keyboard stays with the window's canvases.
    setFocusPolicy(Qt::NoFocus);
}

void SkinButton::takePictures()
{
    m_look = skinLook();
    m_normal = skinPicture(m_pieces[0]);
    m_hover = skinPicture(m_pieces[1]);
    m_pressed = skinPicture(m_pieces[2]);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    if (m_look != skinLook())
        takePictures();
    QPainter painter(this);
    const QPixmap &picture = isDown() ? m_pressed : (underMouse() ? m_hover : m_normal);
    painter.drawPixmap(0, 0, picture);
}
