/*
 * Stands in for platform::FilePickers in tests. Each dialog call first appends a line naming the
 * dialog and its arguments to asked, then answers with the front entry of the matching public
 * queue. Tests fill fileAnswers, saveAnswers, folderAnswers and colourAnswer before the calls and
 * read asked afterwards; an empty queue gives an empty answer.
 */
#pragma once

// File, folder and colour dialogs that answer from lists set up by the test and remember what
// they were asked.

#include "app/command_wiring.h"
#include "platform/file_pickers.h"

#include <QList>
#include <QStringList>

class RecordingPickers final : public platform::FilePickers
{
public:
    QStringList openFiles(QWidget *, const QString &caption, const QString &filter,
                          platform::PickerKind) override
    {
        asked << QStringLiteral("files %1 %2").arg(caption, filter);
        // openFiles and openFile share fileAnswers and take from its front in call order.
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.takeFirst();
    }
    QString openFile(QWidget *, const QString &caption, const QString &filter,
                     platform::PickerKind) override
    {
        asked << QStringLiteral("file %1 %2").arg(caption, filter);
        // openFile uses only the first path of the list it takes; an empty list gives an empty
        // string.
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst().value(0);
    }
    QString saveFile(QWidget *, const QString &caption, const QString &filter, const QString &suggested) override
    {
        asked << QStringLiteral("save %1 %2 %3").arg(caption, filter, suggested);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    QString chooseFolder(QWidget *, const QString &prompt) override
    {
        asked << QStringLiteral("folder %1").arg(prompt);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }
    std::optional<QColor> chooseColour(QWidget *, const QColor &initial) override
    {
        asked << QStringLiteral("colour %1").arg(initial.name());
        // colourAnswer is not consumed, so every colour call gets the same answer, std::nullopt
        // until a test sets it.
        return colourAnswer;
    }

    // The program's own context with these pickers in place of the desktop's.
    CommandContext context(const CommandWiring &commands)
    {
        const CommandContext &c = commands.context();
        // Copies each member of the program's context, putting *this where the pickers go.
        return {c.files, c.paths, c.launcher, c.icons, c.shell, c.desktop, *this, c.window, c.alwaysOnTop, c.pinyinMatching};
    }

    QList<QStringList> fileAnswers;
    QStringList folderAnswers;
    QStringList saveAnswers;
    std::optional<QColor> colourAnswer;
    QStringList asked;
};
