#pragma once

#include <QString>

class RecordFileService;

// What the user is shown of a shortcut's title and remark. The first start writes its three
// places as a Windows launcher writes them (titles and remarks 我的电脑, 我的文档, 回收站,
// Explorer lines as addresses). While a shortcut still holds the text the first start gave the
// place its address names, the place's Linux name is shown instead (platform::placeName:
// 计算机, 文档, 回收站); any other text is shown as it is. The records keep what they hold.
QString shownTitle(const QString &text, const QString &address);

// The title of a record of an open shortcut file, as shown; no file's current record moves. Its
// address is read only when the title is one the first start gives its places.
QString shownTitle(const RecordFileService &files, const QString &path, int record);

// What a box that was given shownTitle(stored, its address) stands for once saved with
// address: the stored text while the box shows what that text shows as, else the text as typed.
QString keptOrTypedTitle(const QString &stored, const QString &address, const QString &shown);
