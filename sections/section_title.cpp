/*
 * Checks a section title, testing the 40-byte GBK length first and then emptiness; an empty result
 * means the title is accepted.
 */
#include "sections/section_title.h"

#include "store/gbk_text.h"

namespace {
constexpr int kMaxTitleBytes = 40;
} // namespace

QString sectionTitleProblem(const QString &title)
{
    if (gbk::length(title) > kMaxTitleBytes)
        return QStringLiteral("不好意思,您输入的名称实在是太长了点!!\r\n    还是请您写一个 1-40 字节的名称吧（一个汉字占两个字节）   ");
    if (title.isEmpty())
        return QStringLiteral("不好意思,您输入的名称不能够是空的哦!!\r\n    还是请您写一个 1-40 字节的名称吧（一个汉字占两个字节）   ");
    return {};
}
