// The sprite canvas with a large section: 1000 shortcuts, each an icon and a title sprite.

#include "view/sprite_canvas.h"
#include "view/sprite_template.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kShortcuts = 1000;

QPixmap icon(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x30, 0x80, 0xD0));
    painter.drawEllipse(1, 1, size - 2, size - 2);
    return picture;
}

struct Grid
{
    QSize canvasSize;
    int iconSize;
    int columns;
    int columnStep;
    int rowStep;
};

// A section in view mode 3 in the grid of a 460-pixel window: four columns, a few rows on
// screen, the rest below the bottom edge.
constexpr Grid kWindowGrid{{410, 500}, 32, 4, 82, 57};
// Every sprite on screen at once: the worst case for painting.
constexpr Grid kAllVisible{{1600, 1000}, 16, 16, 100, 40};

struct Section
{
    explicit Section(const Grid &grid) : grid(grid)
    {
        canvas.resize(grid.canvasSize);
        canvas.show();
        QCoreApplication::processEvents();
        iconTemplate.setPicture(icon(grid.iconSize));
        textTemplate.setFont(QFont(QStringLiteral("宋体"), 9));
        textTemplate.setTextColour(Qt::black);
    }

    // As the program loads a section: the template gets each title, then a sprite is made.
    void create()
    {
        icons.clear();
        titles.clear();
        for (int k = 0; k < kShortcuts; ++k) {
            icons.push_back(canvas.createSprite(iconTemplate, 0, 5));
            textTemplate.setText(QStringLiteral("快捷方式 %1").arg(k + 1));
            titles.push_back(canvas.createSprite(textTemplate, -40, 5));
        }
    }

    // A full layout with the first row at top, as after a scroll.
    void layout(int top)
    {
        for (int k = 0; k < kShortcuts; ++k) {
            const int x = 5 + (k % grid.columns) * grid.columnStep;
            const int y = top + (k / grid.columns) * grid.rowStep;
            canvas.moveSprite(titles[k], x, y + grid.iconSize + 5);
            canvas.moveSprite(icons[k], x + 20, y);
        }
    }

    Grid grid;
    SpriteCanvas canvas;
    SpriteTemplate iconTemplate;
    SpriteTemplate textTemplate;
    std::vector<int> icons;
    std::vector<int> titles;
};

void BM_Create2000Sprites(benchmark::State &state)
{
    Section section(kWindowGrid);
    for (auto _ : state) {
        state.PauseTiming();
        section.canvas.destroyAllSprites();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        section.create();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kShortcuts);
}
BENCHMARK(BM_Create2000Sprites)->Unit(benchmark::kMicrosecond);

// Moving every sprite once; the repaint that follows is left out (see the next benchmark).
void BM_Move2000Sprites(benchmark::State &state)
{
    Section section(kWindowGrid);
    section.create();
    section.layout(5);
    QCoreApplication::processEvents();
    int top = 5;
    for (auto _ : state) {
        top = top == 5 ? 5 - kWindowGrid.rowStep : 5;
        section.layout(top);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kShortcuts);
}
BENCHMARK(BM_Move2000Sprites)->Unit(benchmark::kMicrosecond);

// A scroll by one row as the user sees it: every sprite moved, then the canvas repainted.
void BM_ScrollAndRepaint(benchmark::State &state)
{
    Section section(kWindowGrid);
    section.create();
    section.layout(5);
    QCoreApplication::processEvents();
    int top = 5;
    for (auto _ : state) {
        top = top == 5 ? 5 - kWindowGrid.rowStep : 5;
        section.layout(top);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollAndRepaint)->Unit(benchmark::kMicrosecond);

// Rendering the whole canvas into an image: arg 0 = the window's grid (most sprites below the
// edge), arg 1 = all 2000 sprites on screen, arg 2 = the window's grid with its shortcuts
// clipped below the top edge, as a scrolled grid has them.
void BM_Paint2000Sprites(benchmark::State &state)
{
    const Grid &grid = state.range(0) == 1 ? kAllVisible : kWindowGrid;
    Section section(grid);
    section.create();
    section.layout(5);
    if (state.range(0) == 2)
        section.canvas.setLayerClip(0, QRect(QPoint(0, 3), grid.canvasSize));
    QImage image(grid.canvasSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        section.canvas.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Paint2000Sprites)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
