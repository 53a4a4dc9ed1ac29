// The settings file's lines (see RegistryLines.h).
#include "platform/settings/RegistryLines.h"

#include <QHashFunctions>
#include <bit>
#include <cstring>

#include "platform/settings/RegistryStore.h"
#include "platform/text/TextCodec.h"

namespace zs::reg {

static std::string_view RootBytes(RegRoot root) {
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

static char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

static bool SameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

void Append(QByteArray& out, std::string_view bytes) {
    out.append(bytes.data(), qsizetype(bytes.size()));
}

// ---- Lines -------------------------------------------------------------------------------

// White space inside a line: ASCII's, line ends aside.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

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
static std::optional<QString> ParseQuoted(const QString& line, qsizetype& pos) {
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

static int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// "01,2a, ff": bytes of one or two hex digits, comma-separated; blanks around each allowed.
static std::optional<QByteArray> ParseHexBytes(QStringView text) {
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
static char16_t Utf16Unit(const char* bytes, qsizetype i) {
    return char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8);
}

// UTF-16LE text of a registry value; one terminating NUL, as exports write it, is dropped.
static std::optional<QString> Utf16Text(const QByteArray& bytes) {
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

static QString Quoted(const QString& s) {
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

static QByteArray Utf16WithNul(const QString& text) {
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
static bool FourAscii(const char* bytes, qsizetype i, quint64& four) {
    if constexpr (std::endian::native != std::endian::little) return false;
    std::memcpy(&four, bytes + 2 * i, 8);
    return (four & 0xFF80FF80FF80FF80ULL) == 0;
}

// Calls ascii with each run of four ASCII units (their bytes), and put with each other
// character of UTF-16LE units; a unit that is half of no pair as the character of its number.
template <typename Ascii, typename Put>
static void ForEachUtf16Char(const char* bytes, qsizetype units, Ascii ascii, Put put) {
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

// Converts utf8 as far as its last character that ends within it (to its end when it is
// the last); where it stopped.
size_t Utf16Writer::Convert(std::string_view utf8, bool last) {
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

}  // namespace zs::reg
