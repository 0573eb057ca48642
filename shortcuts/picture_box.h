#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A small picture box of the edit dialog that acts as a button. A swatch shows its colour in
// a frame, a pale green tile while the pointer is over it and a deeper one while pressed. A
// browse box shows its picture, a rounded frame while the pointer is over it, and sinks by a
// pixel while pressed. A left release over the box reports a click.
class PictureBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)

public:
    enum class Kind { Swatch, Browse };

    PictureBox(Kind kind, const QRect &at, QWidget *parent);
    ~PictureBox() override;

    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    bool isMarked() const { return m_marked; }
    bool isPressed() const { return m_pressed; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Kind m_kind;
    int m_rowTop;
    QColor m_colour;
    QPixmap m_picture;
    bool m_marked = false;
    bool m_pressed = false;
};
