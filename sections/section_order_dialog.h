#pragma once

#include <QDialog>
#include <QList>

struct CommandContext;
namespace platform {
class SpriteCanvas;
}

// "栏目排序": one row per section of the category shown, "(n)title" with n the section's number
// when the dialog opened. Rows are exchanged two at a time: press on one and release on another,
// or click one and later another. Nothing is written until the dialog closes (its button, the
// close box or Escape); then the new order is applied to the files as one change.
class SectionOrderDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionOrderDialog)

public:
    explicit SectionOrderDialog(const CommandContext &context);
    ~SectionOrderDialog() override;

    platform::SpriteCanvas &canvas() const { return *m_canvas; }
    int rowCount() const { return int(m_icons.size()); }
    // Row i (1-based): its text and its icon sprite.
    QString rowText(int row) const;
    int rowIcon(int row) const { return m_icons.value(row - 1); }
    int pickedRow() const { return m_pickedRow; }
    int dropRow() const { return m_dropRow; }

    void done(int result) override;

private:
    void pointerMoved(int x, int y);
    void buttonDown();
    void buttonUp(int x, int y);
    void drawPickedMarker();
    void setHovered(int row, bool hovered);
    void applySectionOrder();

    const CommandContext &m_context;
    platform::SpriteCanvas *m_canvas = nullptr;
    QList<int> m_icons;
    QList<int> m_texts;
    int m_hoverRow = 0;
    int m_pickedRow = 0;
    int m_dropRow = 0;
    bool m_applied = false;
};
