#pragma once

#include "assets/skin.h"

#include <QAbstractButton>
#include <QPixmap>

// A small picture button of the skin, with its own pictures for rest, hover and press.
class SkinButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SkinButton)

public:
    SkinButton(SkinPiece normal, SkinPiece hover, SkinPiece pressed, const QString &toolTip, QWidget *parent);

    QSize sizeHint() const override { return m_normal.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The pictures of the skin's current look, made again when the look changes.
    void takePictures();

    SkinPiece m_pieces[3];
    SkinLook m_look = SkinLook::Light;
    QPixmap m_normal, m_hover, m_pressed;
};
