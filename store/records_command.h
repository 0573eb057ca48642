#pragma once

#include <QStringList>

class QTextStream;

// The commands of kandrelo-records, the command-line companion that reads and edits the record
// files of a program folder. args are the command line without the program name. Results go to
// out, messages and warnings to err. Returns the exit status: 0 success, 1 a failure (a file
// that cannot be read or saved, a number out of range, a folder that did not verify), 2 a
// command line that could not be understood.
int runRecordsCommand(const QStringList &args, QTextStream &out, QTextStream &err);
