#pragma once

#include <QStringList>
#include <QStringView>

// Finding a title by how its Han characters sound, as Chinese users type without an input
// method: 微信 is found by "weixin", "wx", "wei", "wxin" or "微x".
//
// The title is read as a row of pieces: a Han character (any of its readings, or itself), a run
// of ASCII letters, a run of ASCII digits, any other letter or digit (itself), and the blanks and
// punctuation between them, which may be left out. The typed text must be used up by
// consecutive pieces from any piece on, each giving a non-empty beginning of one of its
// readings or of its run: "jsb" finds 记事本, "Py3" finds "Python3", "wx" finds "我的 微信".
// Readings are matched whatever the case of the typed letters; the title's own letters keep
// their case, so "vi" does not find "Vim". A typed text without an ASCII letter or digit is
// left to the plain comparison: it finds nothing here.
bool pinyinMatches(QStringView title, QStringView typed);
// Whether pinyinMatches can find anything for typed: a caller skips reading titles otherwise.
bool mayMatchByPinyin(QStringView typed);

// Every reading of the character, without tones, "ü" written "v"; empty for one without any.
QStringList pinyinReadings(char32_t character);
