#pragma once

#include <QList>
#include <QString>

class DataPaths;
class RecordFileService;

// One category as the category manager shows it.
struct CategoryRow
{
    QString name;
    QString iconAddress; // "&name": tub/lbtb/name.ico
    // The category file record the row was loaded from (1-based); negative for a row made in
    // the manager, which has no record until the manager closes.
    int record = 0;
};

// The category manager's rows and the operations on them. Renames and icon choices of rows
// that have a record are written to the category file at once; everything else stays in
// memory until the manager closes and the changes are applied. Operations that can be refused
// return the message to show, or an empty text when they were done.
class CategoryRows final
{
public:
    static constexpr int kMaxRows = 14;

    CategoryRows(RecordFileService &files, const DataPaths &paths);

    // Reads every record of the category file; the selected row is `current` when it exists.
    void load(int current);

    const QList<CategoryRow> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    const CategoryRow &row(int i) const { return m_rows[i - 1]; } // 1-based
    int selectedRow() const { return m_selected; }
    void select(int i);
    // A name or icon was written to the category file while the manager was open.
    bool edited() const { return m_edited; }

    // The message that refuses a new row, or empty when one may be added.
    QString checkNew() const;
    // The message that refuses this name for a new or renamed row: empty, or one that a row
    // (the renamed row itself included) already has. Names are compared exactly.
    QString checkName(const QString &name) const;
    QString rename(const QString &name);
    // Appends the row with the folder icon and selects it.
    QString add(const QString &name);
    QString checkDelete() const;
    // Removes the selected row; the selection stays at its place or moves to the new last row.
    void removeSelected();
    // Exchange the selected row with its neighbour; false when there is none that way.
    bool moveUp();
    bool moveDown();
    void chooseIcon(const QString &iconAddress);

private:
    void writeField(int record, int field, const QString &text);
    bool exchange(int a, int b);

    RecordFileService &m_files;
    const DataPaths &m_paths;
    QList<CategoryRow> m_rows;
    int m_selected = 0;
    bool m_edited = false;
};
