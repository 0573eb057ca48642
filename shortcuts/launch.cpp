#include "shortcuts/launch.h"

#include "platform/outside_file.h"
#include "platform/path_text.h"
#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/notice.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

namespace {

const QString kHidden = QStringLiteral("非显示");
const QString kMinimised = QStringLiteral("最小");
const QString kMaximised = QStringLiteral("最大");
const QString kNoRepeat = QStringLiteral("非重复");
const QString kCannotStart = QStringLiteral("打不开此文件,请检查此文件是否存在!!");

// The text after the last "/" or "\"; the whole address when it has neither.
QString fileNameOf(const QString &address)
{
    return address.mid(std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\')) + 1);
}

// A path named in bytes that are no UTF-8 is kept as a file:// URI; it is a local path too.
bool isLocalPath(const QString &address)
{
    return address.startsWith(u'/') || address.startsWith(u"~/") || platform::isBytePath(address);
}

// Asked within a time limit: a path on a hung network mount must not stop the window.
platform::OutsidePathKind kindOf(const QString &path)
{
    return platform::lookAtPaths({path.startsWith(u'~') ? QDir::homePath() + path.mid(1) : path}).constFirst();
}

QString noAnswerText(const QString &path)
{
    return QStringLiteral("“%1”所在的磁盘没有及时回答（也许是断开的网络位置），无法打开。").arg(platform::shownPath(path));
}

// Why a start failed, in words; empty when it did not.
QString problemText(const platform::StartOutcome &outcome)
{
    using platform::StartProblem;
    switch (outcome.problem) {
    case StartProblem::None:
        return {};
    case StartProblem::Missing:
        return kCannotStart;
    case StartProblem::NotRegularFile:
        return QStringLiteral("“%1”不是文件或文件夹，无法打开。").arg(outcome.detail);
    case StartProblem::NotLauncher:
        return QStringLiteral("“%1”不是启动器文件，无法启动。").arg(outcome.detail);
    case StartProblem::ProgramMissing:
        return outcome.detail.isEmpty() ? QStringLiteral("启动器没有写明要运行的程序，无法启动。")
                                        : QStringLiteral("找不到启动器要运行的程序“%1”，请检查它是否已安装。").arg(outcome.detail);
    case StartProblem::NoHandler:
        return QStringLiteral("没有能打开“%1”的程序，或者它没能启动。").arg(outcome.detail);
    case StartProblem::NoAnswer:
        return noAnswerText(outcome.detail);
    }
    return {};
}

// A text of any length as a question shows it: lines of at most kQuestionLine characters (a
// long word broken too), at most kQuestionLines of them, the middle left out of a longer one.
constexpr qsizetype kQuestionLine = 64, kQuestionLines = 6;
bool tooLongForQuestion(const QString &text)
{
    return text.size() > kQuestionLine * kQuestionLines;
}
QString shortenedForQuestion(const QString &text)
{
    const QString shown = tooLongForQuestion(text)
                              ? text.left(kQuestionLine * (kQuestionLines - 2)) +
                                    QStringLiteral(" …… ") + text.right(kQuestionLine - 6)
                              : text;
    QStringList lines;
    for (qsizetype at = 0; at < shown.size(); at += kQuestionLine)
        lines << shown.mid(at, kQuestionLine);
    return lines.join(u'\n');
}

// A launcher file that is neither executable nor trusted runs only when the user says so;
// a yes marks it trusted, so the question comes once.
bool launcherAllowed(platform::Shell &shell, const QString &address)
{
    const std::optional<QString> runs = shell.untrustedLauncher(address);
    if (!runs)
        return true;
    const QString command = platform::visibleControls(*runs);
    const bool elided = tooLongForQuestion(command);
    QString question =
        QStringLiteral(
            "启动器“%1”不受信任（没有可执行权限，或者属于另一个用户）。\n它将运行：\n%2\n\n")
            .arg(shortenedForQuestion(fileNameOf(platform::shownPath(address))),
                 shortenedForQuestion(command));
    if (elided)
        question +=
            QStringLiteral(
                "命令共 %1 个字符，这里略去了中间部分；点“显示详情...”可以看到完整的命令。\n\n")
                .arg(command.size());
    question += QStringLiteral("确定信任并启动它吗？");
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::Warning, true,
                              elided ? command : QString()}) != NoticeYes)
        return false;
    shell.trustLauncher(address);
    return true;
}

// Why nothing started, empty when something did (or the user chose not to).
QString start(platform::Shell &shell, const QString &address, platform::ShowMode mode)
{
    const auto command = [&] {
        // Starting a program waits until it runs: one on a disk that does not answer would hold
        // the window.
        const QStringList words = QProcess::splitCommand(address);
        if (!words.isEmpty() && isLocalPath(words.first()) && kindOf(words.first()) == platform::OutsidePathKind::Unanswered)
            return noAnswerText(words.first());
        return shell.runCommandLine(address, mode) ? QString() : kCannotStart;
    };
    if (isLocalPath(address)) {
        const platform::OutsidePathKind kind = kindOf(address);
        if (kind == platform::OutsidePathKind::Unanswered)
            return noAnswerText(address);
        if (kind == platform::OutsidePathKind::Folder)
            return problemText(shell.shellOpen(address));
        if (!launcherAllowed(shell, address))
            return {};
        return problemText(shell.shellExecute(address));
    }
    // Addresses written for Windows keep their rule; on Linux a "/" path was taken above.
    if (const qsizetype slash = address.lastIndexOf(u'\\'); slash >= 0) {
        if (address.indexOf(u'.', slash) >= 0)
            return problemText(shell.shellExecute(address));
        return problemText(shell.shellOpen(address));
    }
    if (address.contains(u','))
        return command();
    if (address.contains(u':')) {
        if (address.contains(u"::{"))
            return command();
        if (!launcherAllowed(shell, address))
            return {};
        return problemText(shell.shellOpen(address));
    }
    if (address.contains(u'/') || address.contains(u'.'))
        return problemText(shell.shellOpen(address));
    return command();
}

} // namespace

LaunchResult launchShortcut(platform::Shell &shell, RecordFileService &files,
                            const QString &address, const QString &shortcutFile, bool withRecord,
                            int record)
{
    using platform::ShowMode;
    LaunchResult result;
    ShowMode mode = ShowMode::Normal;
    bool noRepeat = false;
    if (withRecord) {
        (void)files.open(shortcutFile);
        if (files.makeCurrent(shortcutFile) && files.goTo(record)) {
            const QString runMode = files.readField(ShortcutRunMode);
            if (runMode == kHidden)
                mode = ShowMode::Hidden;
            else if (runMode == kMinimised)
                mode = ShowMode::Minimised;
            else if (runMode == kMaximised)
                mode = ShowMode::Maximised;
            else if (runMode == kNoRepeat)
                noRepeat = true;
            result.minimiseAfter = files.readField(ShortcutMinimiseAfter) == schema::kTrue;
        }
    }

    if (noRepeat) {
        const QByteArray path = platform::nativePath(address);
        const QByteArray name = path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
        if (!name.isEmpty() && shell.runningExecutableNames().contains(name))
            return result;
    }
    if (const QString problem = start(shell, address, mode); !problem.isEmpty())
        showNotice(problem, {NoticeButtons::Ok, NoticeIcon::Error});
    else
        result.started = true;
    return result;
}
