/*
 * A command-line tool that hands the arguments, minus the program name, to runRecordsCommand and
 * returns its status as the exit code.
 */
#include "store/records_command.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kandrelo-records"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runRecordsCommand(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
