// The settings store's file format: a one-pass parser over the file's bytes that keeps what it
// cannot read as the bytes it was, values read from their lines when asked for, indexed
// look-ups, and the writer.
#include "platform/RegistryStore.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/TextCodec.h"

namespace zs {

struct RegValueLine {
    QString name;
    bool known = true;  // false: a value of a type not handled here, its data text kept
    RegValue value;
    QString data;
};

namespace {

constexpr char kHeader[] = "Windows Registry Editor Version 5.00";

QString RootName(RegRoot root) {
    return root == RegRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                        : QStringLiteral("HKEY_CURRENT_USER");
}

// The case-folded text: plain ASCII (nearly every name) without the general tables.
QString Fold(const QString& s) {
    const QChar* d = s.constData();
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u >= 0x80) return s.toCaseFolded();
        if (u >= u'A' && u <= u'Z') break;
    }
    if (i == n) return s;  // nothing to fold: the same text, shared
    QString out = s;
    QChar* o = out.data();
    for (; i < n; ++i) {
        const char16_t u = o[i].unicode();
        if (u >= 0x80) return s.toCaseFolded();
        if (u >= u'A' && u <= u'Z') o[i] = QChar(u + 32);
    }
    return out;
}

// The hash of a key part's case-folded text, the same for every spelling of it. An ASCII part
// is folded as it is hashed, without a folded copy.
size_t HashOfFolded(const QString& folded) {
    size_t h = 14695981039346656037ull;
    for (const QChar c : folded) h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}
template <typename Char>
std::optional<size_t> FoldedAsciiHash(const Char* p, qsizetype n) {
    size_t h = 14695981039346656037ull;
    for (qsizetype i = 0; i < n; ++i) {
        auto u = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(p[i]));
        if (u >= 0x80) return std::nullopt;
        if (u >= u'A' && u <= u'Z') u += 32;
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}
size_t FoldedHash(QStringView part) {
    const auto ascii = FoldedAsciiHash(part.utf16(), part.size());
    return ascii ? *ascii : HashOfFolded(Fold(part.toString()));
}

// Whether two ASCII parts fold to the same text; false also when either is not ASCII.
template <typename A, typename B>
bool SameFoldedAscii(const A* a, qsizetype aSize, const B* b, qsizetype bSize) {
    if (aSize != bSize) return false;
    for (qsizetype i = 0; i < aSize; ++i) {
        auto x = static_cast<char16_t>(static_cast<std::make_unsigned_t<A>>(a[i]));
        auto y = static_cast<char16_t>(static_cast<std::make_unsigned_t<B>>(b[i]));
        if (x >= 0x80 || y >= 0x80) return false;
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}
// Whether two parts fold to the same text.
bool SameFoldedText(const QString& name, QStringView part) {
    return SameFoldedAscii(name.utf16(), name.size(), part.utf16(), part.size()) ||
           Fold(name) == Fold(part.toString());
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreakOrNul(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

// ---- Lines -------------------------------------------------------------------------------

// The blanks of ASCII, as QString::trimmed takes them.
bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One line of a byte buffer: its text [begin, end) without the CRs before its line end, and
// where the next line begins (past the line end, or the buffer's end).
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

Line LineAt(const char* d, qsizetype n, qsizetype pos) {
    const void* lf = std::memchr(d + pos, '\n', static_cast<size_t>(n - pos));
    Line l;
    l.begin = pos;
    l.end = lf ? static_cast<const char*>(lf) - d : n;
    l.next = lf ? l.end + 1 : n;
    while (l.end > l.begin && d[l.end - 1] == '\r') --l.end;
    return l;
}

bool IsValidUtf8(const char* d, qsizetype begin, qsizetype end) {
    return zs::IsValidUtf8(QByteArray::fromRawData(d + begin, end - begin));
}

// A line's text: UTF-8 when the line is valid UTF-8 and Windows-1252 otherwise, so one
// hand-written Latin-1 byte garbles nothing else.
QString LineText(const char* d, qsizetype begin, qsizetype end) {
    const QByteArray line = QByteArray::fromRawData(d + begin, end - begin);
    return zs::IsValidUtf8(line) ? QString::fromUtf8(line) : FromAnsi(line);
}

// What FirstCharacter gives for a line of blanks alone: no character.
constexpr char32_t kBlankLine = 0x110000;

// The first character of the line that is no blank, blanks as QString::trimmed takes them in
// the line's text; kBlankLine for a blank line. A line that starts with ASCII (every line of
// the layout) is not decoded.
char32_t FirstCharacter(const char* d, const Line& l) {
    const auto* u = reinterpret_cast<const unsigned char*>(d);
    qsizetype p = l.begin;
    while (p < l.end && IsAsciiSpace(u[p])) ++p;
    if (p == l.end) return kBlankLine;
    if (u[p] < 0x80) return u[p];
    // The ASCII before p reads the same either way, so the rest decides how the line reads.
    if (IsValidUtf8(d, p, l.end)) {
        while (p < l.end) {
            char32_t c = u[p];
            int length = 1;
            if (c >= 0xF0) {
                c &= 0x07;
                length = 4;
            } else if (c >= 0xE0) {
                c &= 0x0F;
                length = 3;
            } else if (c >= 0xC0) {
                c &= 0x1F;
                length = 2;
            }
            for (int k = 1; k < length; ++k) c = (c << 6) | (u[p + k] & 0x3F);
            if (!QChar::isSpace(c)) return c;
            p += length;
        }
        return kBlankLine;
    }
    // Windows-1252: of its characters past ASCII only the no-break space (0xA0) is a blank, and
    // none of them starts a section or a value.
    while (p < l.end && (IsAsciiSpace(u[p]) || u[p] == 0xA0)) ++p;
    if (p == l.end) return kBlankLine;
    return u[p] < 0x80 ? char32_t(u[p]) : char32_t(0xFFFD);
}

// ---- Reading -----------------------------------------------------------------------------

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

// UTF-16LE text of a registry value; one terminating NUL, as exports write it, is dropped.
std::optional<QString> Utf16Text(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    QString s(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(static_cast<char16_t>(static_cast<quint8>(bytes[2 * i]) |
                                           (static_cast<quint8>(bytes[2 * i + 1]) << 8)));
    if (s.endsWith(QChar(0))) s.chop(1);
    return s;
}

// One value line (continuations joined); nullopt when it is damaged.
std::optional<RegValueLine> ParseValueLine(const QString& line) {
    RegValueLine e;
    qsizetype pos = 0;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        auto name = ParseQuoted(line, pos);
        if (!name) return std::nullopt;
        e.name = *name;
    }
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
            e.data = data.trimmed().toString();
        }
        return e;
    }
    return std::nullopt;  // deletion marks and anything else
}

// A value line as the parse reads it: the first line trimmed, and each line it goes on in
// joined in place of the backslash that ends the one before.
std::optional<RegValueLine> ParseValueLines(std::string_view lines) {
    const auto n = static_cast<qsizetype>(lines.size());
    QString joined;
    for (qsizetype pos = 0;;) {
        const Line l = LineAt(lines.data(), n, pos);
        const QString text = LineText(lines.data(), l.begin, l.end).trimmed();
        if (pos == 0) {
            joined = text;
        } else {
            joined.chop(1);
            joined += text;
        }
        if (l.next >= n) break;
        pos = l.next;
    }
    return ParseValueLine(joined);
}

// The key path of a section line for this root; nullopt for a damaged line, a deletion mark
// and another root's key.
std::optional<QString> SectionPath(const QString& line, const QString& rootName) {
    if (line.size() < 2 || !line.endsWith(u']')) return std::nullopt;
    QString inner = line.mid(1, line.size() - 2);
    if (inner.startsWith(u'-')) return std::nullopt;
    const qsizetype slash = inner.indexOf(u'\\');
    const QString first = slash < 0 ? inner : inner.left(slash);
    if (Same(first, rootName)) {
        inner = slash < 0 ? QString() : inner.mid(slash + 1);
    } else if (first.startsWith(QStringLiteral("HKEY_"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    return RegistryStore::NormalisePath(inner);
}

// A value line as the writer writes a text or a number, in UTF-8: "name"="text" or @="text"
// with no CR or NUL and no escapes but those of a backslash and a quote, or
// "name"=dword:0000002a. Read without decoding it; written back as it is.
struct PlainValue {
    qsizetype nameBegin = 0;  // the name between its quotes, escapes and all
    qsizetype nameEnd = 0;
    bool nameEscaped = false;
    bool nameAscii = true;
};

std::optional<PlainValue> PlainValueLine(const char* d, qsizetype begin, qsizetype end) {
    const auto* u = reinterpret_cast<const unsigned char*>(d);
    bool ascii = true;
    // The closing quote of a quoted text whose first character is at i; -1 when it has none
    // or is not as the writer writes it.
    auto closing = [&](qsizetype i, bool& escaped, bool& textAscii) -> qsizetype {
        for (; i < end; ++i) {
            const unsigned char c = u[i];
            if (c == '"') return i;
            if (c == '\\') {
                if (i + 1 >= end || (u[i + 1] != '\\' && u[i + 1] != '"')) return -1;
                escaped = true;
                ++i;
            } else if (c == 0 || c == '\r') {
                return -1;
            } else if (c >= 0x80) {
                textAscii = false;
            }
        }
        return -1;
    };
    PlainValue v;
    qsizetype i = begin;
    if (i < end && u[i] == '@') {
        v.nameBegin = v.nameEnd = ++i;
    } else if (i < end && u[i] == '"') {
        v.nameBegin = i + 1;
        v.nameEnd = closing(v.nameBegin, v.nameEscaped, v.nameAscii);
        if (v.nameEnd <= v.nameBegin) return std::nullopt;  // none, or "" (written as @)
        ascii = v.nameAscii;
        i = v.nameEnd + 1;
    } else {
        return std::nullopt;
    }
    if (i >= end || u[i] != '=') return std::nullopt;
    ++i;
    if (i < end && u[i] == '"') {
        bool escaped = false;
        bool textAscii = true;
        if (closing(i + 1, escaped, textAscii) != end - 1) return std::nullopt;
        ascii = ascii && textAscii;
    } else {
        if (end - i != 14 || std::memcmp(d + i, "dword:", 6) != 0) return std::nullopt;
        for (qsizetype k = i + 6; k < end; ++k)
            if (!((u[k] >= '0' && u[k] <= '9') || (u[k] >= 'a' && u[k] <= 'f')))
                return std::nullopt;
    }
    if (!ascii && !IsValidUtf8(d, begin, end)) return std::nullopt;
    return v;
}

// The text between the quotes of a plain value line.
QString PlainText(const char* d, qsizetype begin, qsizetype end, bool escaped) {
    if (!escaped) return QString::fromUtf8(d + begin, end - begin);
    QByteArray out;
    out.reserve(end - begin);
    for (qsizetype i = begin; i < end; ++i) {
        if (d[i] == '\\') ++i;
        out += d[i];
    }
    return QString::fromUtf8(out);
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
void AppendHexBytes(QByteArray& out, qsizetype column, const QByteArray& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++column;
            if (column + 4 > 80) {  // room for "xx," and the backslash
                out += "\\\n  ";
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

// The line written for a value, without its line end.
void AppendLine(QByteArray& out, const RegValueLine& e) {
    QString head = e.name.isEmpty() ? QStringLiteral("@") : Quoted(e.name);
    head += u'=';
    if (!e.known) {
        out += (head + e.data).toUtf8();
        return;
    }
    const RegValue& v = e.value;
    const auto hex = [&](const QString& kind, const QByteArray& bytes) {
        head += kind;
        out += head.toUtf8();
        AppendHexBytes(out, head.size(), bytes);
    };
    switch (v.type) {
        case RegType::String:
            // A line break or NUL cannot stand in a quoted line; neither can a broken
            // surrogate in UTF-8. These texts go as UTF-16 bytes.
            if (HasLineBreakOrNul(v.text) || !v.text.isValidUtf16()) {
                hex(QStringLiteral("hex(1):"), Utf16WithNul(v.text));
            } else {
                out += (head + Quoted(v.text)).toUtf8();
            }
            break;
        case RegType::ExpandString:
            hex(QStringLiteral("hex(2):"), Utf16WithNul(v.text));
            break;
        case RegType::Dword:
            out += (head + QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'))).toUtf8();
            break;
        case RegType::Binary:
            hex(QStringLiteral("hex:"), v.binary);
            break;
    }
}

// A UTF-16 export as the same file in UTF-8 bytes, for the byte parser: each value of a key
// in the layout the writer writes it (a text that UTF-8 cannot hold then goes as UTF-16 bytes),
// so values read from it are the export's own, and every other line as its UTF-8.
QByteArray FromUtf16Export(const QByteArray& bytes, const QString& rootName) {
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), bytes.constData() + 2, static_cast<size_t>(units) * 2);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        while (line.endsWith(u'\r')) line.chop(1);
    const qsizetype count = lines.size();
    QByteArray out;
    out.reserve(bytes.size());
    bool inKey = false;  // the lines are under a section line of a key
    for (qsizetype i = 0; i < count; ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            inKey = SectionPath(line, rootName).has_value();
        } else if (inKey && (line.startsWith(u'"') || line.startsWith(u'@'))) {
            // Hex data may go on over lines that end with a backslash; a blank or section
            // line always ends it.
            QString joined = line;
            const qsizetype firstLine = i;
            if (!joined.endsWith(u'"')) {
                while (joined.endsWith(u'\\') && i + 1 < count) {
                    const QString next = lines[i + 1].trimmed();
                    if (next.isEmpty() || next.startsWith(u'[')) break;
                    joined.chop(1);
                    joined += next;
                    ++i;
                }
            }
            if (const auto parsed = ParseValueLine(joined)) {
                AppendLine(out, *parsed);
                out += '\n';
            } else {
                for (qsizetype k = firstLine; k <= i; ++k) out += lines[k].toUtf8() + '\n';
            }
            continue;
        }
        out += lines[i].toUtf8();
        out += '\n';
    }
    return out;
}

// Bytes handed on in pieces of one buffer, reused: at most size bytes at a time.
class PieceWriter {
  public:
    PieceWriter(const std::function<bool(std::string_view)>& sink, size_t size)
        : sink_(sink), size_(size), buffer_(new char[size]) {}
    void Put(std::string_view bytes) {
        while (!bytes.empty() && ok_) {
            const size_t take = std::min(size_ - used_, bytes.size());
            std::memcpy(buffer_.get() + used_, bytes.data(), take);
            used_ += take;
            bytes.remove_prefix(take);
            if (used_ == size_) Flush();
        }
    }
    void PutArray(const QByteArray& bytes) {
        Put(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    bool Finish() {
        if (used_ > 0) Flush();
        return ok_;
    }

  private:
    void Flush() {
        ok_ = ok_ && sink_(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

    const std::function<bool(std::string_view)>& sink_;
    const size_t size_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace

// ---- The parse -----------------------------------------------------------------------------

// One pass over the store's bytes, line by line. A line is decoded only when it is a section
// line or a value line not in the layout the writer writes; everything else is looked at as
// bytes. Kept lines next to each other (blank lines between included) become one item.
class RegistryStore::Reader {
  public:
    explicit Reader(RegistryStore& s)
        : s_(s),
          d_(s.text_.constData()),
          n_(s.text_.size()),
          rootName_(RootName(s.root_)),
          rootSection_(u'[' + rootName_),
          rootBytes_(rootSection_.toLatin1()) {}

    void Run() {
        Reserve();
        qsizetype pos = n_ >= 3 && std::memcmp(d_, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
        bool first = true;
        while (pos < n_) {
            const Line l = LineAt(d_, n_, pos);
            pos = l.next;
            const char32_t c = FirstCharacter(d_, l);
            if (c == kBlankLine) continue;
            if (first) {
                first = false;
                const QString text = LineText(d_, l.begin, l.end).trimmed();
                if (text == QLatin1String(kHeader) || text == QLatin1String("REGEDIT4")) continue;
            }
            if (c == u'[') {
                Section(l);
            } else if (current_ < 0 || s_.blocks_[current_].node < 0 || (c != u'"' && c != u'@')) {
                // Lines before the first section line, under one that could not be used, and
                // comments or junk among values.
                Keep(l.begin, l.next);
            } else {
                pos = Value(l);
            }
        }
    }

  private:
    // Room for an item a line and a key a line that starts with a bracket, and for the few a
    // write adds, made once: a large store is not copied over as its arrays grow.
    void Reserve() {
        qsizetype lines = 1;
        qsizetype sections = 1;
        for (const char* p = d_; (p = static_cast<const char*>(std::memchr(
                                      p, '\n', static_cast<size_t>(d_ + n_ - p)))) != nullptr;) {
            ++lines;
            if (++p < d_ + n_ && *p == '[') ++sections;
        }
        s_.items_.reserve(static_cast<size_t>(lines + 64));
        s_.blocks_.reserve(static_cast<size_t>(sections + 64));
        s_.nodes_.reserve(static_cast<size_t>(sections + sections / 4 + 64));
        s_.ReserveChildren(sections + sections / 4 + 64);
    }

    void Section(const Line& l) {
        bool asWritten = false;
        qsizetype node = PlainSection(l);
        if (node >= 0) {
            asWritten = plainSpelt_;
        } else {
            const QString text = LineText(d_, l.begin, l.end).trimmed();
            const auto path = SectionPath(text, rootName_);
            if (!path) {
                // Kept with the lines under it until the next usable section line.
                if (current_ < 0 || s_.blocks_[current_].node >= 0) {
                    s_.blocks_.emplace_back();
                    current_ = static_cast<qsizetype>(s_.blocks_.size()) - 1;
                    keptLast_ = false;
                }
                Keep(l.begin, l.next);
                return;
            }
            bool spelt = false;
            node = s_.MakeNodes(*path, &spelt);
            asWritten =
                spelt &&
                text == rootSection_ + (path->isEmpty() ? QString() : u'\\' + *path) + u']' &&
                QByteArrayView(d_ + l.begin, l.end - l.begin) == text.toUtf8();
        }
        if (s_.nodes_[node].block < 0) {
            Block block;
            block.node = node;
            // The line is copied when written, when it is the line the writer would write.
            if (asWritten) {
                block.sectionAt = l.begin;
                block.sectionSize = l.end - l.begin;
            }
            s_.blocks_.push_back(std::move(block));
            s_.Store(node, static_cast<qsizetype>(s_.blocks_.size()) - 1);
        }
        current_ = s_.nodes_[node].block;
        keptLast_ = false;
    }

    // The node of a section line as the writer writes it, in UTF-8: "[HKEY_CURRENT_USER]" or
    // "[HKEY_CURRENT_USER\A\B]", no part empty and no more of them than a key holds; -1 for any
    // other line. plainSpelt_ tells whether each part is spelt as its node.
    qsizetype PlainSection(const Line& l) {
        const auto* u = reinterpret_cast<const unsigned char*>(d_);
        const qsizetype inner = l.begin + rootBytes_.size();  // past "[HKEY_CURRENT_USER"
        const qsizetype close = l.end - 1;
        // A part refers to its bytes by a 32-bit length.
        if (close < inner || close - inner > INT32_MAX || u[close] != ']' ||
            std::memcmp(d_ + l.begin, rootBytes_.constData(), size_t(rootBytes_.size())) != 0 ||
            (inner < close && u[inner] != '\\'))
            return -1;
        bool ascii = true;
        qsizetype parts = 0;
        for (qsizetype q = inner; q < close; ++q) {
            const unsigned char c = u[q];
            if (c == 0 || c == '\r') return -1;
            if (c >= 0x80) ascii = false;
            if (c == '\\') {
                if (q + 1 == close || u[q + 1] == '\\') return -1;
                if (++parts > kMaxDepth) return -1;
            }
        }
        if (!ascii && !IsValidUtf8(d_, l.begin, l.end)) return -1;
        qsizetype node = 0;
        plainSpelt_ = true;
        for (qsizetype q = inner; q < close;) {
            const qsizetype begin = q + 1;
            qsizetype end = begin;
            while (end < close && u[end] != '\\') ++end;
            const std::string_view raw(d_ + begin, size_t(end - begin));
            bool spelt = true;
            node = s_.MakeNode(node, raw, &spelt);
            plainSpelt_ = plainSpelt_ && spelt;
            q = end;
        }
        return node;
    }

    // A value line and those it goes on in; where the next line begins.
    qsizetype Value(const Line& l) {
        if (const auto plain = PlainValueLine(d_, l.begin, l.end)) {
            Item item;
            item.at = l.begin;
            item.size = l.end - l.begin;
            item.name = PlainName(*plain);
            item.asWritten = true;
            s_.AddItem(current_, item);
            keptLast_ = false;
            return l.next;
        }
        // Hex data may go on over lines that end with a backslash; a blank or section line
        // always ends it.
        QString joined = LineText(d_, l.begin, l.end).trimmed();
        Line last = l;
        if (!joined.endsWith(u'"')) {
            while (joined.endsWith(u'\\') && last.next < n_) {
                const Line next = LineAt(d_, n_, last.next);
                const QString text = LineText(d_, next.begin, next.end).trimmed();
                if (text.isEmpty() || text.startsWith(u'[')) break;
                joined.chop(1);
                joined += text;
                last = next;
            }
        }
        const auto parsed = ParseValueLine(joined);
        if (!parsed) {
            Keep(l.begin, last.next, joined.endsWith(u'\\'));
            return last.next;
        }
        Item item;
        item.at = l.begin;
        item.size = last.end - l.begin;
        item.kind = parsed->known ? Kind::Value : Kind::Unknown;
        item.name = s_.Intern(parsed->name);
        QByteArray written;
        AppendLine(written, *parsed);
        item.asWritten = written == QByteArrayView(d_ + item.at, item.size);
        s_.AddItem(current_, item);
        keptLast_ = false;
        return last.next;
    }

    // Lines [begin, next) kept as they are: they join the kept lines just before them (blank
    // lines between included), or start an item of their own. goesOn: they are a damaged
    // value line that goes on.
    void Keep(qsizetype begin, qsizetype next, bool goesOn = false) {
        if (current_ < 0) {
            s_.blocks_.emplace_back();
            current_ = static_cast<qsizetype>(s_.blocks_.size()) - 1;
            keptLast_ = false;
        }
        Block& block = s_.blocks_[current_];
        if (keptLast_) {
            Item& item = s_.items_[block.last];
            item.size = next - item.at;
            item.goesOn = goesOn;
            return;
        }
        Item item;
        item.kind = Kind::Lines;
        item.at = begin;
        item.size = next - begin;
        item.goesOn = goesOn;
        s_.Append(block, item);
        keptLast_ = true;
    }

    qint32 PlainName(const PlainValue& v) {
        const std::string_view raw(d_ + v.nameBegin, static_cast<size_t>(v.nameEnd - v.nameBegin));
        // An ASCII name reads the same in any line: its bytes find it.
        if (v.nameAscii) {
            const auto it = asciiNames_.find(raw);
            if (it != asciiNames_.end()) return it->second;
        }
        const qint32 id = s_.Intern(PlainText(d_, v.nameBegin, v.nameEnd, v.nameEscaped));
        if (v.nameAscii) asciiNames_.emplace(raw, id);
        return id;
    }

    RegistryStore& s_;
    const char* d_;
    qsizetype n_;
    QString rootName_;
    QString rootSection_;      // "[HKEY_CURRENT_USER"
    QByteArray rootBytes_;     // the same in bytes
    qsizetype current_ = -1;   // the block that takes the next lines
    bool keptLast_ = false;    // the last line that was not blank is in the block's last item
    bool plainSpelt_ = false;  // PlainSection's parts are all spelt as their nodes
    std::unordered_map<std::string_view, qint32> asciiNames_;
};

// ---- RegistryStore ---------------------------------------------------------------------

RegistryStore::RegistryStore(RegRoot root) : root_(root), nodes_(1) {}

bool RegistryStore::UsableName(const QString& name) {
    return !HasLineBreakOrNul(name) && name.isValidUtf16();
}

std::optional<QString> RegistryStore::NormalisePath(const QString& keyPath) {
    if (!UsableName(keyPath)) return std::nullopt;
    qsizetype parts = 0;
    bool inPart = false;
    for (const QChar c : keyPath) {
        if (c == u'\\') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            if (++parts > kMaxDepth) return std::nullopt;
        }
    }
    if (!keyPath.startsWith(u'\\') && !keyPath.endsWith(u'\\') && !keyPath.contains(u"\\\\"))
        return keyPath;  // already without empty parts
    return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

RegistryStore RegistryStore::Parse(const QByteArray& bytes, RegRoot root) {
    RegistryStore s(root);
    if (bytes.startsWith("\xFF\xFE")) {  // a UTF-16 export
        s.text_ = FromUtf16Export(bytes, RootName(root));
    } else if (QByteArray(bytes).data_ptr().isMutable()) {
        s.text_ = bytes;  // shared, not copied
    } else {
        // Bytes the array does not own may not outlive this call.
        s.text_ = QByteArray(bytes.constData(), bytes.size());
    }
    Reader(s).Run();
    return s;
}

QByteArray RegistryStore::Serialise() const {
    QByteArray out;
    out.reserve(text_.size() + 4096);
    Write([&out](std::string_view piece) {
        out.append(piece.data(), static_cast<qsizetype>(piece.size()));
        return true;
    });
    return out;
}

bool RegistryStore::Write(const std::function<bool(std::string_view)>& sink) const {
    // A small store's pieces need no buffer of the full size (whose memory the system would
    // hand out and take back page by page).
    PieceWriter out(sink, static_cast<size_t>(std::clamp(text_.size() + kWritePiece / 16,
                                                         kWritePiece / 16, kWritePiece)));
    out.Put(kHeader);
    out.Put("\n\n");
    const QByteArray rootName = RootName(root_).toLatin1();
    QByteArray line;
    for (const Block& block : blocks_) {
        if (block.sectionAt >= 0) {
            out.Put(Bytes(block.sectionAt, block.sectionSize));
            out.Put("\n");
        } else if (block.node >= 0) {
            line = '[' + rootName;
            if (block.node != 0) {
                line += '\\';
                AppendPath(line, block.node);
            }
            line += "]\n";
            out.PutArray(line);
        }
        for (qsizetype n = block.first; n >= 0; n = items_[n].next) {
            const Item& item = items_[n];
            if (item.kind == Kind::Lines) {
                const std::string_view lines = Bytes(item.at, item.size);
                out.Put(lines);
                if (!lines.ends_with('\n')) out.Put("\n");
                if (item.goesOn && item.next >= 0) out.Put("\n");
                continue;
            }
            if (item.owned < 0 && item.asWritten) {
                out.Put(Bytes(item.at, item.size));
            } else if (const auto e = Read(item)) {
                line.clear();
                AppendLine(line, *e);
                out.PutArray(line);
            }
            out.Put("\n");
        }
        out.Put("\n");
    }
    return out.Finish();
}

std::optional<RegValueLine> RegistryStore::Read(const Item& item) const {
    if (item.kind == Kind::Lines) return std::nullopt;
    std::optional<RegValueLine> e;
    if (item.owned >= 0) {
        e.emplace();
        e->value = owned_[item.owned];
    } else {
        e = ParseValueLines(Bytes(item.at, item.size));
    }
    // A name given again in the file is read under its first spelling.
    if (e) e->name = names_[item.name].spelling;
    return e;
}

bool RegistryStore::Live(qsizetype node) const {
    return node == 0 || nodes_[node].block >= 0 || nodes_[node].liveChildren > 0;
}

void RegistryStore::Store(qsizetype node, qsizetype block) {
    const bool wasLive = Live(node);
    nodes_[node].block = block;
    if (wasLive) return;
    // Each parent that was no key before is one now, as the parent of a stored key.
    for (qsizetype n = nodes_[node].parent; n >= 0; n = nodes_[n].parent) {
        const bool parentWasLive = Live(n);
        ++nodes_[n].liveChildren;
        if (parentWasLive) return;
    }
}

void RegistryStore::Unstore(qsizetype node) {
    nodes_[node].block = -1;
    for (qsizetype n = nodes_[node].parent; n >= 0; n = nodes_[n].parent) {
        --nodes_[n].liveChildren;
        if (Live(n)) return;
    }
}

void RegistryStore::Renumber(qsizetype from) {
    for (qsizetype n = from; n < static_cast<qsizetype>(blocks_.size()); ++n)
        if (blocks_[n].node >= 0) nodes_[blocks_[n].node].block = n;
}

qsizetype RegistryStore::FindNode(const QString& path) const {
    qsizetype node = 0;
    qsizetype at = 0;
    while (at < path.size()) {  // a normalised path: no empty parts
        qsizetype end = path.indexOf(u'\\', at);
        if (end < 0) end = path.size();
        node = FindChild(node, QStringView(path).mid(at, end - at));
        if (node < 0 || !Live(node)) return -1;
        at = end + 1;
    }
    return node;
}

QString RegistryStore::NodeName(qsizetype node) const {
    const Node& n = nodes_[node];
    if (n.nameAt < 0) return partNames_[-1 - n.nameAt];
    return QString::fromUtf8(text_.constData() + n.nameAt, n.nameSize);
}

bool RegistryStore::SameFolded(qsizetype node, QStringView part) const {
    const Node& n = nodes_[node];
    if (n.nameAt < 0) return SameFoldedText(partNames_[-1 - n.nameAt], part);
    return SameFoldedAscii(part.utf16(), part.size(), text_.constData() + n.nameAt, n.nameSize) ||
           Fold(NodeName(node)) == Fold(part.toString());
}

size_t RegistryStore::ChildSlotOf(qsizetype parent, size_t folded) const {
    const size_t h = folded ^ (static_cast<size_t>(parent) * 0x9E3779B97F4A7C15ull);
    return (h ^ (h >> 29)) & (children_.size() - 1);
}

void RegistryStore::ReserveChildren(qsizetype count) {
    size_t size = 64;
    while (size < static_cast<size_t>(count) * 2) size *= 2;
    if (size <= children_.size()) return;
    std::vector<ChildSlot> old(size);
    old.swap(children_);
    for (const ChildSlot& slot : old) {
        if (slot.node < 0) continue;
        size_t i = ChildSlotOf(slot.parent, slot.folded);
        while (children_[i].node >= 0) i = (i + 1) & (children_.size() - 1);
        children_[i] = slot;
    }
}

qsizetype RegistryStore::FindChild(qsizetype parent, QStringView part) const {
    if (children_.empty()) return -1;
    const size_t folded = FoldedHash(part);
    for (size_t i = ChildSlotOf(parent, folded); children_[i].node >= 0;
         i = (i + 1) & (children_.size() - 1)) {
        const ChildSlot& slot = children_[i];
        if (slot.parent == parent && slot.folded == folded && SameFolded(slot.node, part))
            return slot.node;
    }
    return -1;
}

qsizetype RegistryStore::AddNode(qsizetype parent, size_t folded, qsizetype nameAt,
                                 qsizetype nameSize) {
    const auto node = static_cast<qint32>(nodes_.size());
    Node n;
    n.nameAt = nameAt;
    n.nameSize = static_cast<qint32>(nameSize);
    n.parent = static_cast<qint32>(parent);
    nodes_.push_back(n);
    ReserveChildren(childCount_ + 1);
    size_t i = ChildSlotOf(parent, folded);
    while (children_[i].node >= 0) i = (i + 1) & (children_.size() - 1);
    children_[i] = {folded, static_cast<qint32>(parent), node};
    ++childCount_;
    return node;
}

const RegistryStore::Block* RegistryStore::FindKey(const QString& path) const {
    const qsizetype node = FindNode(path);
    return node < 0 || nodes_[node].block < 0 ? nullptr : &blocks_[nodes_[node].block];
}

RegistryStore::Block* RegistryStore::FindKey(const QString& path) {
    const qsizetype node = FindNode(path);
    return node < 0 || nodes_[node].block < 0 ? nullptr : &blocks_[nodes_[node].block];
}

qsizetype RegistryStore::MakeNodes(const QString& path, bool* spelt) {
    // The path is normalised: no empty parts.
    if (spelt) *spelt = true;
    qsizetype node = 0;
    qsizetype at = 0;
    while (at < path.size()) {
        qsizetype end = path.indexOf(u'\\', at);
        if (end < 0) end = path.size();
        bool partSpelt = true;
        node = MakeNode(node, QStringView(path).mid(at, end - at), &partSpelt);
        if (spelt && !partSpelt) *spelt = false;
        at = end + 1;
    }
    return node;
}

qsizetype RegistryStore::MakeNode(qsizetype parent, QStringView part, bool* spelt) {
    // Parts of keys in the store keep the case they were first written with; a part of no
    // key (new, or a deleted key's) takes the case it is now written in.
    const qsizetype node = FindChild(parent, part);
    if (node >= 0 && Live(node)) {
        if (spelt && NodeName(node) != part) *spelt = false;
        return node;
    }
    partNames_.push_back(part.toString());
    const qsizetype nameAt = -static_cast<qsizetype>(partNames_.size());
    if (node < 0) return AddNode(parent, FoldedHash(part), nameAt, 0);
    nodes_[node].nameAt = nameAt;
    return node;
}

qsizetype RegistryStore::MakeNode(qsizetype parent, std::string_view part, bool* spelt) {
    const auto n = static_cast<qsizetype>(part.size());
    const qsizetype at = part.data() - text_.constData();
    const auto ascii = FoldedAsciiHash(part.data(), n);
    if (!ascii) {
        const QString text = QString::fromUtf8(part.data(), n);
        const qsizetype node = FindChild(parent, text);
        if (node >= 0 && Live(node)) {
            if (spelt && NodeName(node) != text) *spelt = false;
            return node;
        }
        if (node < 0) return AddNode(parent, FoldedHash(text), at, n);
        nodes_[node].nameAt = at;
        nodes_[node].nameSize = static_cast<qint32>(n);
        return node;
    }
    // An ASCII part (nearly every one) is found by its bytes, without a text made of them.
    for (size_t i = ChildSlotOf(parent, *ascii); !children_.empty() && children_[i].node >= 0;
         i = (i + 1) & (children_.size() - 1)) {
        const ChildSlot& slot = children_[i];
        if (slot.parent != parent || slot.folded != *ascii) continue;
        Node& node = nodes_[slot.node];
        // Told apart by their text: a part past ASCII may fold to an ASCII one.
        const bool same = (node.nameAt >= 0 && SameFoldedAscii(text_.constData() + node.nameAt,
                                                               node.nameSize, part.data(), n)) ||
                          SameFolded(slot.node, QString::fromLatin1(part.data(), n));
        if (!same) continue;
        if (!Live(slot.node)) {
            node.nameAt = at;
            node.nameSize = static_cast<qint32>(n);
        } else if (spelt && (node.nameAt >= 0 ? part != Bytes(node.nameAt, node.nameSize)
                                              : partNames_[-1 - node.nameAt] !=
                                                    QLatin1StringView(part.data(), n))) {
            *spelt = false;
        }
        return slot.node;
    }
    return AddNode(parent, *ascii, at, n);
}

qsizetype RegistryStore::AddKey(const QString& path) {
    const qsizetype node = MakeNodes(path);
    // The key and each parent without a section of their own, root side first (the root has
    // a section only when it is the key itself).
    std::vector<qsizetype> missing;
    for (qsizetype n = node; n >= 0 && (n > 0 || node == 0); n = nodes_[n].parent)
        if (nodes_[n].block < 0) missing.push_back(n);
    if (missing.empty()) return nodes_[node].block;
    ++changes_;
    std::reverse(missing.begin(), missing.end());
    // Before the key's own section, or at the end for a new key.
    const qsizetype at =
        nodes_[node].block >= 0 ? nodes_[node].block : static_cast<qsizetype>(blocks_.size());
    std::vector<Block> made(missing.size());
    for (size_t i = 0; i < missing.size(); ++i) made[i].node = missing[i];
    blocks_.insert(blocks_.begin() + at, std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    const auto count = static_cast<qsizetype>(missing.size());
    Renumber(at + count);
    for (qsizetype i = 0; i < count; ++i) Store(missing[i], at + i);
    return nodes_[node].block;
}

void RegistryStore::AppendPath(QByteArray& out, qsizetype node) const {
    // The parts from the key up to the root's child, then written root first.
    std::vector<qsizetype> chain;
    for (qsizetype n = node; n > 0; n = nodes_[n].parent) chain.push_back(n);
    for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
        if (n != chain.rbegin()) out += '\\';
        const Node& node = nodes_[*n];
        if (node.nameAt >= 0) {
            out.append(text_.constData() + node.nameAt, node.nameSize);
        } else {
            out += partNames_[-1 - node.nameAt].toUtf8();
        }
    }
}

qint32 RegistryStore::Intern(const QString& spelling) {
    if (const auto it = spellings_.constFind(spelling); it != spellings_.cend()) return *it;
    const QString folded = Fold(spelling);
    auto f = folded_.constFind(folded);
    if (f == folded_.cend()) f = folded_.insert(folded, static_cast<qint32>(folded_.size()));
    const auto id = static_cast<qint32>(names_.size());
    names_.push_back({spelling, *f});
    spellings_.insert(spelling, id);
    return id;
}

qsizetype RegistryStore::FindFolded(const Block& block, qint32 folded) const {
    if (!block.index.isEmpty()) return block.index.value(folded, -1);
    for (qsizetype n = block.first; n >= 0; n = items_[n].next) {
        const Item& item = items_[n];
        if (item.kind != Kind::Lines && names_[item.name].folded == folded) return n;
    }
    return -1;
}

qsizetype RegistryStore::FindItem(const Block& block, const QString& name) const {
    const auto f = folded_.constFind(Fold(name));
    return f == folded_.cend() ? -1 : FindFolded(block, *f);
}

void RegistryStore::IndexValues(Block& block) const {
    block.index.clear();
    if (block.values < kIndexedFrom) return;
    for (qsizetype n = block.first; n >= 0; n = items_[n].next)
        if (items_[n].kind != Kind::Lines) block.index.insert(names_[items_[n].name].folded, n);
}

void RegistryStore::Append(Block& block, const Item& item) {
    const auto n = static_cast<qint32>(items_.size());
    items_.push_back(item);
    items_.back().next = -1;
    if (block.last >= 0) {
        items_[block.last].next = n;
    } else {
        block.first = n;
    }
    block.last = n;
}

void RegistryStore::AddItem(qsizetype block, const Item& item) {
    Block& b = blocks_[block];
    if (item.kind != Kind::Lines) {
        const qint32 folded = names_[item.name].folded;
        if (const qsizetype old = FindFolded(b, folded); old >= 0) {
            // A name given again: the later value, under the name's first spelling.
            Item& kept = items_[old];
            const qint32 spelling = kept.name;
            const qsizetype next = kept.next;
            kept = item;
            kept.next = next;
            if (kept.name != spelling) {
                kept.name = spelling;
                kept.asWritten = false;
            }
            return;
        }
        ++b.values;
        if (!b.index.isEmpty()) {
            b.index.insert(folded, static_cast<qsizetype>(items_.size()));
        } else if (b.values >= kIndexedFrom) {
            Append(b, item);
            IndexValues(b);
            return;
        }
    }
    Append(b, item);
}

std::optional<RegValue> RegistryStore::Value(const QString& path, const QString& name) const {
    const Block* block = FindKey(path);
    if (!block) return std::nullopt;
    const qsizetype n = FindItem(*block, name);
    if (n < 0 || items_[n].kind != Kind::Value) return std::nullopt;
    const Item& item = items_[n];
    if (item.owned >= 0) return owned_[item.owned];
    const auto e = Read(item);
    if (!e) return std::nullopt;
    return e->value;
}

bool RegistryStore::KeyExists(const QString& path) const {
    return FindNode(path) >= 0;
}

void RegistryStore::CreateKey(const QString& path) {
    AddKey(path);
}

namespace {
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
}  // namespace

void RegistryStore::SetValue(const QString& path, const QString& name, const RegValue& value) {
    const qsizetype block = AddKey(path);
    Block& b = blocks_[block];
    if (const qsizetype n = FindItem(b, name); n >= 0) {
        Item& item = items_[n];
        if (item.kind == Kind::Value) {
            const auto held = Read(item);
            if (held && SameValue(held->value, value)) return;
        }
        if (item.owned >= 0) {
            owned_[item.owned] = value;
        } else {
            item.owned = static_cast<qint32>(owned_.size());
            owned_.push_back(value);
        }
        item.kind = Kind::Value;
        item.asWritten = false;
        ++changes_;
        return;
    }
    Item item;
    item.name = Intern(name);
    item.owned = static_cast<qint32>(owned_.size());
    owned_.push_back(value);
    AddItem(block, item);
    ++changes_;
}

bool RegistryStore::DeleteKey(const QString& path) {
    const qsizetype node = path.isEmpty() ? -1 : FindNode(path);
    if (node <= 0 || nodes_[node].block < 0 || nodes_[node].liveChildren > 0) return false;
    const qsizetype block = nodes_[node].block;
    blocks_.erase(blocks_.begin() + block);
    Unstore(node);
    Renumber(block);
    ++changes_;
    return true;
}

bool RegistryStore::DeleteValue(const QString& path, const QString& name) {
    Block* block = FindKey(path);
    if (!block) return false;
    const qsizetype n = FindItem(*block, name);
    if (n < 0) return false;
    // Unlinked; it stays in the array, reached from no key.
    qsizetype before = -1;
    for (qsizetype i = block->first; i != n; i = items_[i].next) before = i;
    if (before >= 0) {
        items_[before].next = items_[n].next;
    } else {
        block->first = items_[n].next;
    }
    if (block->last == n) block->last = before;
    --block->values;
    IndexValues(*block);
    ++changes_;
    return true;
}

}  // namespace zs
