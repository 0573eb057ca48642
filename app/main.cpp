#include "app/application.h"
#include "app/qt_translation.h"
#include "platform/session.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    platform::chooseWindowSystem();
    if (const QString problem = platform::displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kandrelo"));
    loadQtChineseTexts();
    Application app(QCoreApplication::applicationDirPath());
    return app.run();
}
