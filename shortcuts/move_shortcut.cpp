#include "shortcuts/move_shortcut.h"

#include "store/record_file_service.h"
#include "view/launcher_state.h"

#include <QString>
#include <QStringList>

namespace {
template <typename List>
void rotate(List &list, int to, int from)
{
    if (list.size() >= std::max(to, from))
        list.move(from - 1, to - 1);
}
} // namespace

void moveShortcut(RecordFileService &files, const QString &shortcutFile, LauncherState &state, int to, int from)
{
    if (!files.makeCurrent(shortcutFile))
        return;
    const int n = files.recordCount();
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return;
    const int fields = files.fieldCount();
    auto readRecord = [&](int k) {
        QStringList texts;
        files.goTo(k);
        for (int f = 1; f <= fields; ++f)
            texts.append(files.readField(f));
        return texts;
    };
    auto writeRecord = [&](int k, const QStringList &texts) {
        files.goTo(k);
        for (int f = 1; f <= fields; ++f)
            files.writeField(f, texts[f - 1]);
    };

    const QStringList moving = readRecord(from);
    const int step = to > from ? 1 : -1;
    for (int d = from; d != to; d += step)
        writeRecord(d, readRecord(d + step));
    writeRecord(to, moving);

    rotate(state.shortcutIconSprites, to, from);
    rotate(state.shortcutTitleSprites, to, from);
    rotate(state.fullTitles, to, from);
    // A mark still set names the same shortcut at its new place.
    int &hovered = state.selection.hoveredShortcut;
    if (hovered == from)
        hovered = to;
    else if (hovered != 0 && (hovered - from) * (hovered - to) <= 0)
        hovered += to > from ? -1 : 1;
}
