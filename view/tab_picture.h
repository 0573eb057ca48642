#pragma once

#include <QImage>

enum class TabLook
{
    Normal,
    Hover,
};

// A tab picture width × 19 built from the 40 × 40 tab bitmap: rows 1-19 give the normal look,
// rows 21-39 the hover look. Column 20 fills the width, columns 0-1 form the left end and
// columns 38-39 the right end.
QImage drawTabPicture(const QImage &source, int width, TabLook look);
