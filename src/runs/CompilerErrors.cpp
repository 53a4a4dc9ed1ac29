// The error-line search of a project compile's log.
#include "runs/CompilerErrors.h"

#include "platform/RichTextBox.h"
#include "platform/TextRules.h"

namespace zs {

CompilerErrorScan ScanCompilerErrors(const QString& log) {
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
        int length = 0;
        const int match = FindInText(log, rule.word, 0, -1, rtfWholeWord, &length);
        if (match < 0) continue;
        scan.SelStart = match;
        scan.SelLength = length;
        // Csound on Linux ends its lines with LF; a CR before it is not part of the line.
        const qsizetype lineEnd = log.indexOf(QLatin1Char('\n'), match);
        if (lineEnd < 0) return scan;
        qsizetype end = lineEnd;
        if (end > match && log.at(end - 1) == QLatin1Char('\r')) --end;
        scan.SelLength = static_cast<int>(end - match);
        const QString line = log.mid(match, end - match);
        const qsizetype marker = line.indexOf(rule.marker);
        if (marker < 0) return scan;
        // A number too large for the line field leaves it at 0 (no line is selected then).
        if (const auto number = ToInt32(Val(line.mid(marker + rule.marker.size()))))
            scan.ErrorLineNumber = *number;
        scan.ErrorLineFound = true;
        scan.ErrorLineTarget = rule.target;
        return scan;
    }
    return scan;
}

}  // namespace zs
