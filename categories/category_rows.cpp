/*
 * Holds the category manager's rows in memory, read from the category file through the record file
 * service, and applies the manager's edits to them. Rows read from the file keep their 1-based
 * record number, so rename and chooseIcon write straight to that record and set m_edited. Rows
 * added here get a negative record and change only in the list. The selection is 1-based, with 0
 * meaning no row, and every operation keeps it within 1..count().
 */
#include "categories/category_rows.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <algorithm>

CategoryRows::CategoryRows(RecordFileService &files, const DataPaths &paths) : m_files(files), m_paths(paths) {}

void CategoryRows::load(int current)
{
    m_rows.clear();
    m_edited = false;
    const QString file = m_paths.categoryFile();
    // The file is opened only when it is not already open, and it is made current before reading.
    // If either step fails, the list stays empty and the selection is 0.
    if ((m_files.isOpen(file) || m_files.open(file).ok()) && m_files.makeCurrent(file)) {
        const int count = m_files.recordCount();
        // Reading stops at the first record goTo cannot reach, so there can be fewer rows than
        // recordCount.
        for (int k = 1; k <= count && m_files.goTo(k); ++k)
            m_rows.append({m_files.readField(CategoryName), m_files.readField(CategoryIcon), k});
    }
    // count() is at least 1 here, so the clamp range is valid. With 5 rows, current 9 selects 5
    // and current 0 selects 1.
    m_selected = m_rows.isEmpty() ? 0 : std::clamp(current, 1, count());
}

void CategoryRows::select(int i)
{
    if (i >= 1 && i <= count())
        m_selected = i;
}

QString CategoryRows::checkNew() const
{
    return count() >= kMaxRows ? QStringLiteral("最多只能创建14个分组") : QString();
}

QString CategoryRows::checkName(const QString &name) const
{
    if (name.isEmpty())
        return QStringLiteral("名称不能为空！！");
    for (const CategoryRow &r : m_rows) {
        if (r.name == name)
            return QStringLiteral("此类别名称已存在!! 请换别的名称");
    }
    return {};
}

QString CategoryRows::rename(const QString &name)
{
    // The name is checked against every row, the selected one included, so renaming a row to its
    // own name is refused.
    if (QString refusal = checkName(name); !refusal.isEmpty() || m_selected == 0)
        return refusal;
    CategoryRow &r = m_rows[m_selected - 1];
    r.name = name;
    if (r.record > 0)
        writeField(r.record, CategoryName, name);
    return {};
}

QString CategoryRows::add(const QString &name)
{
    if (QString refusal = checkNew(); !refusal.isEmpty())
        return refusal;
    if (QString refusal = checkName(name); !refusal.isEmpty())
        return refusal;
    // The negative record marks a row with no file record, so rename and chooseIcon leave the file
    // alone for it. With 3 rows, the new row gets -4.
    m_rows.append({name, QStringLiteral("&folder"), -(count() + 1)});
    m_selected = count();
    return {};
}

QString CategoryRows::checkDelete() const
{
    return count() <= 1 ? QStringLiteral("至少要有一个类别存在！！") : QString();
}

void CategoryRows::removeSelected()
{
    if (!checkDelete().isEmpty() || m_selected == 0)
        return;
    m_rows.removeAt(m_selected - 1);
    // If the last of 5 rows was selected, the selection goes from 5 to 4. Any other selected index
    // stays, and now points at the row that followed.
    m_selected = std::min(m_selected, count());
}

bool CategoryRows::moveUp()
{
    return exchange(m_selected, m_selected - 1);
}

bool CategoryRows::moveDown()
{
    return exchange(m_selected, m_selected + 1);
}

bool CategoryRows::exchange(int a, int b)
{
    // This bound check makes moveUp on row 1 (b = 0) and moveDown on the last row return false.
    // After a swap, the selection follows the moved row to b.
    if (a < 1 || b < 1 || a > count() || b > count())
        return false;
    m_rows.swapItemsAt(a - 1, b - 1);
    m_selected = b;
    return true;
}

void CategoryRows::chooseIcon(const QString &iconAddress)
{
    if (m_selected == 0)
        return;
    CategoryRow &r = m_rows[m_selected - 1];
    r.iconAddress = iconAddress;
    if (r.record > 0)
        writeField(r.record, CategoryIcon, iconAddress);
}

void CategoryRows::writeField(int record, int field, const QString &text)
{
    // The category file is made current again before seeking. The flush result is ignored, and
    // m_edited is set only when the field write itself succeeded.
    if (m_files.makeCurrent(m_paths.categoryFile()) && m_files.goTo(record) && m_files.writeField(field, text)) {
        (void)m_files.flush();
        m_edited = true;
    }
}
