// Lexical rules of the editor panes (see LeditLexer.h).
#include "platform/editor/LeditLexer.h"

#include <QChar>
#include <algorithm>

namespace zs {

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0';
}

// A byte-order mark (U+FEFF) stays in a document's text; it separates like a blank.
bool IsBomAt(std::string_view s, std::size_t i) {
    return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xEF &&
           static_cast<unsigned char>(s[i + 1]) == 0xBB &&
           static_cast<unsigned char>(s[i + 2]) == 0xBF;
}

bool CommentStartsAt(std::string_view s, std::size_t i) {
    return s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*';
}

// Whether the byte at i continues (or starts) a word.
bool IsWordByteAt(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (IsBlankByte(c) || IsLexDelimiter(c) || c == '"' || c == ';') return false;
    if (CommentStartsAt(s, i)) return false;
    // The last byte of a comment's closing "*/" is no word character.
    if (c == '/' && i > 0 && s[i - 1] == '*') return false;
    return true;
}

int CharLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character whose first byte is at i; 0 for a broken sequence.
char32_t CharAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return lead;
    const int length = CharLength(lead);
    if (lead < 0xC0 || i + length > s.size()) return 0;
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!IsContinuationByte(s[i + k])) return 0;
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return c;
}

// Where the character that ends at byte `end` begins.
std::size_t CharStartBefore(std::string_view s, std::size_t end) {
    std::size_t i = end - 1;
    for (int back = 0; i > 0 && back < 3 && IsContinuationByte(s[i]); ++back) --i;
    return i;
}

// Letters, digits and the underscore make names; every other character separates them.
bool IsNameChar(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    return QChar::isLetterOrNumber(c);
}

}  // namespace

bool IsLexDelimiter(char c) {
    switch (c) {
        case '=':
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case ',':
        case '^':
            return true;
        default:
            return false;
    }
}

bool LexLine(std::string_view line, bool inComment, std::vector<LexToken>* tokens,
             std::size_t keepFrom) {
    return LexLineEach(line, inComment, [&](const LexToken& token) {
        if (tokens && static_cast<std::size_t>(token.start + token.length) >= keepFrom)
            tokens->push_back(token);
    });
}

bool LexLine(std::string_view line, bool inComment, LexSink& sink) {
    const std::size_t n = line.size();
    auto add = [&sink](LexKind kind, std::size_t start, std::size_t end) {
        if (end > start) sink.Item({kind, static_cast<int>(start), static_cast<int>(end - start)});
    };
    std::size_t i = 0;
    if (inComment) {
        const std::size_t close = line.find("*/");
        if (close == std::string_view::npos) {
            add(LexKind::Comment, 0, n);
            return true;
        }
        add(LexKind::Comment, 0, close + 2);
        i = close + 2;
    }
    // The text of the line without its line end, for strings.
    std::size_t content = n;
    while (content > 0 && (line[content - 1] == '\n' || line[content - 1] == '\r')) --content;

    while (i < n) {
        const char c = line[i];
        if (IsBlankByte(c)) {
            ++i;
            continue;
        }
        if (IsBomAt(line, i)) {
            i += 3;
            continue;
        }
        if (c == ';') {
            add(LexKind::Comment, i, n);
            return false;
        }
        if (CommentStartsAt(line, i)) {
            const std::size_t close = line.find("*/", i + 2);
            if (close == std::string_view::npos) {
                add(LexKind::Comment, i, n);
                return true;
            }
            add(LexKind::Comment, i, close + 2);
            i = close + 2;
            continue;
        }
        if (c == '"') {
            std::size_t end = i + 1 < content ? line.find('"', i + 1) : std::string_view::npos;
            end = (end == std::string_view::npos || end >= content) ? content : end + 1;
            if (end <= i) end = i + 1;
            add(LexKind::String, i, end);
            i = end;
            continue;
        }
        if (IsLexDelimiter(c)) {
            add(LexKind::Delimiter, i, i + 1);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && IsWordByteAt(line, j) && !IsBomAt(line, j)) ++j;
        add(c >= '0' && c <= '9' ? LexKind::Number : LexKind::Word, i, j);
        i = j;
    }
    return false;
}

bool IsWholeWordMatch(std::string_view text, std::size_t start, std::size_t end) {
    if (end <= start || end > text.size()) return false;
    // A name character at either end of the match must not continue into the text around it.
    if (start > 0 && IsNameChar(CharAt(text, start)) &&
        IsNameChar(CharAt(text, CharStartBefore(text, start))))
        return false;
    if (end < text.size() && IsNameChar(CharAt(text, end)) &&
        IsNameChar(CharAt(text, CharStartBefore(text, end))))
        return false;
    return true;
}

bool NameAround(std::string_view text, std::size_t at, std::size_t& start, std::size_t& end) {
    if (at > text.size()) return false;
    // The name holding the character at `at`, else the one ending just before it.
    std::size_t from = at;
    if (at == text.size() || !IsNameChar(CharAt(text, at))) {
        if (at == 0) return false;
        from = CharStartBefore(text, at);
        if (!IsNameChar(CharAt(text, from))) return false;
    }
    start = from;
    while (start > 0) {
        const std::size_t before = CharStartBefore(text, start);
        if (!IsNameChar(CharAt(text, before))) break;
        start = before;
    }
    end = from;
    while (end < text.size() && IsNameChar(CharAt(text, end)))
        end += static_cast<std::size_t>(CharLength(static_cast<unsigned char>(text[end])));
    end = std::min(end, text.size());
    // A macro is used as "$NAME": the sign belongs to the name.
    if (start > 0 && text[start - 1] == '$') --start;
    return true;
}

int Utf16Length(std::string_view utf8) {
    int units = 0;
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

int Utf8OffsetOfUnits(std::string_view utf8, int units) {
    std::size_t pos = 0;
    int count = 0;
    while (pos < utf8.size() && count < units) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const int len = CharLength(lead);
        const int cu = len == 4 ? 2 : 1;
        if (count + cu > units) break;
        // A truncated sequence counts as far as its bytes go.
        std::size_t next = pos + 1;
        while (next < utf8.size() && next < pos + len &&
               (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        pos = next;
        count += cu;
    }
    return static_cast<int>(pos);
}

}  // namespace zs
