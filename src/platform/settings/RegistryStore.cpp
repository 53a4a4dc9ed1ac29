// The settings store's file format: one pass that indexes the section and value lines of the
// file's bytes, one decoder of a value line, and the writer of the lines a change touches.
#include "platform/settings/RegistryStore.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/text/TextCodec.h"

namespace zs {

// Bytes text_[from, to) written as text.
struct RegistryStore::Edit {
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray text;
};

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

std::string_view RootBytes(RegRoot root) {
    return root == RegRoot::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

QString RootName(RegRoot root) {
    const std::string_view name = RootBytes(root);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool HasLineBreakOrNul(const QString& s) {
    return std::any_of(s.cbegin(), s.cend(),
                       [](QChar c) { return c == u'\n' || c == u'\r' || c.isNull(); });
}

// The case-folded text: plain ASCII (nearly every key path) folded in place, without the tables.
QString Fold(QString s) {
    const auto ascii = [](QChar c) { return c.unicode() < 0x80; };
    if (!std::all_of(s.cbegin(), s.cend(), ascii)) return std::move(s).toCaseFolded();
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return s;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool SameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Calls f with each part of a key path in UTF-8, empty ones skipped, until f returns false.
template <typename F>
void ForEachPart(std::string_view path, F f) {
    for (size_t i = 0; i < path.size();) {
        const size_t end = std::min(path.find('\\', i), path.size());
        if (end > i && !f(path.substr(i, end - i))) return;
        i = end + 1;
    }
}

void Append(QByteArray& out, std::string_view bytes) {
    out.append(bytes.data(), qsizetype(bytes.size()));
}

// ---- Lines -------------------------------------------------------------------------------

// White space inside a line: ASCII's, line ends aside.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The line from pos: where its content ends, and where the next line begins.
struct LineSpan {
    qsizetype end = 0;
    qsizetype next = 0;
};

LineSpan LineAt(const QByteArray& t, qsizetype pos) {
    const char* d = t.constData();
    const qsizetype n = t.size();
    // Looked for in windows that double, so a line costs its length however long it is.
    qsizetype end = n;
    for (qsizetype from = pos, window = 256; from < n; from += window, window *= 2) {
        const auto size = static_cast<size_t>(std::min(window, n - from));
        const auto* lf = static_cast<const char*>(std::memchr(d + from, '\n', size));
        const auto* cr = static_cast<const char*>(
            std::memchr(d + from, '\r', lf ? static_cast<size_t>(lf - (d + from)) : size));
        if (cr || lf) {
            end = (cr ? cr : lf) - d;
            break;
        }
    }
    qsizetype next = end;
    if (next < n) next += d[next] == '\r' && next + 1 < n && d[next + 1] == '\n' ? 2 : 1;
    return {end, next};
}

// The line end that follows a line's content ending at end: CR LF, CR, LF, or none.
std::string_view LineEndAt(const QByteArray& t, qsizetype end) {
    if (end >= t.size()) return {};
    if (t[end] == '\n') return "\n";
    return end + 1 < t.size() && t[end + 1] == '\n' ? "\r\n" : "\r";
}

// A line's text: UTF-8 when the line is valid UTF-8 and Windows-1252 otherwise, so one
// hand-written Latin-1 byte garbles nothing else.
QString LineText(const char* d, qsizetype size) {
    const QByteArray line = QByteArray::fromRawData(d, size);
    return IsValidUtf8(line) ? FromUtf8KeepingBom(d, size) : FromAnsi(line);
}

// Whether the line [from, to) ends with a backslash, blanks after it aside.
bool EndsWithBackslash(const char* d, qsizetype from, qsizetype to) {
    while (to > from && IsBlank(d[to - 1])) --to;
    return to > from && d[to - 1] == '\\';
}

// Whether the line [from, to) can go on a hex value: hex bytes, commas and blanks alone, and at
// most a backslash at its end.
bool GoesOnHex(const char* d, qsizetype from, qsizetype to) {
    bool digits = false;
    for (qsizetype i = from; i < to; ++i) {
        const char c = d[i];
        if ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')) {
            digits = true;
        } else if (c == '\\') {
            return digits && std::all_of(d + i + 1, d + to, IsBlank);
        } else if (c != ',' && !IsBlank(c)) {
            return false;
        }
    }
    return digits;
}

// ---- Reading -------------------------------------------------------------------------------

// Whether the value line whose content starts at p can give a value the name name, told from
// its bytes where its name is plain ASCII without escapes, so that a look-up in a key of many
// values decodes only the lines of its own name. Any other line is left to the decoder (true).
bool MayBeNamed(const char* d, qsizetype n, qsizetype p, QStringView name) {
    if (p >= n || d[p] == '@') return p >= n || name.isEmpty();
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = p + 1, k = 0;; ++i, ++k) {
        const auto c = i < n ? static_cast<unsigned char>(d[i]) : 0;
        if (c == '"') return k == name.size();
        if (c < 0x20 || c >= 0x80 || c == '\\') return true;
        if (k >= name.size()) return false;
        const char16_t u = name[k].unicode();
        if (u >= 0x80) return true;
        if (lower(u) != lower(c)) return false;
    }
}

// Reads a quoted text starting at pos (on the opening quote); pos ends after the closing one.
std::optional<QString> ParseQuoted(const QString& line, qsizetype& pos) {
    QString out;
    const QChar* d = line.constData();
    qsizetype run = pos + 1;  // start of the plain characters not yet copied
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        if (d[i] == u'\\' && i + 1 < line.size()) {
            out += QStringView(d + run, i - run);
            ++i;
            run = i;  // the escaped character starts the next run
        } else if (d[i] == u'"') {
            out += QStringView(d + run, i - run);
            pos = i + 1;
            return out;
        }
    }
    return std::nullopt;
}

// The name of a value line's text ("" for @); nullopt when it has none.
std::optional<QString> ValueName(const QString& line, qsizetype& pos) {
    pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
        return QString();
    }
    return line.startsWith(u'"') ? ParseQuoted(line, pos) : std::nullopt;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// "01,2a, ff": bytes of one or two hex digits, comma-separated; blanks around each allowed.
std::optional<QByteArray> ParseHexBytes(QStringView text) {
    QByteArray out;
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return out;
    out.reserve(t.size() / 3 + 1);
    qsizetype i = 0;
    for (;;) {
        while (i < t.size() && t[i].isSpace()) ++i;
        int value = 0;
        int digits = 0;
        // A third digit ends the parse before a long run of digits could overflow the value.
        for (; i < t.size() && HexDigit(t[i]) >= 0; ++i) {
            if (++digits > 2) return std::nullopt;
            value = value * 16 + HexDigit(t[i]);
        }
        if (digits < 1) return std::nullopt;
        while (i < t.size() && t[i].isSpace()) ++i;
        out.append(static_cast<char>(value));
        if (i == t.size()) return out;
        if (t[i] != u',') return std::nullopt;
        ++i;
    }
}

// The unit i of UTF-16LE bytes.
char16_t Utf16Unit(const char* bytes, qsizetype i) {
    return char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8);
}

// UTF-16LE text of a registry value; one terminating NUL, as exports write it, is dropped.
std::optional<QString> Utf16Text(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(Utf16Unit(bytes.constData(), i));
    if (s.endsWith(QChar(0))) s.chop(1);
    return s;
}

// A value line's text (continuations joined); nullopt when it is damaged.
std::optional<RegValueLine> ParseValueLine(const QString& line) {
    RegValueLine e;
    qsizetype pos = 0;
    auto name = ValueName(line, pos);
    if (!name) return std::nullopt;
    e.name = *name;
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    if (pos >= line.size() || line[pos] != u'=') return std::nullopt;
    ++pos;
    while (pos < line.size() && line[pos].isSpace()) ++pos;
    const QStringView data = QStringView(line).mid(pos);

    if (data.startsWith(u'"')) {
        qsizetype p = pos;
        auto text = ParseQuoted(line, p);
        if (!text || !QStringView(line).mid(p).trimmed().isEmpty()) return std::nullopt;
        e.value.type = RegType::String;
        e.value.text = *text;
        return e;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QStringView digits = data.mid(6).trimmed();
        bool ok = false;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return std::nullopt;
        e.value.type = RegType::Dword;
        e.value.dword = v;
        return e;
    }
    if (data.startsWith(u"hex:", Qt::CaseInsensitive)) {
        auto bytes = ParseHexBytes(data.mid(4));
        if (!bytes) return std::nullopt;
        e.value.type = RegType::Binary;
        e.value.binary = *bytes;
        return e;
    }
    if (data.startsWith(u"hex(", Qt::CaseInsensitive)) {
        const qsizetype close = data.indexOf(u"):");
        if (close < 0) return std::nullopt;
        bool ok = false;
        const uint kind = data.mid(4, close - 4).toUInt(&ok, 16);
        auto bytes = ParseHexBytes(data.mid(close + 2));
        if (!ok || !bytes) return std::nullopt;
        if (kind == 1 || kind == 2) {
            auto text = Utf16Text(*bytes);
            if (!text) return std::nullopt;
            e.value.type = kind == 1 ? RegType::String : RegType::ExpandString;
            e.value.text = *text;
        } else {
            e.known = false;
        }
        return e;
    }
    return std::nullopt;  // deletion marks and anything else
}

// ---- Writing -----------------------------------------------------------------------------

QString Quoted(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (const QChar c : s) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Appends bytes as exports write them: two lowercase digits each, comma-separated, lines
// continued with a backslash so that none passes 80 columns; column is where the first
// digit goes, in characters of the line's text.
void AppendHexBytes(QByteArray& out, qsizetype column, const QByteArray& bytes,
                    std::string_view eol) {
    static const char kDigits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++column;
            if (column + 4 > 80) {  // room for "xx," and the backslash
                out += '\\';
                Append(out, eol);
                out += "  ";
                column = 2;
            }
        }
        const auto b = static_cast<quint8>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        column += 2;
    }
}

QByteArray Utf16WithNul(const QString& text) {
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

// The line written for a value, in UTF-8 without its line end; a long hex value goes on over
// lines ended with eol.
QByteArray ValueLine(const QString& name, const RegValue& v, std::string_view eol) {
    QString head = name.isEmpty() ? QStringLiteral("@") : Quoted(name);
    head += u'=';
    QByteArray out;
    const auto hex = [&](const QString& kind, const QByteArray& bytes) {
        head += kind;
        out = head.toUtf8();
        AppendHexBytes(out, head.size(), bytes, eol);
    };
    switch (v.type) {
        case RegType::String:
            // A line break or NUL cannot stand in a quoted line; neither can a broken
            // surrogate in UTF-8. These texts go as UTF-16 bytes.
            if (HasLineBreakOrNul(v.text) || !v.text.isValidUtf16()) {
                hex(QStringLiteral("hex(1):"), Utf16WithNul(v.text));
            } else {
                out = (head + Quoted(v.text)).toUtf8();
            }
            break;
        case RegType::ExpandString:
            hex(QStringLiteral("hex(2):"), Utf16WithNul(v.text));
            break;
        case RegType::Dword:
            out = (head + QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'))).toUtf8();
            break;
        case RegType::Binary:
            hex(QStringLiteral("hex:"), v.binary);
            break;
    }
    return out;
}

// The lines of values, each ended with eol.
void AppendLines(QByteArray& out, const std::vector<RegValueLine>& values, std::string_view eol) {
    for (const RegValueLine& v : values) {
        out += ValueLine(v.name, v.value, eol);
        Append(out, eol);
    }
}

bool SameValue(const RegValue& a, const RegValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case RegType::String:
        case RegType::ExpandString:
            return a.text == b.text;
        case RegType::Dword:
            return a.dword == b.dword;
        case RegType::Binary:
            return a.binary == b.binary;
    }
    return false;
}

// The key path of a section line's text for this root; nullopt for a damaged line, a deletion
// mark, another root's key and one deeper than the registry holds.
std::optional<QString> SectionPath(QString line, const QString& rootName) {
    if (line.size() < 2 || !line.startsWith(u'[') || !line.endsWith(u']')) return std::nullopt;
    // The path is cut out of the line in place: a large store has a section line for each key.
    line.chop(1);
    line.remove(0, 1);
    if (line.startsWith(u'-')) return std::nullopt;
    const qsizetype slash = line.indexOf(u'\\');
    const qsizetype firstEnd = slash < 0 ? line.size() : slash;
    const QStringView first = QStringView(line).left(firstEnd);
    if (first == rootName || first.compare(rootName, Qt::CaseInsensitive) == 0) {
        line.remove(0, slash < 0 ? firstEnd : firstEnd + 1);
    } else if (first.startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return RegistryStore::NormalisePath(line);
}

// The key path a section line names for this root, as SectionPath reads it from the line's
// text (its content, from its '['), case-folded and in UTF-8, into folded, where it may keep
// empty parts; false when it names none. A line of printable ASCII alone, as nearly every one
// is, is read from its bytes without decoding it.
bool FoldedSectionPath(std::string_view line, RegRoot root, std::string& folded) {
    const char* from = line.data();
    const char* to = from + line.size();
    const auto printable = [](char c) { return quint8(c) - 0x20u < 0x5Fu; };
    if (!std::all_of(from, to, printable)) {
        QString text = LineText(line.data(), qsizetype(line.size())).trimmed();
        const auto path = SectionPath(std::move(text), RootName(root));
        if (!path) return false;
        const QByteArray utf8 = Fold(*path).toUtf8();
        folded.assign(utf8.constData(), size_t(utf8.size()));
        return true;
    }
    while (to > from && to[-1] == ' ') --to;
    if (to - from < 2 || *from != '[' || to[-1] != ']') return false;
    ++from;
    --to;
    if (from < to && *from == '-') return false;
    const auto* slash = static_cast<const char*>(std::memchr(from, '\\', size_t(to - from)));
    const std::string_view first(from, size_t((slash ? slash : to) - from));
    const std::string_view rootName = RootBytes(root);
    if (first == rootName || SameAscii(first, rootName)) {
        from = slash ? slash + 1 : to;
    } else if (SameAscii(first.substr(0, 5), "HKEY_")) {
        return false;
    }
    // The path lowercased, empty parts and all: a walk of its parts passes over them. Only a
    // path long enough to have more parts than the deepest key has them counted.
    folded.resize(size_t(to - from));
    std::transform(from, to, folded.begin(), LowerAscii);
    if (folded.size() < 2 * size_t(RegistryStore::kMaxDepth) ||
        std::count(folded.begin(), folded.end(), '\\') < RegistryStore::kMaxDepth)
        return true;
    qsizetype parts = 0;
    ForEachPart(folded, [&parts](std::string_view) { return ++parts <= RegistryStore::kMaxDepth; });
    return parts <= RegistryStore::kMaxDepth;
}

// ---- UTF-16 exports ------------------------------------------------------------------------

// Whether the four UTF-16LE units from i are ASCII, as nearly all of an export is; their bytes in
// four.
bool FourAscii(const char* bytes, qsizetype i, quint64& four) {
    if constexpr (std::endian::native != std::endian::little) return false;
    std::memcpy(&four, bytes + 2 * i, 8);
    return (four & 0xFF80FF80FF80FF80ULL) == 0;
}

// Calls ascii with each run of four ASCII units (their bytes), and put with each other
// character of UTF-16LE units; a unit that is half of no pair as the character of its number.
template <typename Ascii, typename Put>
void ForEachUtf16Char(const char* bytes, qsizetype units, Ascii ascii, Put put) {
    for (qsizetype i = 0; i < units; ++i) {
        quint64 four = 0;
        while (i + 4 <= units && FourAscii(bytes, i, four)) {
            ascii(four);
            i += 4;
        }
        if (i == units) return;
        char32_t c = Utf16Unit(bytes, i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const char32_t low = Utf16Unit(bytes, i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        put(c);
    }
}

// UTF-16LE units as UTF-8; a unit that is half of no pair takes the three bytes a character of
// its number would, so Utf16Writer gives every unit back. Measured first, so that a large
// export is converted into one array of its size.
QByteArray Utf8Of(const char* bytes, qsizetype units) {
    qsizetype size = 0;
    ForEachUtf16Char(
        bytes, units, [&size](quint64) { size += 4; },
        [&size](char32_t c) {
            size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        });
    QByteArray out(size, Qt::Uninitialized);
    char* o = out.data();
    const auto ascii = [&o](quint64 four) {
        for (int k = 0; k < 4; ++k) *o++ = char(four >> (16 * k));
    };
    ForEachUtf16Char(bytes, units, ascii, [&o](char32_t c) {
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | c >> 6);
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = char(0xE0 | c >> 12);
            *o++ = char(0x80 | (c >> 6 & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xF0 | c >> 18);
            *o++ = char(0x80 | (c >> 12 & 0x3F));
            *o++ = char(0x80 | (c >> 6 & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    });
    return out;
}

// Bytes handed to a sink a piece of at most kWritePiece at a time, and how they end.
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
    static constexpr size_t kPiece = size_t(RegistryStore::kWritePiece);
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
    size_t Convert(std::string_view utf8, bool last) {
        units_.resize(utf8.size() * 2);
        char* o = units_.data();
        const auto put = [&o](char32_t u) {
            *o++ = char(u & 0xFF);
            *o++ = char(u >> 8);
        };
        const auto* d = reinterpret_cast<const unsigned char*>(utf8.data());
        const size_t n = utf8.size();
        size_t i = 0;
        while (i < n) {
            const unsigned char b = d[i];
            if (b < 0x80) {
                put(b);
                ++i;
                continue;
            }
            const size_t length = b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 0;
            if (length > 0 && i + length > n && !last) break;
            bool whole = length > 0 && i + length <= n;
            for (size_t k = 1; whole && k < length; ++k) whole = d[i + k] >> 6 == 2;
            if (!whole) {
                put(0xFFFD);
                ++i;
                continue;
            }
            char32_t c = b & (0x7F >> length);
            for (size_t k = 1; k < length; ++k) c = c << 6 | (d[i + k] & 0x3F);
            i += length;
            if (c >= 0x10000) {
                put(0xD800 + ((c - 0x10000) >> 10));
                put(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                put(c);
            }
        }
        out_.Put(std::string_view(units_.data(), size_t(o - units_.data())));
        return i;
    }

    Output& out_;
    std::string held_;   // the start of a character cut at the end of the last block
    std::string units_;  // a block's units
};

}  // namespace

// ---- RegistryStore ---------------------------------------------------------------------

RegistryStore::RegistryStore(RegRoot root) : root_(root), eol_("\n"), keys_(1) {
    Grow(1);
}

bool RegistryStore::UsableName(const QString& name) {
    // A text without surrogates (nearly every one) is valid UTF-16 without a closer look.
    const auto surrogate = [](QChar c) { return c.isSurrogate(); };
    return !HasLineBreakOrNul(name) &&
           (std::none_of(name.cbegin(), name.cend(), surrogate) || name.isValidUtf16());
}

std::optional<QString> RegistryStore::NormalisePath(const QString& keyPath) {
    if (!UsableName(keyPath)) return std::nullopt;
    // The parts counted in one pass, and whether one is empty (a leading, trailing or doubled
    // backslash).
    qsizetype parts = 0;
    bool emptyPart = false;
    QChar before = u'\\';
    const QChar* p = keyPath.constData();
    for (qsizetype i = 0; i < keyPath.size(); ++i) {
        if (p[i] == u'\\') {
            emptyPart = emptyPart || before == u'\\';
        } else if (before == u'\\' && ++parts > kMaxDepth) {
            return std::nullopt;
        }
        before = p[i];
    }
    if (keyPath.isEmpty() || (!emptyPart && before != u'\\')) return keyPath;
    return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

RegistryStore RegistryStore::Parse(const QByteArray& bytes, RegRoot root) {
    RegistryStore s(root);
    if (bytes.startsWith("\xFF\xFE")) {  // a UTF-16 export
        s.utf16_ = true;
        s.text_ = Utf8Of(bytes.constData() + 2, (bytes.size() - 2) / 2);
        if (bytes.size() % 2 != 0) s.oddByte_ = bytes.right(1);
    } else if (QByteArray(bytes).data_ptr().isMutable()) {
        s.text_ = bytes;  // shared, not copied
    } else {
        // Bytes the array does not own may not outlive this call.
        s.text_ = QByteArray(bytes.constData(), bytes.size());
    }
    s.Index();
    return s;
}

void RegistryStore::Index() {
    const char* d = text_.constData();
    const qsizetype n = text_.size();
    // Room for a line an LF and a key a line that starts with a bracket, made once: a large
    // store is not copied over as the arrays grow.
    qsizetype lines = 1;
    qsizetype sections = 1;
    for (const char* p = d;
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(d + n - p))));) {
        ++lines;
        if (++p < d + n && *p == '[') ++sections;
    }
    lines_.reserve(size_t(lines));
    sections_.reserve(size_t(lines));
    keys_.reserve(size_t(sections + sections / 4 + 64));
    Grow(size_t(sections + 64));
    bool eolFound = false;
    qint32 key = -1;  // the key of the section line the lines are under
    // The parents of the section lines read so far, each by the hash of its path as the lines
    // spell it, and the last one: a subkey's section then costs its path's bytes and its own
    // name, however deep its parent and in whatever order the sections come. An open table of
    // hash and key, a power of two in size, at most half full.
    std::vector<std::pair<quint32, qint32>> parents(64, {0, -1});
    size_t parentCount = 0;
    std::string lastPath;
    qint32 lastParent = -1;
    const auto parentOf = [&](std::string_view parentPath, qint32 line) {
        if (lastParent >= 0 && parentPath == lastPath) return lastParent;
        lastPath = parentPath;
        const quint32 hash = NameHash(0, parentPath);
        size_t mask = parents.size() - 1;
        size_t i = hash & mask;
        for (; parents[i].second >= 0; i = (i + 1) & mask)
            if (parents[i].first == hash && IsPath(parents[i].second, parentPath))
                return lastParent = parents[i].second;
        const qint32 parent = lastParent = KeyFor(parentPath, line);
        parents[i] = {hash, parent};
        if (++parentCount * 2 > parents.size()) {
            std::vector<std::pair<quint32, qint32>> grown(parents.size() * 2, {0, -1});
            mask = grown.size() - 1;
            for (const auto& entry : parents) {
                if (entry.second < 0) continue;
                size_t j = entry.first & mask;
                while (grown[j].second >= 0) j = (j + 1) & mask;
                grown[j] = entry;
            }
            parents.swap(grown);
        }
        return parent;
    };
    for (qsizetype pos = text_.startsWith(kUtf8Bom.data()) ? 3 : 0; pos < n;) {
        qsizetype p = pos;
        while (p < n && IsBlank(d[p])) ++p;
        const LineSpan l = LineAt(text_, p);
        if (!eolFound && l.end < n) {
            eol_ = LineEndAt(text_, l.end);
            eolFound = true;
        }
        if (p < l.end && d[p] == '[') {
            const auto line = static_cast<qint32>(lines_.size());
            lines_.push_back(pos);
            sections_.push_back(true);
            key = -1;
            if (FoldedSectionPath(Bytes(p, l.end), root_, folded_)) {
                const std::string_view path = folded_;
                // The part after its last backslash names the key itself when it is not empty.
                const size_t slash = path.rfind('\\');
                if (slash != path.npos && slash + 1 < path.size()) {
                    key =
                        Child(parentOf(path.substr(0, slash), line), path.substr(slash + 1), line);
                } else {
                    key = KeyFor(path, line);
                }
            }
            if (key >= 0) {
                Key& k = keys_[key];
                if (k.last >= 0) {
                    nextOfKey_.insert(k.last, line);
                } else {
                    Gain(key);
                    k.first = line;
                }
                k.last = line;
            }
        } else if (p < l.end && (d[p] == '"' || d[p] == '@') && key >= 0) {
            lines_.push_back(pos);
            sections_.push_back(false);
        }
        pos = l.next;
    }
}

quint32 RegistryStore::NameHash(qint32 parent, std::string_view name) {
    // Seeded anew in each process, as Qt's own tables are, so that no file can be made whose
    // names all take the same slot.
    static const size_t seed = QHashSeed::globalSeed();
    return quint32(qHash(QByteArrayView(name.data(), qsizetype(name.size())),
                         seed ^ (size_t(parent) * 0x9E3779B97F4A7C15ULL)));
}

size_t RegistryStore::Slot(qint32 parent, std::string_view name, quint32 hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const qint32 k = slots_[i];
        if (k < 0) return i;
        const Key& key = keys_[size_t(k)];
        if (key.hash == hash && key.parent == parent && NameOf(key) == name) return i;
    }
}

void RegistryStore::Grow(size_t keys) {
    size_t size = 64;
    while (size < keys * 2) size *= 2;
    if (size <= slots_.size()) return;
    slots_.assign(size, -1);
    const size_t mask = size - 1;
    for (size_t k = 1; k < keys_.size(); ++k) {
        size_t i = keys_[k].hash & mask;
        while (slots_[i] >= 0) i = (i + 1) & mask;
        slots_[i] = qint32(k);
    }
}

qint32 RegistryStore::Child(qint32 parent, std::string_view name, qint32 from) {
    const quint32 hash = NameHash(parent, name);
    size_t slot = Slot(parent, name, hash);
    if (slots_[slot] >= 0) return slots_[slot];
    if ((keys_.size() + 1) * 2 > slots_.size()) {
        Grow(keys_.size() + 1);
        slot = Slot(parent, name, hash);
    }
    Key k;
    k.parent = parent;
    k.from = from;
    k.hash = hash;
    k.name = qsizetype(names_.size());
    k.nameSize = qint32(name.size());
    names_.append(name);
    slots_[slot] = qint32(keys_.size());
    keys_.push_back(k);
    return slots_[slot];
}

qint32 RegistryStore::KeyFor(std::string_view folded, qint32 from) {
    qint32 key = 0;
    ForEachPart(folded, [&](std::string_view name) {
        key = Child(key, name, from);
        return true;
    });
    return key;
}

bool RegistryStore::IsPath(qint32 key, std::string_view folded) const {
    // Its names from the last, each a whole part of the path, with nothing but empty parts
    // left when the root is reached.
    const char* begin = folded.data();
    const char* end = begin + folded.size();
    for (;;) {
        while (end > begin && end[-1] == '\\') --end;
        if (key == 0) return end == begin;
        const Key& k = keys_[size_t(key)];
        if (end - begin < k.nameSize) return false;
        end -= k.nameSize;
        const char* name = names_.data() + k.name;
        for (qint32 i = 0; i < k.nameSize; ++i)
            if (end[i] != name[i]) return false;
        if (end > begin && end[-1] != '\\') return false;
        key = k.parent;
    }
}

qint32 RegistryStore::Find(const QString& path) const {
    const QByteArray folded = Fold(path).toUtf8();
    qint32 key = 0;
    ForEachPart({folded.constData(), size_t(folded.size())}, [&](std::string_view name) {
        key = slots_[Slot(key, name, NameHash(key, name))];
        return key >= 0;
    });
    return key >= 0 && Live(key) ? key : -1;
}

void RegistryStore::Gain(qint32 key) {
    if (Live(key)) return;
    // Each parent that was no key becomes one, and counts a child in its own parent in turn.
    for (qint32 k = key; k != 0;) {
        const qint32 parent = keys_[k].parent;
        const bool wasKey = Live(parent);
        ++keys_[parent].children;
        if (wasKey) return;
        k = parent;
    }
}

void RegistryStore::Lose(qint32 key) {
    for (qint32 k = key; !Live(k); k = keys_[k].parent) --keys_[keys_[k].parent].children;
}

QString RegistryStore::Spelling(qint32 key) const {
    if (key == 0) return {};
    if (const auto it = spelt_.constFind(key); it != spelt_.cend()) return *it;
    const qsizetype at = lines_[keys_[key].from];
    const QString line = LineText(text_.constData() + at, LineAt(text_, at).end - at).trimmed();
    qsizetype depth = 0;
    for (qint32 k = key; k != 0; k = keys_[k].parent) ++depth;
    return SectionPath(line, RootName(root_)).value_or(QString()).section(u'\\', 0, depth - 1);
}

qsizetype RegistryStore::ValueEnd(qsizetype at) const {
    const char* d = text_.constData();
    qsizetype from = at;
    LineSpan l = LineAt(text_, at);
    while (EndsWithBackslash(d, from, l.end) && l.next < text_.size()) {
        const LineSpan next = LineAt(text_, l.next);
        if (!GoesOnHex(d, l.next, next.end)) break;
        from = l.next;
        l = next;
    }
    return l.end;
}

std::optional<RegValueLine> RegistryStore::ReadLine(qsizetype at, const QString& name) const {
    const char* d = text_.constData();
    qsizetype p = at;
    while (p < text_.size() && IsBlank(d[p])) ++p;
    if (!MayBeNamed(d, text_.size(), p, name)) return std::nullopt;
    const LineSpan first = LineAt(text_, at);
    QString text = LineText(d + at, first.end - at).trimmed();
    qsizetype pos = 0;
    const auto lineName = ValueName(text, pos);
    if (!lineName || !SameName(*lineName, name)) return std::nullopt;
    // The lines it goes on in, each joined in place of the backslash that ends the one before.
    const qsizetype end = ValueEnd(at);
    for (LineSpan l = first; l.end < end;) {
        const qsizetype begin = l.next;
        l = LineAt(text_, begin);
        text.chop(1);
        text += LineText(d + begin, l.end - begin).trimmed();
    }
    return ParseValueLine(text);
}

void RegistryStore::Visit(qint32 key, const QString& name,
                          const std::function<bool(const Found&)>& visit) const {
    if (const auto added = added_.constFind(key); added != added_.cend()) {
        for (auto i = qsizetype(added->size()) - 1; i >= 0; --i)
            if (SameName((*added)[size_t(i)].name, name) && !visit({-1, i, (*added)[size_t(i)]}))
                return;
    }
    std::vector<qint32> sections;
    for (qint32 s = keys_[key].first; s >= 0; s = NextOfKey(key, s)) sections.push_back(s);
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
        for (qint32 i = NextSection(*s) - 1; i > *s; --i) {
            std::optional<RegValueLine> v;
            if (const auto c = changed_.constFind(i); c != changed_.cend()) {
                if (!*c || !SameName((*c)->name, name)) continue;
                v = **c;
            } else {
                v = ReadLine(lines_[i], name);
            }
            if (v && !visit({i, -1, *v})) return;
        }
    }
}

std::optional<RegValue> RegistryStore::Value(const QString& path, const QString& name) const {
    const qint32 key = Find(path);
    std::optional<RegValue> value;
    if (key < 0) return value;
    Visit(key, name, [&value](const Found& f) {
        if (f.value.known) value = f.value.value;
        return false;
    });
    return value;
}

bool RegistryStore::KeyExists(const QString& path) const {
    return Find(path) >= 0;
}

qint32 RegistryStore::MakeKey(const QString& path) {
    const QByteArray folded = Fold(path).toUtf8();
    const qint32 key = KeyFor({folded.constData(), size_t(folded.size())}, -1);
    if (HasSection(key)) return key;
    // The key and each parent, root side first (the root only when it is the key itself).
    std::vector<qint32> chain;
    for (qint32 k = key; k != 0; k = keys_[k].parent) chain.insert(chain.begin(), k);
    if (key == 0) chain.push_back(0);
    // The key gets a section, and so does each parent that is no key: a part of no key (new,
    // or a deleted key's) takes the case it is given now.
    const QStringList parts = path.split(u'\\');
    std::vector<qint32> made;
    for (size_t i = 0; i < chain.size(); ++i) {
        const qint32 k = chain[i];
        if (Live(k) && k != key) continue;
        if (!Live(k))
            spelt_.insert(
                k, (i == 0 ? QString() : Spelling(chain[i - 1]) + u'\\') + parts[qsizetype(i)]);
        made.push_back(k);
    }
    for (const qint32 k : made) {
        Gain(k);
        keys_[k].made = true;
        made_.push_back(k);
    }
    ++changes_;
    return key;
}

void RegistryStore::CreateKey(const QString& path) {
    if (Find(path) < 0) MakeKey(path);
}

void RegistryStore::SetValue(const QString& path, const QString& name, const RegValue& value) {
    const qint32 key = MakeKey(path);
    std::optional<Found> found;
    Visit(key, name, [&found](const Found& f) {
        found = f;
        return false;
    });
    if (found && found->value.known && SameValue(found->value.value, value)) return;
    const RegValueLine named{found ? found->value.name : name, value, true};
    if (!found) {
        added_[key].push_back(named);
    } else if (found->line >= 0) {
        changed_.insert(found->line, named);
    } else {
        added_[key][size_t(found->added)] = named;
    }
    ++changes_;
}

bool RegistryStore::DeleteKey(const QString& path) {
    const qint32 key = path.isEmpty() ? -1 : Find(path);
    if (key <= 0 || !HasSection(key) || keys_[key].children > 0) return false;
    Key& k = keys_[key];
    for (qint32 s = k.first; s >= 0; s = NextOfKey(key, s)) dropped_.push_back(s);
    k.first = k.last = -1;
    if (k.made) made_.erase(std::find(made_.begin(), made_.end(), key));
    k.made = false;
    added_.remove(key);
    Lose(key);
    ++changes_;
    return true;
}

bool RegistryStore::DeleteValue(const QString& path, const QString& name) {
    const qint32 key = Find(path);
    if (key < 0) return false;
    std::vector<Found> lines;
    Visit(key, name, [&lines](const Found& f) {
        lines.push_back(f);
        return true;
    });
    if (lines.empty()) return false;
    // Added values come latest first, so each erase leaves the places of the next ones.
    for (const Found& f : lines) {
        if (f.line >= 0) {
            changed_.insert(f.line, std::nullopt);
        } else {
            std::vector<RegValueLine>& added = added_[key];
            added.erase(added.begin() + f.added);
        }
    }
    ++changes_;
    return true;
}

// ---- Writing the file ----------------------------------------------------------------------

qint32 RegistryStore::NextSection(qint32 line) const {
    const auto count = static_cast<qint32>(lines_.size());
    while (++line < count && !sections_[size_t(line)]) {
    }
    return line;
}

qsizetype RegistryStore::KeyEnd(qint32 key) const {
    const qint32 section = keys_[key].last;
    const qint32 last = NextSection(section) - 1;
    const qsizetype at = lines_[last];
    return last == section ? LineAt(text_, at).end : ValueEnd(at);
}

std::vector<RegistryStore::Edit> RegistryStore::Edits() const {
    std::vector<Edit> edits;
    for (auto it = changed_.cbegin(); it != changed_.cend(); ++it) {
        const qsizetype at = lines_[it.key()];
        const qsizetype end = ValueEnd(at);
        const std::string_view eol = LineEndAt(text_, end);
        if (*it) {
            edits.push_back(
                {at, end, ValueLine((*it)->name, (*it)->value, eol.empty() ? eol_ : eol)});
        } else {
            edits.push_back({at, end + qsizetype(eol.size()), {}});
        }
    }
    for (const qint32 s : dropped_) {
        const qint32 next = NextSection(s);
        edits.push_back(
            {lines_[s], next < qint32(lines_.size()) ? lines_[next] : text_.size(), {}});
    }
    for (auto it = added_.cbegin(); it != added_.cend(); ++it) {
        if (keys_[it.key()].first < 0) continue;  // a made key's go with its section
        const qsizetype end = KeyEnd(it.key());
        std::string_view eol = LineEndAt(text_, end);
        QByteArray text;
        if (eol.empty()) {  // the last line of the file, without a line end
            eol = eol_;
            Append(text, eol);
        }
        AppendLines(text, *it, eol);
        const qsizetype at = end + qsizetype(LineEndAt(text_, end).size());
        edits.push_back({at, at, text});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    return edits;
}

bool RegistryStore::Write(const std::function<bool(std::string_view)>& sink) const {
    if (!utf16_) return WriteText(sink);
    // A UTF-16 export goes back as one: its lines nobody changed as the units they were.
    Output out(sink);
    out.Put(std::string_view("\xFF\xFE"));
    Utf16Writer units(out);
    WriteText([&](std::string_view bytes) {
        units.Put(bytes);
        return out.Ok();
    });
    units.Finish();
    out.Put(oddByte_);
    return out.Ok();
}

bool RegistryStore::WriteText(const std::function<bool(std::string_view)>& sink) const {
    Output out(sink);
    qsizetype pos = 0;
    for (const Edit& e : Edits()) {
        if (e.from < pos) continue;  // in a deleted key's lines
        out.Put(Bytes(pos, e.from));
        out.Put(e.text);
        pos = e.to;
    }
    out.Put(Bytes(pos, text_.size()));
    if (made_.empty()) return out.Ok();
    // New keys at the end, after an empty line, each followed by one, as exports write them.
    std::string_view eol = out.LineEnd();
    if (out.Written() == 0) {
        eol = eol_;
        out.Put(kHeader);
        out.Put(eol);
    } else if (eol.empty()) {
        eol = eol_;
        out.Put(eol);
    }
    if (!out.EndsWithEmptyLine()) out.Put(eol);
    const QByteArray root = RootName(root_).toLatin1();
    for (const qint32 key : made_) {
        QByteArray text = '[' + root;
        if (key != 0) text += '\\' + Spelling(key).toUtf8();
        text += ']';
        Append(text, eol);
        AppendLines(text, added_.value(key), eol);
        Append(text, eol);
        out.Put(text);
    }
    return out.Ok();
}

QByteArray RegistryStore::Serialise() const {
    QByteArray out;
    out.reserve(text_.size() + 4096);
    Write([&out](std::string_view piece) {
        out.append(piece.data(), qsizetype(piece.size()));
        return true;
    });
    return out;
}

}  // namespace zs
