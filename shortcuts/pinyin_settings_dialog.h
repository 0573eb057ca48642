#pragma once

#include "shortcuts/pinyin_match.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

// "拼音设置": the fuzzy pairs, each a box of its own, and the double pinyin scheme typed besides
// full pinyin. "确定" keeps the choice (options()), "取消" and the close box drop it.
class PinyinSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinyinSettingsDialog)

public:
    PinyinSettingsDialog(QWidget *owner, bool alwaysOnTop, const PinyinOptions &current);
    ~PinyinSettingsDialog() override;

    // The choice shown; `on` is kept as it came.
    PinyinOptions options() const;

    // The box of FuzzyPair 1 << index.
    QCheckBox *pairBox(int index) const { return m_pairs[index]; }
    QComboBox *schemeBox() const { return m_scheme; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    bool m_on;
    QCheckBox *m_pairs[kFuzzyPairCount] = {};
    QComboBox *m_scheme = nullptr;
    QPushButton *m_confirm = nullptr;
};
