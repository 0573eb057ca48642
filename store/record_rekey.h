#pragma once

#include "store/status.h"

#include <QByteArray>
#include <QString>

// Puts every data file (isDataFileName; other files and sync tools' copies stay as they are) of a data folder under a new record password as one
// all-or-nothing change of the store: each file is opened under the old password, sealed again
// under a key of the new one (one derivation for each password) and checked to open with it
// before anything is written, and checked again on the disk afterwards. Files that open with
// neither password, or a folder whose files answer to two passwords, are named and nothing is
// changed. Afterwards the keys the login session kept for the old password are forgotten.
// rewritten is set to the number of files written. A failure with rewritten above 0 is a change
// that stood with steps left for the next start: the new password is in force, as the message
// says.
Status rekeyRecordFolder(const QString &folder, const QByteArray &oldPassword, const QByteArray &newPassword,
                         int &rewritten);
