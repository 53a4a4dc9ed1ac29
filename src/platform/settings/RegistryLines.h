// The settings file's lines as a registry export writes them: where a line ends and how its
// bytes read, a value line decoded and written, a section line's key path, and a UTF-16 export
// converted to UTF-8 and back. Rules over bytes alone, for RegistryStore.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/SafeFile.h"
#include "platform/settings/Registry.h"

namespace zs {

// A value line as read or as the program sets it: the value under the name the line gives it.
struct RegValueLine {
    QString name;
    RegValue value;
    bool known = true;  // false: a type not handled here
};

namespace reg {

inline constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Calls f with each part of a key path in UTF-8, empty ones skipped, until f returns false.
template <typename F>
void ForEachPart(std::string_view path, F f) {
    for (size_t i = 0; i < path.size();) {
        const size_t end = std::min(path.find('\\', i), path.size());
        if (end > i && !f(path.substr(i, end - i))) return;
        i = end + 1;
    }
}

// The line from pos: where its content ends, and where the next line begins.
struct LineSpan {
    qsizetype end = 0;
    qsizetype next = 0;
};

// The root's name as section lines give it ("HKEY_CURRENT_USER").
QString RootName(RegRoot root);

// Whether s holds what no line of the file can: a line break or a NUL.
bool HasLineBreakOrNul(const QString& s);

// The case-folded text: plain ASCII (nearly every key path) folded in place, without the tables.
QString Fold(QString s);

// Names of keys and values compare without regard to case.
bool SameName(const QString& a, const QString& b);

void Append(QByteArray& out, std::string_view bytes);

// White space inside a line: ASCII's, line ends aside.
bool IsBlank(char c);

LineSpan LineAt(const QByteArray& t, qsizetype pos);

// The line end that follows a line's content ending at end: CR LF, CR, LF, or none.
std::string_view LineEndAt(const QByteArray& t, qsizetype end);

// A line's text: UTF-8 when the line is valid UTF-8 and Windows-1252 otherwise, so one
// hand-written Latin-1 byte garbles nothing else.
QString LineText(const char* d, qsizetype size);

// Whether the line [from, to) ends with a backslash, blanks after it aside.
bool EndsWithBackslash(const char* d, qsizetype from, qsizetype to);

// Whether the line [from, to) can go on a hex value: hex bytes, commas and blanks alone, and at
// most a backslash at its end.
bool GoesOnHex(const char* d, qsizetype from, qsizetype to);

// Whether the value line whose content starts at p can give a value the name name, told from
// its bytes where its name is plain ASCII without escapes, so that a look-up in a key of many
// values decodes only the lines of its own name. Any other line is left to the decoder (true).
bool MayBeNamed(const char* d, qsizetype n, qsizetype p, QStringView name);

// The name of a value line's text ("" for @); nullopt when it has none.
std::optional<QString> ValueName(const QString& line, qsizetype& pos);

// A value line's text (continuations joined); nullopt when it is damaged.
std::optional<RegValueLine> ParseValueLine(const QString& line);

// The line written for a value, in UTF-8 without its line end; a long hex value goes on over
// lines ended with eol.
QByteArray ValueLine(const QString& name, const RegValue& v, std::string_view eol);

// The lines of values, each ended with eol.
void AppendLines(QByteArray& out, const std::vector<RegValueLine>& values, std::string_view eol);

// The same type and data: a write of it changes nothing.
bool SameValue(const RegValue& a, const RegValue& b);

// The key path of a section line's text for this root; nullopt for a damaged line, a deletion
// mark, another root's key and one deeper than the registry holds.
std::optional<QString> SectionPath(QString line, const QString& rootName);

// The key path a section line names for this root, as SectionPath reads it from the line's
// text (its content, from its '['), case-folded and in UTF-8, into folded, where it may keep
// empty parts; false when it names none. A line of printable ASCII alone, as nearly every one
// is, is read from its bytes without decoding it.
bool FoldedSectionPath(std::string_view line, RegRoot root, std::string& folded);

// UTF-16LE units as UTF-8; a unit that is half of no pair takes the three bytes a character of
// its number would, so Utf16Writer gives every unit back. Measured first, so that a large
// export is converted into one array of its size.
QByteArray Utf8Of(const char* bytes, qsizetype units);

// Bytes handed to a sink a piece of at most kFilePiece at a time, and how they end.
class Output {
  public:
    explicit Output(const std::function<bool(std::string_view)>& sink) : sink_(sink) {}
    void Put(std::string_view bytes) {
        if (bytes.empty()) return;
        written_ += qsizetype(bytes.size());
        end_ += bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 4));
        end_.erase(0, end_.size() - std::min<size_t>(end_.size(), 4));
        while (!bytes.empty() && ok_) {
            const size_t take = std::min(bytes.size(), kPiece);
            ok_ = sink_(bytes.substr(0, take));
            bytes.remove_prefix(take);
        }
    }
    void Put(const QByteArray& bytes) {
        Put(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    qsizetype Written() const { return written_; }
    // The line end the bytes end with; empty when they end inside a line.
    std::string_view LineEnd() const {
        if (end_.ends_with("\r\n")) return "\r\n";
        if (end_.ends_with('\n')) return "\n";
        return end_.ends_with('\r') ? "\r" : "";
    }
    // Whether the bytes end with an empty line.
    bool EndsWithEmptyLine() const {
        const size_t eol = LineEnd().size();
        if (eol == 0) return false;
        if (written_ == qsizetype(eol)) return true;
        const char before = end_[end_.size() - eol - 1];
        return before == '\n' || before == '\r';
    }
    bool Ok() const { return ok_; }

  private:
    static constexpr size_t kPiece = size_t(kFilePiece);
    const std::function<bool(std::string_view)>& sink_;
    qsizetype written_ = 0;
    std::string end_;  // the last bytes
    bool ok_ = true;
};

// What Utf8Of made, or UTF-8 (a byte of neither is U+FFFD), as UTF-16LE units handed to out
// block by block as the text comes, so that a large export is written back without a copy of
// it whole. A character cut between two blocks waits for the rest of its bytes.
class Utf16Writer {
  public:
    explicit Utf16Writer(Output& out) : out_(out) {}
    void Put(std::string_view utf8) {
        std::string joined;
        if (!held_.empty()) {
            joined = held_;
            joined.append(utf8);
            utf8 = joined;
        }
        held_.assign(utf8.substr(Convert(utf8, false)));
    }
    // The bytes still held, the end of the text being known.
    void Finish() {
        Convert(held_, true);
        held_.clear();
    }

  private:
    // Converts utf8 as far as its last character that ends within it (to its end when it is
    // the last); where it stopped.
    size_t Convert(std::string_view utf8, bool last);

    Output& out_;
    std::string held_;   // the start of a character cut at the end of the last block
    std::string units_;  // a block's units
};

}  // namespace reg
}  // namespace zs
