#pragma once

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QString;

// Edit boxes whose text goes into a record field hold no more than the field does, counted in
// GBK bytes (a Chinese character counts two): a key press or a paste that would pass the limit
// is refused as a whole, and a balloon under the box says how many bytes fit. Nothing typed is
// ever cut off later without a word.
void limitToGbkBytes(QLineEdit *edit, int bytes);
void limitToGbkBytes(QComboBox *box, int bytes); // an editable box
void limitToGbkBytes(QPlainTextEdit *edit, int bytes);

// Puts a chosen text (a picked file's path) into a limited box when it fits; otherwise leaves
// the box as it was, shows the balloon and returns false.
bool setLimitedText(QLineEdit *edit, const QString &text);
