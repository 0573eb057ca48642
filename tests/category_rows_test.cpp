/*
 * Tests CategoryRows, the list of category rows that the manager edits over the category record
 * file, and planCategoryChanges, which turns the final rows into changes to that file. Each
 * fixture test starts from a freshly prepared data folder with the rows loaded and row 2 shown.
 * Renames and icon choices of rows that already have a record are written to the file at once, and
 * the tests read them back through a service of their own. Added, moved and deleted rows stay in
 * memory. The plan test builds rows from record numbers and compares the lists the plan gives.
 */
#include "categories/category_changes.h"
#include "categories/category_rows.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A first start's category file (我的程序, 我的文件夹, 网址) and the manager's rows over it.
class CategoryRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // prepareRecordFiles gives nullopt on success; the assert stops the test before rows are
        // loaded from a folder that could not be prepared.
        ASSERT_EQ(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}), std::nullopt);
        rows.load(2);
    }

    // Field of a category record as a later start reads it from disk.
    QString stored(int record, int field)
    {
        // A service of its own, so what it reads is what the file holds on disk, as a later start
        // would see it.
        RecordFileService fresh;
        const QString file = paths.categoryFile();
        // Any failure to open the file, make it current or reach the record gives "<missing>",
        // which the new-row test uses to show that record 4 was never written.
        if (!fresh.open(file).ok() || !fresh.makeCurrent(file) || !fresh.goTo(record))
            return QStringLiteral("<missing>");
        return fresh.readField(field);
    }
    QStringList names() const
    {
        QStringList n;
        for (const CategoryRow &r : rows.rows())
            n.append(r.name);
        return n;
    }

    // Members are built in declaration order: paths needs dir's path, and rows keeps files and
    // paths, so this order must stay.
    QTemporaryDir dir;
    DataPaths paths{dir.path()};
    RecordFileService files;
    CategoryRows rows{files, paths};
};

TEST_F(CategoryRowsTest, LoadsEveryRecordWithItsNumber)
{
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.selectedRow(), 2);
    EXPECT_EQ(rows.row(1).name, QStringLiteral("我的程序"));
    EXPECT_EQ(rows.row(1).iconAddress, QStringLiteral("&desk"));
    EXPECT_EQ(rows.row(3).record, 3);
    EXPECT_FALSE(rows.edited());
    // Asking for a row past the last, here 9 of 3, selects the last row.
    rows.load(9); // a shown category that no longer exists
    EXPECT_EQ(rows.selectedRow(), 3);
}

TEST_F(CategoryRowsTest, NamesAreRefusedWhenEmptyOrAlreadyUsed)
{
    const struct
    {
        const char *name;
        const char *message;
    } cases[] = {
        {"", "名称不能为空！！"},
        {"我的文件夹", "此类别名称已存在!! 请换别的名称"}, // the renamed row's own name
        {"网址", "此类别名称已存在!! 请换别的名称"},
        {"我的文件夹 ", ""}, // one blank more is another name
        {" 网址", ""},
        {"WANGZHI", ""},
    };
    // The selected row is row 2, and its own name still counts as used; names are compared as they
    // are, so an added blank or different letters make a new name.
    for (const auto &c : cases)
        EXPECT_EQ(rows.checkName(QString::fromUtf8(c.name)), QString::fromUtf8(c.message)) << c.name;
    // A refused rename gives the same message, writes nothing and leaves edited false.
    EXPECT_EQ(rows.rename(QStringLiteral("网址")), QStringLiteral("此类别名称已存在!! 请换别的名称"));
    EXPECT_EQ(stored(2, CategoryName), QStringLiteral("我的文件夹"));
    EXPECT_FALSE(rows.edited());
}

TEST_F(CategoryRowsTest, RenameOfAMovedRowWritesTheRecordItCameFrom)
{
    // Moving changes only the order in memory: the row keeps record 2, so a rename writes record 2
    // and record 1 stays as it was.
    ASSERT_TRUE(rows.moveUp()); // 我的文件夹 is now row 1, still record 2
    EXPECT_EQ(rows.selectedRow(), 1);
    EXPECT_EQ(rows.rename(QStringLiteral("文档")), QString());
    EXPECT_TRUE(rows.edited());
    EXPECT_EQ(stored(2, CategoryName), QStringLiteral("文档"));
    EXPECT_EQ(stored(1, CategoryName), QStringLiteral("我的程序"));
    rows.chooseIcon(QStringLiteral("&star"));
    EXPECT_EQ(stored(2, CategoryIcon), QStringLiteral("&star"));
    ASSERT_TRUE(rows.moveDown());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("我的程序"), QStringLiteral("文档"), QStringLiteral("网址")}));
}

TEST_F(CategoryRowsTest, NewRowsStayInMemoryUntilTheManagerCloses)
{
    EXPECT_EQ(rows.add(QStringLiteral("新的类别")), QString());
    EXPECT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.selectedRow(), 4);
    // A new row has no record yet; its number is minus its row, -4 for row 4, the same way the
    // plan test builds new rows.
    EXPECT_EQ(rows.row(4).record, -4);
    EXPECT_EQ(rows.row(4).iconAddress, QStringLiteral("&folder"));
    rows.chooseIcon(QStringLiteral("&music"));
    rows.rename(QStringLiteral("音乐"));
    EXPECT_EQ(rows.row(4).name, QStringLiteral("音乐"));
    EXPECT_FALSE(rows.edited());
    // The new row's icon and name changed only in memory, so the file still has no record 4.
    EXPECT_EQ(stored(4, CategoryName), QStringLiteral("<missing>"));
    EXPECT_EQ(rows.add(QStringLiteral("音乐")), QStringLiteral("此类别名称已存在!! 请换别的名称"));
}

TEST_F(CategoryRowsTest, AtMostFourteenRows)
{
    for (int i = 4; i <= 13; ++i)
        ASSERT_EQ(rows.add(QString::number(i)), QString());
    // checkNew tells whether one more row may be added: empty at 13 rows, the limit message once
    // there are 14, which add also refuses.
    EXPECT_EQ(rows.checkNew(), QString()); // 13 rows
    ASSERT_EQ(rows.add(QStringLiteral("14")), QString());
    EXPECT_EQ(rows.checkNew(), QStringLiteral("最多只能创建14个分组"));
    EXPECT_EQ(rows.add(QStringLiteral("15")), QStringLiteral("最多只能创建14个分组"));
    EXPECT_EQ(rows.count(), 14);
}

TEST_F(CategoryRowsTest, DeleteKeepsOneRowAndASelection)
{
    rows.select(3);
    rows.removeSelected(); // the selected last row goes: the new last row is selected
    EXPECT_EQ(rows.selectedRow(), 2);
    rows.select(1);
    rows.removeSelected();
    EXPECT_EQ(rows.selectedRow(), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("我的文件夹")});
    // With one row left, checkDelete gives the message and removeSelected removes nothing, so
    // count stays 1.
    EXPECT_EQ(rows.checkDelete(), QStringLiteral("至少要有一个类别存在！！"));
    rows.removeSelected();
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(stored(1, CategoryName), QStringLiteral("我的程序")); // nothing written yet
}

TEST_F(CategoryRowsTest, MovesStopAtTheEnds)
{
    rows.select(1);
    EXPECT_FALSE(rows.moveUp());
    rows.select(3);
    EXPECT_FALSE(rows.moveDown());
    EXPECT_TRUE(rows.moveUp());
    EXPECT_TRUE(rows.moveUp());
    // Two moves up carry record 3 from row 3 to row 1, and the selection follows it.
    EXPECT_EQ(rows.row(1).record, 3);
    EXPECT_EQ(rows.selectedRow(), 1);
}

// Rows given by their record numbers (0 for a new row) and the plan they give.
struct PlanCase
{
    const char *what;
    QList<int> records;
    int oldCount;
    bool renumbers;
    QList<int> removed;
    QList<std::pair<int, int>> moved;
    QList<int> created;
};

TEST(CategoryChangePlan, FollowsTheRows)
{
    // For "second of three deleted", rows {1, 3}: record 2 is no longer among the rows, so it is
    // removed, and record 3 now stands in row 2, so it is moved as (3, 2). A record past oldCount,
    // as 7, counts as new.
    const PlanCase cases[] = {
        {"nothing changed", {1, 2, 3}, 3, false, {}, {}, {}},
        {"third to the top", {3, 1, 2}, 3, true, {}, {{3, 1}, {1, 2}, {2, 3}}, {}},
        {"second of three deleted", {1, 3}, 3, true, {2}, {{3, 2}}, {}},
        {"last deleted", {1, 2}, 3, true, {3}, {}, {}},
        {"fourth added", {1, 2, 3, 0}, 3, true, {}, {}, {4}},
        {"new row moved up, old one deleted", {0, 1}, 2, true, {2}, {{1, 2}}, {1}},
        {"two swapped", {2, 1}, 2, true, {}, {{2, 1}, {1, 2}}, {}},
        {"a record the file does not hold", {1, 7}, 2, true, {2}, {}, {2}},
    };
    for (const PlanCase &c : cases) {
        QList<CategoryRow> rows;
        for (int i = 0; i < c.records.size(); ++i)
            rows.append({QString::number(i), QStringLiteral("&folder"), c.records[i] ? c.records[i] : -(i + 1)});
        const CategoryChangePlan plan = planCategoryChanges(rows, c.oldCount);
        EXPECT_EQ(plan.renumbers, c.renumbers) << c.what;
        EXPECT_EQ(plan.removed, c.removed) << c.what;
        EXPECT_EQ(plan.moved, c.moved) << c.what;
        EXPECT_EQ(plan.created, c.created) << c.what;
    }
}

} // namespace
