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
    QPixmap m_normal, m_hover, m_pressed;
};
