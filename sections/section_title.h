#pragma once

#include <QString>

// A section title is 1 to 40 bytes of GBK text (a Chinese character counts two). Returns the
// message that says what is wrong with title, or an empty text when it is fine.
QString sectionTitleProblem(const QString &title);
