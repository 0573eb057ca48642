/*
 * Builds a modal dialog that lists a local file's properties as a two-column form of selectable
 * labels, one row per entry of rows(), with a single confirm button that accepts.
 * showFileProperties first reads the properties through the platform layer. When nothing comes
 * back it shows a warning notice instead of the dialog; otherwise it runs the dialog until it
 * closes.
 */
#include "shortcuts/file_properties_dialog.h"

#include "view/command_context.h"
#include "view/dialog_frame.h"
#include "view/notice.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FilePropertiesDialog::FilePropertiesDialog(const CommandContext &context,
                                           const platform::FileProperties &properties)
    : m_confirm(new QPushButton(QStringLiteral("确定"), this))
{
    frameDialog(*this, context, QStringLiteral("“%1”的属性").arg(properties.name), {360, 220});
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // Each value label wraps and is at least 260 pixels wide, so a long location or link target
    // makes its row taller rather than the dialog wider.
    for (const auto &[label, value] : rows(properties)) {
        auto *shown = new QLabel(value, this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setWordWrap(true);
        shown->setMinimumWidth(260);
        form->addRow(label, shown);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_confirm, 0, Qt::AlignRight);
    // The rows decide the size: a long path wraps.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QList<std::pair<QString, QString>> FilePropertiesDialog::rows(const platform::FileProperties &p)
{
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("名称："), p.name},
        {QStringLiteral("位置："), p.location},
        {QStringLiteral("类型："), p.type},
    };
    // Name, location, type, modification time and permissions are always present, and the link
    // target and size rows are added only when they have a value, so a file with neither gets five
    // rows and one with both gets seven.
    if (!p.linkTarget.isEmpty())
        rows.append({QStringLiteral("链接到："), p.linkTarget});
    if (p.size)
        rows.append({QStringLiteral("大小："), platform::sizeText(*p.size)});
    rows.append(
        {QStringLiteral("修改时间："), p.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    rows.append({QStringLiteral("权限："), p.permissions});
    return rows;
}

void showFileProperties(const CommandContext &context, const QString &path)
{
    const std::optional<platform::FileProperties> properties = platform::readFileProperties(path);
    if (!properties) {
        showNotice(QStringLiteral("找不到“%1”，请检查它是否还在。").arg(path),
                   {NoticeButtons::Ok, NoticeIcon::Warning});
        return;
    }
    FilePropertiesDialog dialog(context, *properties);
    dialog.exec();
}
