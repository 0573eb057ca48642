// The main window's own layout at the scale QT_SCALE_FACTOR gives (CTest runs it at 100, 150
// and 200 %): the grid's titles take the room they have, measured in drawn pixels, whole when
// they fit, else the longest beginning that fits followed by "…", never running into the next
// shortcut, in every view mode with titles, several shortcuts a row and one, at the window's
// narrowest and widest; and the bottom bar's four buttons stand evenly at every width.

#include "launcher_fixture.h"

#include "store/settings.h"
#include "view/bottom_bar.h"
#include "view/grid_layout.h"
#include "view/shortcut_grid.h"

#include <QFontMetrics>

class WindowLayoutTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    const QStringList m_titles{
        QStringLiteral("WPS文字处理 2019"),
        QStringLiteral("记事本"),
        QStringLiteral("Visual Studio Code"),
        QStringLiteral("哔哩哔哩动画弹幕网站客户端"),
        QStringLiteral("a"),
        QStringLiteral("Mozilla Firefox 网页浏览器"),
        QStringLiteral("WPS文字处理"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("超长的标题超长的标题超长的标题超长的标题超长的标题超长的标题"),
    };

    QRect spriteRect(int id)
    {
        const SpriteCanvas *c = canvases().grid;
        return {c->spriteLeft(id), c->spriteTop(id), c->spriteWidth(id), c->spriteHeight(id)};
    }

private slots:
    void cleanup() { stop(); }

    void titlesUseTheRoomTheyHave_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("width");
        for (int mode : {1, 3, 5})
            for (bool sideBySide : {true, false})
                for (int width : {kMinWindowWidth, kMaxWindowWidth})
                    QTest::addRow("mode %d, %s, %d wide", mode,
                                  sideBySide ? "side by side" : "one a row", width)
                        << mode << sideBySide << width;
    }
    void titlesUseTheRoomTheyHave()
    {
        QFETCH(int, mode);
        QFETCH(bool, sideBySide);
        QFETCH(int, width);
        start([&](const DataPaths &p) {
            QList<QStringList> records;
            for (const QString &t : m_titles)
                records.append(shortcut(t));
            replaceRecords(p.shortcutFile(1, 1), records);
            RecordFileService files;
            QVERIFY(writeSetting(files, p, int(Setting::WindowWidth), QString::number(width)));
            setFirstSectionView(p, mode, sideBySide);
        });
        QCOMPARE(window().width(), width);
        const SpriteCanvas *grid = canvases().grid;
        const QList<int> &titles = state().shortcutTitleSprites;
        const QList<int> &icons = state().shortcutIconSprites;
        QCOMPARE(titles.size(), m_titles.size());
        const QFontMetrics metrics(ShortcutGrid::titleFont());
        const int room = titleRoom({width, grid->width(), mode, sideBySide ? 1 : 2});
        QVERIFY(room >= viewModeInfo(mode).titleWidth);
        const QString ellipsis = QStringLiteral("…");

        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString full = m_titles[i];
            const QString shown = grid->getSpriteText(titles[i]);
            const QByteArray what = (full + QStringLiteral(" shown as ") + shown).toUtf8();
            if (metrics.horizontalAdvance(full) <= room) {
                QVERIFY2(shown == full, what.constData());
                continue;
            }
            // Cut: a beginning of the title and "…", within the room, and one character more
            // would not fit.
            QVERIFY2(shown.endsWith(ellipsis), what.constData());
            const QString kept = shown.chopped(ellipsis.size());
            QVERIFY2(!kept.isEmpty() && full.startsWith(kept), what.constData());
            QVERIFY2(metrics.horizontalAdvance(shown) <= room, what.constData());
            QVERIFY2(metrics.horizontalAdvance(full.left(kept.size() + 1) + ellipsis) > room,
                     what.constData());
            // Nothing was cut by a count of bytes while drawn pixels were left.
            QVERIFY2(!shown.contains(QStringLiteral("..")), what.constData());
        }

        // The tooltip of a cut title starts with the whole title.
        if (mode == 3 && sideBySide && width == kMinWindowWidth) {
            const qsizetype cut = m_titles.indexOf(QStringLiteral("WPS文字处理 2019"));
            QVERIFY(grid->getSpriteText(titles[cut]) != m_titles[cut]);
            const int icon = icons[cut];
            move(canvases().grid, spriteCentre(grid, icon));
            QTRY_VERIFY_WITH_TIMEOUT(state().tooltipText.startsWith(m_titles[cut] + u'\n'), 3000);
        }

        // No title runs into another shortcut's icon or title, nor past the grid's edge.
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QRect title = spriteRect(titles[i]);
            QVERIFY2(title.right() < grid->width(), qPrintable(m_titles[i]));
            for (qsizetype j = 0; j < titles.size(); ++j) {
                if (j == i)
                    continue;
                QVERIFY2(!title.intersects(spriteRect(titles[j])),
                         qPrintable(m_titles[i] + u'/' + m_titles[j]));
                QVERIFY2(!title.intersects(spriteRect(icons[j])),
                         qPrintable(m_titles[i] + u'/' + m_titles[j]));
            }
        }
    }

    // At every width from the narrowest to the widest the four bottom-bar buttons stand left to
    // right with equal gaps of at least 8 pixels, each whole on its own canvas, clear of the
    // bar's right corner, and their hover plates do not meet.
    void theBottomBarIsEvenAtEveryWidth()
    {
        start();
        const BottomBar &bottom = app().launcher().bottomBar();
        QList<int> widths;
        for (int w = kMinWindowWidth; w < kMaxWindowWidth; w += 23)
            widths << w;
        widths << kMaxWindowWidth;
        for (int w : widths) {
            window().resize(w, window().height());
            QTRY_COMPARE(window().width(), w);
            QTRY_COMPARE(canvases().bottomEdge->width(), w - 126);
            QRect rects[4];
            for (int b = BottomBar::ProgramMenu; b <= BottomBar::SectionOrder; ++b) {
                SpriteCanvas *c =
                    b <= BottomBar::Categories ? canvases().bottomLeft : canvases().bottomEdge;
                const int id = bottom.sprite(BottomBar::Button(b));
                const QRect local(c->spriteLeft(id), c->spriteTop(id), c->spriteWidth(id),
                                  c->spriteHeight(id));
                QVERIFY2(c->rect().contains(local.adjusted(-3, -3, 3, 3)),
                         qPrintable(QString::number(w)));
                rects[b - 1] = QRect(c->mapTo(&window(), local.topLeft()), local.size());
            }
            const int gap = rects[1].left() - rects[0].right() - 1;
            QVERIFY2(gap >= 8, qPrintable(QString::number(w)));
            for (int b = 1; b < 3; ++b)
                QCOMPARE(rects[b + 1].left() - rects[b].right() - 1, gap);
            QVERIFY(rects[3].right() + 8 < w - 17);
            for (const QRect &r : rects)
                QVERIFY(window().rect().contains(r));
        }
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
