/*
 * Builds the pinyin settings dialog at fixed positions: one check box per fuzzy pair in a
 * three-column grid, a scheme combo box below it, then the confirm and cancel buttons. options()
 * reads the widgets back into PinyinOptions.
 */
#include "shortcuts/pinyin_settings_dialog.h"

#include "shortcuts/dialog_look.h"
#include "view/dialog_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kColumns = 3;
constexpr int kPairWidth = 96;
constexpr int kRowHeight = 22;
} // namespace

PinyinSettingsDialog::PinyinSettingsDialog(QWidget *owner, bool alwaysOnTop,
                                           const PinyinOptions &current)
    : QDialog(owner), m_on(current.on)
{
    setWindowTitle(QStringLiteral("拼音设置"));
    prepareDialog(*this, {330, 250}, alwaysOnTop);
    placeLabel(*this, QStringLiteral("模糊音（勾选的两个音按同一个音查找）："), {12, 10, 300, 16});
    for (int i = 0; i < kFuzzyPairCount; ++i) {
        // "z = zh": the pair as it is stored, with room to read it.
        auto *box = new QCheckBox(fuzzyPairName(i).replace(u'-', QStringLiteral(" = ")), this);
        // Box i sits in column i % 3 and row i / 3: pair 7 goes to column 1, row 2, at x 116 and y
        // 76.
        box->setGeometry(20 + (i % kColumns) * kPairWidth, 32 + (i / kColumns) * kRowHeight,
                         kPairWidth - 4, 18);
        // Bit i of the current pairs checks box i, the same bit options() sets back.
        box->setChecked(current.fuzzy & (1u << i));
        m_pairs[i] = box;
    }
    // Rows are rounded up: 11 pairs in 3 columns take 4 rows, so the scheme row starts at 32 + 88
    // + 10 = 130.
    const int below = 32 + ((kFuzzyPairCount + kColumns - 1) / kColumns) * kRowHeight + 10;
    placeLabel(*this, QStringLiteral("双拼（全拼照样可用）："), {12, below + 3, 140, 16});
    m_scheme = new QComboBox(this);
    m_scheme->addItems({QStringLiteral("不用双拼"), QStringLiteral("小鹤双拼"),
                        QStringLiteral("自然码双拼"), QStringLiteral("微软双拼")});
    // The items are in DoublePinyin order, so the enum value and the item index convert directly
    // both ways.
    m_scheme->setCurrentIndex(int(current.doublePinyin));
    m_scheme->setGeometry(156, below, 150, 22);
    m_confirm = placeButton(*this, QStringLiteral("确定"), {170, below + 36, 68, 22});
    auto *cancel = placeButton(*this, QStringLiteral("取消"), {244, below + 36, 68, 22});
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    settleDialogFrame(*this);
}

PinyinSettingsDialog::~PinyinSettingsDialog() = default;

PinyinOptions PinyinSettingsDialog::options() const
{
    PinyinOptions options;
    options.on = m_on;
    for (int i = 0; i < kFuzzyPairCount; ++i) {
        if (m_pairs[i]->isChecked())
            options.fuzzy |= FuzzyPairs(1u << i);
    }
    options.doublePinyin = DoublePinyin(m_scheme->currentIndex());
    return options;
}
