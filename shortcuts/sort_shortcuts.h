#pragma once

#include "store/status.h"

class QString;
class RecordFileService;
struct CommandContext;

enum class SortKey
{
    Title,   // "标题"
    Address, // "地址"
};

// The order of titles: the Chinese collation of Qt's ICU (numbers by value first, then Han
// characters by pinyin, then Latin letters), case ignored; 0 for equal.
int compareTitles(const QString &a, const QString &b);

// Sorts the shortcut file at path, stably, titles by compareTitles and addresses by their GBK
// bytes, and saves it: the sorted
// file replaces the old one in one atomic rename with the same password, so a crash leaves
// the old order or the new one, whole, and no scratch file.
Status sortShortcutFile(RecordFileService &files, const QString &path, SortKey key, bool ascending);

// Sorts the current section and shows it again.
void sortShortcuts(const CommandContext &context, SortKey key, bool ascending);
