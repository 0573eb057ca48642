#pragma once

#include "platform/icon_provider.h"

#include <QPixmap>
#include <QString>

// How a shortcut whose target is not there looks: its icon dimmed, with a small mark in the
// lower right corner (a red cross when the target is missing, a grey eject sign when it lies on
// removable media that is not mounted).
QPixmap markedIcon(const QPixmap &icon, platform::TargetState state);

// What the tooltip says first of such a shortcut: "目标不存在", or that its medium is not
// mounted. Empty for a target that is there.
QString targetStateText(platform::TargetState state);
