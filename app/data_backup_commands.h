#pragma once

#include "store/data_backup.h"

#include <QString>

struct CommandContext;

// What the notice after a backup says: where it went and what it holds, and, when the record
// password is one the user set (not the built-in one), that restoring it needs that password.
QString backupDoneText(const QString &file, const DataBackup::Summary &summary, bool ownPassword);

// "备份数据..." of the program menu: asks where to save (a name with the date), then writes a
// backup of all data and the category icons and says where it went and what it holds.
void backUpData(const CommandContext &context);

// "恢复数据...": asks for a backup, shows what it holds (when made, the categories, the number
// of shortcuts) and, when the user agrees, puts it in place of the data in one change, keeping
// the data it replaces as an automatic backup; then shows the restored data.
void restoreData(const CommandContext &context);
