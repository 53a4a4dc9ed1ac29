// The search of a project compile's log for the first error line: which text (orchestra or
// score) and which line, and the part of the log the search leaves selected.
#pragma once

#include <QString>
#include <cstdint>

namespace zs {

// Which text an error line belongs to.
enum ErrorTarget : uint8_t {
    kErrorTargetNone = 0,
    kErrorTargetOrchestra = 1,
    kErrorTargetScore = 2
};

struct CompilerErrorScan {
    bool ErrorLineFound = false;
    int32_t ErrorLineNumber = 0;
    uint8_t ErrorLineTarget = kErrorTargetNone;
    // The selection the search leaves in the log box: the matched word, or the match up to
    // its line end; SelStart -1 when nothing matched.
    int SelStart = -1;
    int SelLength = 0;
};

// Searches the log (as the output box shows it, summary included) for the whole word
// "error", else "unexpected char", else "illegal opcode", in any letter case; only the first
// match of the first word found is looked at. Matches outside Csound's messages are passed
// over: on a warning line, on a line where Csound echoes file names ("orchname:",
// "scorename:", "writing ... blks of ... to", "reading ... blks of ... from", "... sample blks
// of ... written to", and with -v "Environment variable ... has been set to", "Creating search
// path cache for", its numbered search folders and the parse tree's loc="..." lines), and
// inside a message's " from file NAME (N)," list.
// Its line, from the match to the line end (LF, with or without CR before it), must hold
// " line" (for "error"; "line" for the others, exact case), and the number after it (blanks
// skipped, rounded to a whole number) is the line: of the orchestra for "error", of the score
// for the others. An "error" line without " line" takes the number Csound 6 prints on a later
// line of the same message ("Line 5", "Line: 7", "line 5" as a line of its own, or the
// " line 6:" right after the message's " from file NAME (1)," list), however many lines and
// empty lines come before it; the message ends with that list, before another error or a
// warning. No number is taken when the list names first a file other than the orchestra
// (orchestraPath, as Csound was given it; a relative name is one in the orchestra's folder).
// A match on a last line without a line end gives no line. A number that does not fit 32 bits
// is left at 0; a marker with no number after it gives 0. Pure: safe on any text.
CompilerErrorScan ScanCompilerErrors(const QString& log, const QString& orchestraPath = QString());

}  // namespace zs
