#pragma once

#include "shortcuts/pinyin_match.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DataPaths;
class RecordFileService;

// Finding shortcuts by a keyword, over the record files themselves: nothing here touches a
// widget, so the search dialog only shows what these functions return.

enum class SearchScope
{
    Section,  // "当前栏目"
    Category, // "当前类别"
    All,      // "全部"
};

struct SearchRequest
{
    QString keyword; // as typed, not trimmed
    bool fuzzy = true;
    SearchScope scope = SearchScope::Section;
    // The category and section shown (1-based), and how many sections of that category are
    // shown as tabs.
    int category = 0;
    int section = 0;
    int sectionCount = 0;
    // Categories 1 to this number are searched in "全部": the ones shown on the bar.
    int categoryCount = 0;
    // Fuzzy only, when on: a title is also found by the pinyin of its Han characters, with the
    // fuzzy pairs and the double pinyin chosen (PinyinMatcher).
    PinyinOptions pinyin{.on = false};
};

struct SearchHit
{
    QString title;
    QString address;
    QString iconAddress;
    QString location; // "位置: " + category name + " - " + section title
};

// Opens a record file once and makes it current; a file that does not exist is not created.
bool openExisting(RecordFileService &files, const QString &path);

QString searchLocation(const QString &categoryName, const QString &sectionTitle);

// Every hit in the scope, in category, section and record order. Files are opened on the way
// and stay open; missing files and records give no hits.
QList<SearchHit> searchShortcuts(RecordFileService &files, const DataPaths &paths,
                                 const SearchRequest &request);

// Appends the hits of one shortcut file to hits. Fuzzy: the title or the address contains the
// keyword, or (with pinyin) the title is found by it as the matcher says; exact: the title or
// the address equals it. Comparisons are case-sensitive and go by whole characters, so a
// keyword never matches across two characters' halves. An empty keyword is contained in every
// text: a fuzzy search for nothing lists every shortcut. A shell place ("::{" in its address) is
// found by its title and address as the user is shown them (shown_place.h, shownAddress), and
// its hit carries the shown title.
void searchFile(RecordFileService &files, const QString &shortcutFile, const QString &keyword,
                bool fuzzy, const QString &location, QList<SearchHit> &hits,
                const PinyinMatcher *pinyin = nullptr);

// A text cut into the stretches ranges mark and those between them, in order; empty stretches
// are left out.
struct TextRun
{
    QString text;
    bool marked = false;
    friend bool operator==(const TextRun &, const TextRun &) = default;
};
QList<TextRun> textRuns(QStringView text, const QList<TextRange> &ranges);
// The runs of text shortened to its first length characters, "…" after them when some were cut.
QList<TextRun> cutRuns(const QList<TextRun> &runs, qsizetype length);

// Puts the hits started most lately (counts by address, LaunchCounts) first; hits with equal
// counts, and those never started, keep their order.
void orderHitsByUse(QList<SearchHit> &hits, const QHash<QString, double> &counts);
