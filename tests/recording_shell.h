#pragma once

// A shell that starts nothing and notes what it was asked to open.

#include "platform/shell.h"

#include <QStringList>

class RecordingShell final : public platform::Shell
{
public:
    bool runCommandLine(const QString &, platform::ShowMode) override { return false; }
    platform::StartOutcome shellOpen(const QString &address) override { opened.append(address); return {}; }
    platform::StartOutcome shellExecute(const QString &address) override { opened.append(address); return {}; }
    QList<QByteArray> runningExecutableNames() override { return {}; }
    QStringList opened;
};
