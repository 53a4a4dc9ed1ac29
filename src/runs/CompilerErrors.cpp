// The error-line search of a project compile's log.
#include "runs/CompilerErrors.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>

#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"

namespace zs {
namespace {

// One line of the log: where it starts and ends (a CR before its LF is not part of it), and
// whether it ends with a line break at all.
struct LogLine {
    qsizetype start = 0;
    qsizetype end = 0;
    bool broken = false;
};

LogLine LineAt(const QString& log, qsizetype pos) {
    LogLine line;
    line.start = pos == 0 ? 0 : log.lastIndexOf(QLatin1Char('\n'), pos - 1) + 1;
    const qsizetype lf = log.indexOf(QLatin1Char('\n'), pos);
    line.broken = lf >= 0;
    line.end = line.broken ? lf : log.size();
    if (line.broken && line.end > pos && log.at(line.end - 1) == QLatin1Char('\r')) --line.end;
    return line;
}

QString TextOf(const QString& log, const LogLine& line) {
    return log.mid(line.start, line.end - line.start);
}

// The line after one that ends with a line break.
LogLine NextLine(const QString& log, const LogLine& line) {
    return LineAt(log, log.indexOf(QLatin1Char('\n'), line.end) + 1);
}

// Csound's warnings may hold the word "error" ("Internal error in ..."); they report none.
bool IsWarningLine(const QString& log, const LogLine& line) {
    return QStringView(log)
        .mid(line.start, line.end - line.start)
        .trimmed()
        .startsWith(QLatin1String("WARNING"));
}

// The lines where Csound echoes the names of the files it was given or found (its orchestra,
// the sound files it writes or reads, and with -v its search folders and the parse tree): a
// name may hold any word ("error/error.orc"), and the line is no message.
bool IsEchoLine(const QString& text) {
    static const QRegularExpression echo(
        QStringLiteral("^[ \\t]*(?:(?:orchname|scorename):"
                       "|(?:writing|reading) [0-9]+(?:-byte| sample) blks of .+ (?:to|from) "
                       "|[0-9]+ [0-9]+ sample blks of .+ written to "
                       "|Environment variable '[^']*' has been set to "
                       "|Creating search path cache for '"
                       "|[0-9]+: \"[^\"]*\"[ \\t]*$"
                       "|</?tree(?:left|right|next)?\\b[^>]* loc=\")"));
    return echo.match(text).hasMatch();
}

// Csound's list of the files a message comes from, " from file NAME (depth)," once per file
// (an included file is named before the file that includes it), which ends the message's text.
struct FileChain {
    qsizetype start = -1;  // where the list starts in the line; -1 when the line has none
    qsizetype end = -1;    // just after its last comma
    QString first;         // the first file named
};

FileChain ChainIn(const QString& text) {
    static const QRegularExpression file(QStringLiteral(" from file (.+?) \\([0-9]+\\),"));
    FileChain chain;
    if (!text.contains(QLatin1String(" from file "))) return chain;
    QRegularExpressionMatchIterator it = file.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (chain.start < 0) {
            chain.start = m.capturedStart();
            chain.first = m.captured(1);
        } else if (m.capturedStart() != chain.end) {
            break;
        }
        chain.end = m.capturedEnd();
    }
    return chain;
}

// The first match of a word as the box's whole-word search finds it, in any letter case, that
// is part of a message: not on a warning line, not on a line that echoes file names, not
// inside the list of files a message comes from; -1 when there is none. One pass, however
// many such lines there are.
qsizetype FindInMessages(const QString& log, const QString& word, qsizetype* length,
                         LogLine* line) {
    const QRegularExpression whole(
        QStringLiteral("(?<![\\w])") + QRegularExpression::escape(word) +
            QStringLiteral("(?![\\w])"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    qsizetype passedEnd = -1;
    QRegularExpressionMatchIterator it = whole.globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < passedEnd) continue;
        *line = LineAt(log, m.capturedStart());
        const QString text = TextOf(log, *line);
        if (IsWarningLine(log, *line) || IsEchoLine(text)) {
            passedEnd = line->end;
            continue;
        }
        const FileChain chain = ChainIn(text);
        const qsizetype inLine = m.capturedStart() - line->start;
        if (chain.start >= 0 && inLine >= chain.start && inLine < chain.end) continue;
        *length = m.capturedLength();
        return m.capturedStart();
    }
    return -1;
}

// The line number Csound 6 prints on a line of its own after a message: "Line 5", "Line: 7",
// "line 5". Only the whole line counts: the echo of a source line that uses the opcode line
// ("kenv line 0 ...") names no line number.
std::optional<int32_t> LoneLine(const QString& text) {
    if (!text.contains(QLatin1String("ine"))) return std::nullopt;
    static const QRegularExpression lone(
        QStringLiteral("^[ \\t]*[Ll]ine:?[ \\t]*([0-9]+)[ \\t]*:?[ \\t]*$"));
    const QRegularExpressionMatch m = lone.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return ToInt32(Val(m.captured(1))).value_or(0);
}

// The number the parser prints right after the file list: " from file song.orc (1), line 6:".
std::optional<int32_t> LineAfterChain(const QString& text, const FileChain& chain) {
    static const QRegularExpression number(QStringLiteral("^[ \\t]*[Ll]ine:?[ \\t]*(?=[0-9])"));
    const QString rest = text.mid(chain.end);
    const QRegularExpressionMatch m = number.match(rest);
    if (!m.hasMatch()) return std::nullopt;
    return ToInt32(Val(rest.mid(m.capturedEnd()))).value_or(0);
}

// A line that starts another message: another error, or a warning.
bool StartsMessage(const QString& text) {
    static const QRegularExpression error(
        QStringLiteral("(?<![\\w])error(?![\\w])"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return text.trimmed().startsWith(QLatin1String("WARNING")) ||
           (text.contains(QLatin1String("error"), Qt::CaseInsensitive) && text.contains(error));
}

// Csound names a file as it was given; a relative name is one in its working folder, the
// orchestra's own.
bool IsOrchestra(const QString& name, const QString& orchestraPath) {
    if (orchestraPath.isEmpty()) return false;
    const QString folder = paths::FolderOf(orchestraPath);
    const QString path =
        QDir::isAbsolutePath(name) || folder.isEmpty() ? name : QDir(folder).absoluteFilePath(name);
    return QDir::cleanPath(path) == QDir::cleanPath(orchestraPath);
}

// A message whose own line names no line: Csound 6 prints the number on a later line of the
// message, after the argument types it found, the echo of the source line or empty lines. The
// message runs on to the list of the files it comes from (the next message follows that list
// on the same line) or, where there is none, to the first line with text after the number;
// another error or a warning ends it first. Nothing when the message holds no number or is
// about another file than the orchestra.
std::optional<int32_t> LineAfterMessage(const QString& log, const LogLine& message,
                                        const QString& orchestraPath) {
    std::optional<int32_t> number;
    LogLine line = message;
    while (line.broken) {
        line = NextLine(log, line);
        const QString text = TextOf(log, line);
        const FileChain chain = ChainIn(text);
        if (StartsMessage(chain.start < 0 ? text : text.left(chain.start))) break;
        if (chain.start >= 0) {
            if (!number) number = LineAfterChain(text, chain);
            if (number && !IsOrchestra(chain.first, orchestraPath)) return std::nullopt;
            return number;
        }
        if (number) {
            if (!text.trimmed().isEmpty()) break;
        } else {
            number = LoneLine(text);
        }
    }
    return number;
}

}  // namespace

CompilerErrorScan ScanCompilerErrors(const QString& log, const QString& orchestraPath) {
    struct Rule {
        QString word;
        QString marker;
        uint8_t target;
    };
    static const Rule rules[] = {
        {QStringLiteral("error"), QStringLiteral(" line"), kErrorTargetOrchestra},
        {QStringLiteral("unexpected char"), QStringLiteral("line"), kErrorTargetScore},
        {QStringLiteral("illegal opcode"), QStringLiteral("line"), kErrorTargetScore},
    };
    CompilerErrorScan scan;
    for (const Rule& rule : rules) {
        LogLine line;
        qsizetype length = 0;
        const qsizetype match = FindInMessages(log, rule.word, &length, &line);
        if (match < 0) continue;
        scan.SelStart = static_cast<int>(match);
        scan.SelLength = static_cast<int>(length);
        if (!line.broken) return scan;
        scan.SelLength = static_cast<int>(line.end - match);
        const QString text = log.mid(match, line.end - match);
        const qsizetype marker = text.indexOf(rule.marker);
        std::optional<int32_t> number;
        if (marker >= 0) {
            // A number too large for the line field leaves it at 0 (no line is selected then).
            number = ToInt32(Val(text.mid(marker + rule.marker.size()))).value_or(0);
        } else if (rule.target == kErrorTargetOrchestra) {
            number = LineAfterMessage(log, line, orchestraPath);
        }
        if (!number) return scan;
        scan.ErrorLineNumber = *number;
        scan.ErrorLineFound = true;
        scan.ErrorLineTarget = rule.target;
        return scan;
    }
    return scan;
}

}  // namespace zs
