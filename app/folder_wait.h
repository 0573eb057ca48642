#pragma once

#include <QString>

namespace platform {
class SingleInstance;
}

// A start that finds its data folder's lock held. A running launcher answers and is asked to
// show itself; when none answers, a command of kandrelo-records holds the folder (a restore, an
// import, a new password): the start waits for it up to a few seconds, with a small window
// saying so, then goes on. Never a silent end: when the folder stays held, the reason is shown.
enum class FolderWait
{
    Taken,
    LauncherAnswered,
    StillHeld
};

FolderWait waitForDataFolder(platform::SingleInstance &instance, const QString &dataDir);

// What the start says when the folder stayed held.
QString folderHeldMessage(const QString &dataDir);
