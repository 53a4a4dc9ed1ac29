// What a document costs the editor panes, measured on its bytes before any of them goes into a
// pane, and the limits within which every document is on screen in seconds and answers a key at
// once: its text, its lines, its long lines, which the engine lays out whole whenever one of
// them is in view, and the characters it uses.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/FileIdentity.h"
#include "platform/text/TextRules.h"

namespace zs {

// The largest document the editor windows open, in bytes of its text as a pane holds it
// (UTF-8): a larger file is refused before a byte of it is read, and a file that is not UTF-8
// is also measured by the UTF-8 text it becomes.
inline constexpr qint64 kMaxDocumentBytes = qint64(256) << 20;
// Whether a document of this many bytes may be read at all (its size is the first limit).
constexpr bool IsOpenableDocumentSize(qint64 bytes) {
    return bytes <= kMaxDocumentBytes;
}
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
// The most different characters a document may use (its line ends not counted): the engine
// measures and draws each one it meets in the fonts that have it, and past a few thousand of
// them in view, from many scripts, every key that redraws the screen lays each line in view out
// afresh for a tenth of a second or more, however short the lines are.
//
// Within these limits the costliest document measured (a full size of note lines after 8 MB of
// long lines of random characters from every script) is on screen within about two seconds and
// takes under a gigabyte; a project of two such texts within five seconds and two gigabytes.
// Lines just short of long, of random characters from every script, take under 100 ms a key.
inline constexpr qint64 kMaxDocumentCharacters = 2048;

// A document's figures, from its bytes. Lines end at LF, CR or CRLF, as the panes end them; each
// line end counts a line, and so does a last line without one (a line end after the last line
// starts no line of its own).
// A line's length is its bytes in the file, its line end not counted.
struct DocumentMeasure {
    qint64 bytes = 0;      // in the file
    qint64 textBytes = 0;  // of the text a pane holds: the UTF-8 bytes it becomes
    bool utf8 = true;      // false: not valid UTF-8, read as Windows-1252
    bool ascii = true;     // no byte past 0x7F
    qint64 lines = 0;      // line ends, and one for a last line without one
    qint64 longestLine = 0;
    qint64 longLineBytes = 0;  // in lines of at least kLongLineBytes
    qint64 characters = 0;     // different characters in the whole text, line ends not counted
};

DocumentMeasure MeasureDocument(std::string_view bytes);

// The limit a document passes, the first found in this order; None when it is opened.
enum class DocumentLimit { None, Size, Lines, LongestLine, LongLines, Characters };

// A document measured a piece at a time as it is read, so that its pieces can go where they are
// wanted (the editor's own buffer) and no whole copy of it is needed: the figures of all pieces
// are those MeasureDocument gives for their bytes at once.
class DocumentMeasurer {
  public:
    DocumentMeasurer();
    ~DocumentMeasurer();
    DocumentMeasurer(const DocumentMeasurer&) = delete;
    DocumentMeasurer& operator=(const DocumentMeasurer&) = delete;

    // The next bytes of the document.
    void Add(std::string_view piece);
    // The figures of all bytes added, the document ended there.
    DocumentMeasure Finish() const;
    // Whether the bytes so far are UTF-8 (a character cut at the end of the last piece counts
    // until the next piece says otherwise).
    bool Utf8SoFar() const { return utf8_; }
    // A limit the bytes so far pass whatever may follow them (lines, line lengths, and the text
    // a file that is not UTF-8 becomes); None while none is passed yet. The different characters
    // are only known at the end: a file found not to be UTF-8 is counted by its bytes.
    DocumentLimit PassedSoFar() const;
    // The first line end of the bytes so far ("\n", "\r" or "\r\n"), empty while none is known.
    // A CR that ends them is known only by the byte after it, once the next piece shows it, or
    // once ended says that the text ends there (it is then the line end).
    std::string_view FirstLineEnd(bool ended = false) const;

  private:
    void LineEnd(qint64 at);
    void Line(qint64 length);
    void DecodeUtf8(const unsigned char* p, std::size_t n);
    qint64 AnsiTextBytes() const;

    qint64 bytes_ = 0;
    qint64 lines_ = 0;
    qint64 longestLine_ = 0;
    qint64 longLineBytes_ = 0;
    qint64 lineStart_ = 0;
    qint64 skip_ = -1;        // the LF of a CRLF, counted with its CR
    bool lastWasCr_ = false;  // the last byte added is a CR
    FirstLineEndFinder firstEnd_;
    bool utf8_ = true;
    int need_ = 0;  // continuation bytes the character being decoded still needs
    unsigned char lo_ = 0x80, hi_ = 0xBF;  // the range the next of them must be in
    char32_t code_ = 0;
    bool present_[256] = {};                 // the bytes the text holds
    qint64 highCounts_[128] = {};            // how often each byte past ASCII occurs
    std::vector<std::uint64_t> codePoints_;  // the characters past ASCII, a bit each (UTF-8)
    std::vector<std::uint64_t> seenWords_;   // eight-byte words whose bytes are in present_
};

DocumentLimit ExceededLimit(const DocumentMeasure& measure);

// How a read of a document went.
enum class DocumentReadOutcome {
    Read,
    Unreadable,  // missing, not a regular file, a read error
    Changed,     // the file grew while it was read: what was read is not what it holds
    TooLarge,    // past a limit: `limit` says which
};
struct DocumentRead {
    DocumentReadOutcome outcome = DocumentReadOutcome::Unreadable;
    qint64 size = 0;  // the file's size when it was opened; 0 when it could not be opened
    // The opened file as it was at the open: what a read read.
    FileIdentity identity;
    // For TooLarge, the limit passed: Size when the file was refused before a byte of it was
    // read (measure then holds only its bytes). For a read document, its figures.
    DocumentLimit limit = DocumentLimit::None;
    DocumentMeasure measure;
    explicit operator bool() const { return outcome == DocumentReadOutcome::Read; }
};

// read takes a document's figures; past a limit it becomes TooLarge with the limit passed.
void TakeMeasure(DocumentRead& read, const DocumentMeasure& measure);

// A document of `bytes` known before any of it is read: TooLarge (Size) when it is past the
// size limit, else Read with nothing measured yet.
DocumentRead DocumentOfSize(qint64 bytes);

// A document composed of others (the unified text an import makes of an orchestra and a
// score), measured as the UTF-8 text a pane holds: Read when it is within the limits, else
// TooLarge with the limit it passed.
DocumentRead ComposedDocumentRead(const DocumentMeasure& measure);

}  // namespace zs
