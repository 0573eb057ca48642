/*
 * Finds shortcuts whose title or address matches a keyword by reading the record files through one
 * shared RecordFileService, and provides helpers that split, shorten and reorder what is found.
 * searchShortcuts picks the category and section files the request's scope covers, reads the
 * section titles and the category name to build each hit's location, and hands each shortcut file
 * to searchFile, which appends hits in record order. Every reader goes through openExisting, which
 * leaves its file as the current one, so each goTo and readField acts on whichever file was opened
 * last. textRuns and cutRuns turn a text and its marked ranges into runs, and orderHitsByUse
 * reorders hits by launch counts.
 */
#include "shortcuts/shortcut_search.h"

#include "shortcuts/pinyin_match.h"

#include "platform/path_text.h"
#include "platform/shell.h"

#include "store/data_paths.h"
#include "store/gbk_text.h"
#include "store/launch_counts.h"
#include "store/record_file_service.h"
#include "view/shown_place.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

// A file that is already open is only made current. Otherwise it must exist on disk before open is
// tried, so a missing path gives false and no file is created; makeCurrent runs only after a
// successful open.
bool openExisting(RecordFileService &files, const QString &path)
{
    if (files.isOpen(path))
        return files.makeCurrent(path);
    return QFileInfo::exists(path) && files.open(path).ok() && files.makeCurrent(path);
}

namespace {

// The titles of category n's sections, at most count of them (all with count < 0).
QStringList sectionTitles(RecordFileService &files, const DataPaths &paths, int n, int count)
{
    QStringList titles;
    if (!openExisting(files, paths.sectionFile(n)))
        return titles;
    // A negative count reads every record; otherwise the count is capped by the records stored, so
    // a count of 5 over a file of 3 records gives 3 titles, and a count of 0 gives none.
    const int records = count < 0 ? files.recordCount() : std::min(count, files.recordCount());
    for (int j = 1; j <= records; ++j) {
        // goTo comes first because readField reads the current record.
        files.goTo(j);
        titles.append(files.readField(SectionTitle));
    }
    return titles;
}

QString categoryName(RecordFileService &files, const DataPaths &paths, int n)
{
    // A category number outside the file, such as 0, makes goTo fail and gives an empty name, so
    // the location is still built, with an empty category part.
    if (!openExisting(files, paths.categoryFile()) || !files.goTo(n))
        return {};
    return files.readField(CategoryName);
}
} // namespace

QString searchLocation(const QString &categoryName, const QString &sectionTitle)
{
    return QStringLiteral("位置: ") + categoryName + QStringLiteral(" - ") + sectionTitle;
}

void searchFile(RecordFileService &files, const QString &shortcutFile, const QString &keyword,
                bool fuzzy, const QString &location, QList<SearchHit> &hits,
                const PinyinMatcher *pinyin)
{
    if (!openExisting(files, shortcutFile))
        return;
    // Compared as stored, in GBK: only the hits are decoded.
    const QByteArray stored = gbk::encode(keyword);
    // The pinyin matcher takes part only in fuzzy searches whose keyword mayMatchByPinyin accepts;
    // otherwise it is null and the pinyin clauses below are skipped.
    const PinyinMatcher *byPinyin = fuzzy && mayMatchByPinyin(keyword) ? pinyin : nullptr;
    const auto found = [&](const QString &text) {
        return fuzzy ? text.contains(keyword) : text == keyword;
    };
    // A path named in bytes that are no UTF-8 is stored as a file:// URI and found as it shows.
    const auto shownAddressMatches = [&] {
        if (!files.fieldMatches(ShortcutAddress, QByteArrayLiteral("file:///"), false))
            return false;
        const QString address = files.readField(ShortcutAddress);
        if (!platform::isBytePath(address))
            return false;
        return found(platform::shownPath(address));
    };
    const int count = files.recordCount();
    for (int k = 1; k <= count; ++k) {
        files.goTo(k);
        // A shell place is found by what the user is shown of it, as its row shows it.
        if (files.fieldMatches(ShortcutAddress, QByteArrayLiteral("::{"), false)) {
            const QString address = files.readField(ShortcutAddress);
            const QString title = shownTitle(files.readField(ShortcutTitle), address);
            if (found(title) || found(platform::shownAddress(address)) ||
                (byPinyin && byPinyin->matches(title, keyword)))
                hits.append({title, address, files.readField(ShortcutIcon), location});
            continue;
        }
        // The clauses are tried left to right, so a record is decoded for the shown address or
        // pinyin only when its stored bytes do not already match; in an exact search fieldMatches
        // is asked for whole-field equality.
        if (files.fieldMatches(ShortcutTitle, stored, !fuzzy) || files.fieldMatches(ShortcutAddress, stored, !fuzzy) ||
            shownAddressMatches() || (byPinyin && byPinyin->matches(files.readField(ShortcutTitle), keyword)))
            hits.append({files.readField(ShortcutTitle), files.readField(ShortcutAddress), files.readField(ShortcutIcon),
                         location});
    }
}

QList<SearchHit> searchShortcuts(RecordFileService &files, const DataPaths &paths,
                                 const SearchRequest &request)
{
    QList<SearchHit> hits;
    const int n = request.category;
    // The matcher is built once for the whole search; the pointer stays valid until the function
    // returns because the optional lives on this frame.
    const std::optional<PinyinMatcher> matcher =
        request.pinyin.on ? std::optional<PinyinMatcher>(request.pinyin) : std::nullopt;
    const PinyinMatcher *pinyin = matcher ? &*matcher : nullptr;
    switch (request.scope) {
    case SearchScope::Section: {
        const QStringList titles = sectionTitles(files, paths, n, request.sectionCount);
        // A section outside 1 to the number of titles read, such as 0 or one beyond sectionCount,
        // gives no hits. The category name is read while the arguments are evaluated, before
        // searchFile reopens the shortcut file.
        if (request.section >= 1 && request.section <= titles.size())
            searchFile(files, paths.shortcutFile(n, request.section), request.keyword,
                       request.fuzzy,
                       searchLocation(categoryName(files, paths, n), titles[request.section - 1]),
                       hits, pinyin);
        break;
    }
    case SearchScope::Category: {
        const QString name = categoryName(files, paths, n);
        const QStringList titles = sectionTitles(files, paths, n, request.sectionCount);
        for (int i = 1; i <= titles.size(); ++i)
            searchFile(files, paths.shortcutFile(n, i), request.keyword, request.fuzzy,
                       searchLocation(name, titles[i - 1]), hits, pinyin);
        break;
    }
    // The whole-bar search ignores sectionCount and reads every section of categories 1 to
    // categoryCount.
    case SearchScope::All:
        for (int c = 1; c <= request.categoryCount; ++c) {
            const QString name = categoryName(files, paths, c);
            const QStringList titles = sectionTitles(files, paths, c, -1);
            for (int j = 1; j <= titles.size(); ++j)
                searchFile(files, paths.shortcutFile(c, j), request.keyword, request.fuzzy,
                           searchLocation(name, titles[j - 1]), hits, pinyin);
        }
        break;
    }
    return hits;
}

// A cursor walks the ranges: each adds an unmarked run up to its start and a marked run up to its
// end, both clamped between the cursor and the text's end. For "abcdef" with ranges (1,2) and
// (4,1) the runs are "a", "bc" marked, "d", "e" marked, "f".
QList<TextRun> textRuns(QStringView text, const QList<TextRange> &ranges)
{
    QList<TextRun> runs;
    qsizetype at = 0;
    const auto add = [&](qsizetype end, bool marked) {
        end = std::clamp(end, at, text.size());
        if (end > at)
            runs.append({text.sliced(at, end - at).toString(), marked});
        at = end;
    };
    for (const TextRange &r : ranges) {
        if (r.from < at)
            continue; // out of order or overlapping: shown unmarked
        add(r.from, false);
        add(r.from + r.length, true);
    }
    add(text.size(), false);
    return runs;
}

// Each run takes at most the characters still left. Runs "ab" and marked "cde" cut to 3 give "ab",
// marked "c" and "…". A negative length counts as 0, so every non-empty run is cut and "…" is
// added; an empty list gives no "…".
QList<TextRun> cutRuns(const QList<TextRun> &runs, qsizetype length)
{
    QList<TextRun> cut;
    qsizetype left = std::max<qsizetype>(0, length);
    bool whole = true;
    for (const TextRun &run : runs) {
        const qsizetype take = std::min(left, run.text.size());
        if (take > 0)
            cut.append({run.text.first(take), run.marked});
        whole = whole && take == run.text.size();
        left -= take;
    }
    if (!whole)
        cut.append({QStringLiteral("…"), false});
    return cut;
}

// Weights run parallel to the hits, and an address missing from counts weighs 0. orderByWeight
// gives the old positions in their new order, and each hit is moved, not copied, into that order.
void orderHitsByUse(QList<SearchHit> &hits, const QHash<QString, double> &counts)
{
    QList<double> weights;
    weights.reserve(hits.size());
    for (const SearchHit &hit : std::as_const(hits))
        weights.append(counts.value(hit.address));
    QList<SearchHit> ordered;
    ordered.reserve(hits.size());
    for (int i : orderByWeight(weights))
        ordered.append(std::move(hits[i]));
    hits = std::move(ordered);
}
