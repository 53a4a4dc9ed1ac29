// What a document costs the editor panes, measured on its bytes before any of them goes into a
// pane, and the limits within which every document is on screen in seconds: its text, its
// lines, and its long lines, which the engine lays out whole whenever one of them is in view.
#pragma once

#include <QtGlobal>
#include <string_view>

namespace zs {

// The largest document the editor windows open, in bytes of its text as a pane holds it
// (UTF-8): a larger file is refused before a byte of it is read, and a file that is not UTF-8
// is also measured by the UTF-8 text it becomes.
inline constexpr qint64 kMaxDocumentBytes = qint64(256) << 20;
// The most lines a document may have: each line costs the engine time and memory of its own,
// so that a file of nothing but line ends would take seconds and gigabytes. A score of the
// largest size in lines of one ordinary event each ("i 1 0.01 0.5 440") stays within it.
inline constexpr qint64 kMaxDocumentLines = 16'000'000;
// Lines from this many bytes on are long: the panes colour them in short runs, and each one in
// view is laid out whole.
inline constexpr qint64 kLongLineBytes = 4096;
// The longest line a document may have, in bytes (its line end not counted).
inline constexpr qint64 kMaxLineBytes = qint64(8) << 20;
// The most bytes a document may hold in long lines, all of them together: every one of them may
// be in view at once.
inline constexpr qint64 kMaxLongLinesBytes = qint64(8) << 20;
// The most different characters a document's long lines may use, all of them together: the
// engine measures each one it meets on a long line (twice, in a style and its twin), and one
// from a rare script takes it many microseconds.
//
// Within these limits the costliest document measured (a full size of note lines after 8 MB of
// long lines of random characters from every script) is on screen within about two seconds and
// takes under a gigabyte; a project of two such texts within five seconds and two gigabytes.
inline constexpr qint64 kMaxLongLineCharacters = 8192;

// A document's figures, from one pass over its bytes. Lines end at LF, CR or CRLF, as the
// panes end them; a line's length is its bytes in the file, its line end not counted.
struct DocumentMeasure {
    qint64 bytes = 0;      // in the file
    qint64 textBytes = 0;  // of the text a pane holds: the UTF-8 bytes it becomes
    bool utf8 = true;      // false: not valid UTF-8, read as Windows-1252
    qint64 lines = 0;      // line ends and one
    qint64 longestLine = 0;
    qint64 longLineBytes = 0;       // in lines of at least kLongLineBytes
    qint64 longLineCharacters = 0;  // different characters in those lines
};

DocumentMeasure MeasureDocument(std::string_view bytes);

// The limit a document passes, the first found in this order; None when it is opened.
enum class DocumentLimit { None, Size, Lines, LongestLine, LongLines, LongLineCharacters };
DocumentLimit ExceededLimit(const DocumentMeasure& measure);

}  // namespace zs
