// Unified-file sections shared by both editor windows: the tags, the section extraction, the
// unified text composed from an orchestra and a score, and the names of an orchestra/score pair.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>
#include <vector>

namespace zs {

// The unified-file tags, exactly as written (letter case counts).
inline const QString kTagCsoundSynthesizer = QStringLiteral("<CsoundSynthesizer>");
inline const QString kTagCsoundSynthesizerEnd = QStringLiteral("</CsoundSynthesizer>");
inline const QString kTagCsOptions = QStringLiteral("<CsOptions>");
inline const QString kTagCsOptionsEnd = QStringLiteral("</CsOptions>");
inline const QString kTagCsInstruments = QStringLiteral("<CsInstruments>");
inline const QString kTagCsInstrumentsEnd = QStringLiteral("</CsInstruments>");
inline const QString kTagCsScore = QStringLiteral("<CsScore>");
inline const QString kTagCsScoreEnd = QStringLiteral("</CsScore>");

// The text strictly between the end of the first occurrence of openTag and the start of the
// first occurrence of closeTag, both searched over the whole text as case-exact whole words.
// The line breaks next to the tags belong to the section. Empty when the closing tag stands
// before the end of the opening tag; nullopt when either tag is missing.
std::optional<QString> ExtractCsdSection(const QString& text, const QString& openTag,
                                         const QString& closeTag);

struct CsdSplit {
    QString orchestra;  // between <CsInstruments> and </CsInstruments>
    QString score;      // between <CsScore> and </CsScore>
};
// The orchestra and the score of a unified text; nullopt when any of the four tags of the two
// sections is missing.
std::optional<CsdSplit> SplitCsd(const QString& text);

// The unified text built from an orchestra and a score text (line breaks of lineEnd, an empty
// options section; the two texts are inserted unchanged).
QString ComposedCsd(const QString& orchestra, const QString& score,
                    const QString& lineEnd = QStringLiteral("\r\n"));
// What ComposedCsd puts around the two texts: head + orchestra + middle + score + tail.
struct CsdFrame {
    QString head, middle, tail;
};
CsdFrame ComposedCsdFrame(const QString& lineEnd);

// The frame the composed layout puts around a text, in a section given by its size and its
// first and last (up to) four units: the two line breaks of one kind (CRLF, LF or CR each)
// right after its opening tag and the two right before its closing tag, each pair taken only
// when it is there whole. How many units the frame takes at its front and at its back; a
// section of nothing but the frame is all taken. Extracting a composed text and taking the
// frame away gives the text back unchanged, so a round trip adds no blank lines.
struct SectionFrame {
    qint64 front = 0;
    qint64 back = 0;
};
SectionFrame SectionFrameOf(std::string_view first, std::string_view last, qint64 size);

// The same sections in a unified file's bytes (the tags are the same bytes in UTF-8 and in
// Windows-1252), found a piece at a time: the first place of each tag, in bytes from the start.
class CsdTagFinder {
  public:
    CsdTagFinder();
    void Add(std::string_view piece);
    // [start, end) of the text between a section's tags as ExtractCsdSection takes it: empty
    // when the closing tag stands before the end of the opening tag; nullopt when either tag is
    // missing.
    struct Range {
        qint64 start = 0;
        qint64 end = 0;
    };
    std::optional<Range> Section(const QString& openTag, const QString& closeTag) const;

  private:
    std::vector<QByteArray> tags_;
    std::vector<qint64> found_;  // -1 while not found
    std::string carry_;          // the last bytes added, for a tag across two pieces
    qint64 added_ = 0;
};

// The two files an export writes for the path chosen in its save dialog.
struct OrcScoPaths {
    QString orchestra;
    QString score;
    // The save dialog asked only about the chosen name; files of other names that already
    // exist are replaced only after a question.
    bool askForOrchestra = false;
    bool askForScore = false;
};
// A chosen name with an extension is the orchestra and its score is the name with ".sco" in
// place of that extension (replaced without a question). A name without one gives
// chosen + ".orc" and chosen + ".sco".
OrcScoPaths ExportPairPaths(const QString& chosenPath);

// The preset file name of the export's save dialog: the document's file name with ".orc" in
// place of its extension; empty for an unnamed document.
QString ExportFileNamePreset(const QString& csdPath);

// The score file that goes with an orchestra: the partner name when a file of exactly that
// name exists, else a file of the same name in another letter case in that folder, else the
// partner name itself (which does not exist).
QString FindScorePartner(const QString& orchestraPath);

}  // namespace zs
