// The error-line search of a project compile's log.
#include "runs/CompilerErrors.h"

#include <QDir>
#include <QRegularExpression>
#include <optional>

#include "platform/Paths.h"
#include "platform/TextRules.h"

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

// The first match of a word as the box's whole-word search finds it, in any letter case, that
// is not on a warning line; -1 when there is none. One pass, however many warnings there are.
qsizetype FindOutsideWarnings(const QString& log, const QString& word, qsizetype* length,
                              LogLine* line) {
    const QRegularExpression whole(
        QStringLiteral("(?<![\\w])") + QRegularExpression::escape(word) +
            QStringLiteral("(?![\\w])"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    qsizetype warningEnd = -1;
    QRegularExpressionMatchIterator it = whole.globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() < warningEnd) continue;
        *line = LineAt(log, m.capturedStart());
        if (!IsWarningLine(log, *line)) {
            *length = m.capturedLength();
            return m.capturedStart();
        }
        warningEnd = line->end;
    }
    return -1;
}

// The line number Csound 6 prints on a line of its own after a message: "Line 5", or
// " from file song.orc (1), line 6:".
std::optional<int32_t> NamedLine(const QString& text) {
    static const QRegularExpression number(QStringLiteral("(?<![\\w])[Ll]ine[ \\t]*(?=[0-9])"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return ToInt32(Val(text.mid(m.capturedEnd()))).value_or(0);
}

// The file a message belongs to: the first of Csound's " from file NAME (depth)," (an
// included file is named before the file that includes it).
std::optional<QString> NamedFile(const QString& text) {
    static const QRegularExpression file(QStringLiteral(" from file (.+?) \\([0-9]+\\),"));
    const QRegularExpressionMatch m = file.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1);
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

// A message whose own line names no line: the number on one of the next two lines. The
// message's file is the first one named from the message on, up to the first line with text
// after the number's line ("Line 5" stands alone, and Csound names the file after an empty
// line). Nothing when no number follows or the message is about another file.
std::optional<int32_t> LineAfterMessage(const QString& log, const LogLine& message, qsizetype match,
                                        const QString& orchestraPath) {
    LogLine line = message;
    std::optional<int32_t> number;
    for (int next = 0; next < 2 && !number && line.broken; ++next) {
        line = NextLine(log, line);
        number = NamedLine(TextOf(log, line));
    }
    if (!number) return std::nullopt;
    LogLine scope = line;
    if (scope.broken) {
        scope = NextLine(log, scope);
        while (scope.broken && TextOf(log, scope).trimmed().isEmpty()) scope = NextLine(log, scope);
    }
    const std::optional<QString> file = NamedFile(log.mid(match, scope.end - match));
    if (file && !IsOrchestra(*file, orchestraPath)) return std::nullopt;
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
        const qsizetype match = FindOutsideWarnings(log, rule.word, &length, &line);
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
            number = LineAfterMessage(log, line, match, orchestraPath);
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
