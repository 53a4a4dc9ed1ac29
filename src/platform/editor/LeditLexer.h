// Lexical rules of the editor panes: words, numbers, strings, delimiters and comments of a
// line, whole-word boundaries, and character counts of UTF-8 text.
#pragma once

#include <string_view>
#include <vector>

namespace zs {

enum class LexKind : unsigned char { Word, Number, String, Delimiter, Comment };
inline constexpr int kLexKindCount = static_cast<int>(LexKind::Comment) + 1;

// One item of a line, as byte offsets into the line's UTF-8 text.
struct LexToken {
    LexKind kind;
    int start;
    int length;
};

// The one-character delimiters: = ( ) * + - , ^
bool IsLexDelimiter(char c);

// Splits one line (UTF-8, its line end may be included) into items. `inComment` tells whether
// the line starts inside a "/*" comment. Blanks are not reported; ";" comments run to the end
// of the line; "/*" comments may span lines; a string runs to its closing quote or the end of
// the line; a word is a maximal run of characters that are neither blank nor delimiter, nor
// the start of a string or comment. Returns whether the line ends inside a "/*" comment.
// `tokens` may be null when only the end state is wanted; items that end before byte `keepFrom`
// are left out of it.
bool LexLine(std::string_view line, bool inComment, std::vector<LexToken>* tokens,
             std::size_t keepFrom = 0);

// Receives the items of a line one by one, as they are found, so that a line of megabytes
// needs no list of its items.
class LexSink {
  public:
    virtual void Item(const LexToken& token) = 0;

  protected:
    ~LexSink() = default;
};
bool LexLine(std::string_view line, bool inComment, LexSink& sink);

// LexLine handing each item to `onItem`.
template <typename F>
bool LexLineEach(std::string_view line, bool inComment, F&& onItem) {
    struct Sink final : LexSink {
        F& f;
        explicit Sink(F& g) : f(g) {}
        void Item(const LexToken& token) override { f(token); }
    } sink(onItem);
    return LexLine(line, inComment, sink);
}

// Whether a match [start, end) of `text` stands as a whole word: a name character (a letter,
// a digit or "_") at its start must not follow a name character, and one at its end must not
// precede one. Every other character ("/", "<", ":", "[", ...) separates words.
bool IsWholeWordMatch(std::string_view text, std::size_t start, std::size_t end);

// The name (a run of letters, digits and "_", with a "$" just before it) that holds the
// character at byte `at` of UTF-8 `text`, else the one that ends just before `at`: its bytes
// [start, end). False when there is none.
bool NameAround(std::string_view text, std::size_t at, std::size_t& start, std::size_t& end);

// UTF-16 code units (the characters of a QString) in UTF-8 text.
int Utf16Length(std::string_view utf8);
// Byte offset after `units` UTF-16 code units of `utf8`, clamped to its end and never inside
// a character.
int Utf8OffsetOfUnits(std::string_view utf8, int units);

}  // namespace zs
