// Tag occurrences followed through edits: once settled, the counts equal a fresh count of the
// whole text, however the text is handed over in pieces and however many edits came between.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editing/TagCounts.h"

using namespace zs;

namespace {

// Occurrences of needle in text, overlapping ones included.
std::int64_t Occurrences(const std::string& text, const std::string& needle) {
    std::int64_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
        ++n;
    return n;
}

// A text kept as a string, read back in two pieces split where the last edit was, as the
// editor keeps its text.
class Text {
  public:
    explicit Text(TagCounts& counts) : counts_(counts) {}
    const std::string& Bytes() const { return text_; }

    // Reported before it is made, as the editor reports it.
    void Replace(std::size_t position, std::size_t removed, const std::string& inserted) {
        counts_.BeforeEdit(std::int64_t(position), std::int64_t(removed),
                           std::int64_t(inserted.size()), Reader());
        text_.replace(position, removed, inserted);
        gap_ = position + inserted.size();
    }
    void Settle() { counts_.Settle(Reader()); }

  private:
    TagCounts::Reader Reader() {
        return [this](std::int64_t start, std::int64_t end) { return Read(start, end); };
    }
    TextPieces Read(std::int64_t start, std::int64_t end) const {
        const std::string_view all(text_);
        const auto s = std::size_t(start), e = std::size_t(end);
        if (e <= gap_ || s >= gap_) return {all.substr(s, e - s)};
        return {all.substr(s, gap_ - s), all.substr(gap_, e - gap_)};
    }
    TagCounts& counts_;
    std::string text_;
    std::size_t gap_ = 0;
};

void ExpectCountsOf(const TagCounts& counts, const std::string& text) {
    const QStringList& tags = counts.Tags();
    for (int i = 0; i < int(tags.size()); ++i) {
        const std::string tag = tags[i].toStdString();
        if (tag.empty()) {
            EXPECT_EQ(counts.Holds(i), !text.empty()) << "the empty tag in \"" << text << '"';
            continue;
        }
        const std::int64_t expected = Occurrences(text, tag);
        EXPECT_EQ(counts.Count(i), expected) << tag << " in \"" << text << '"';
        EXPECT_EQ(counts.Holds(i), expected > 0) << tag;
    }
    EXPECT_EQ(counts.Length(), std::int64_t(text.size()));
}

}  // namespace

TEST(TagCounts, EditsAtTheBordersOfATagMakeAndBreakIt) {
    struct Case {
        const char* why;
        std::string text;
        std::size_t position, removed;
        std::string inserted;
    };
    const Case cases[] = {
        {"the closing character typed", "x <CsScore y", 10, 0, ">"},
        {"the opening character typed", "x CsScore> y", 2, 0, "<"},
        {"a character typed inside a tag", "<CsScore>", 4, 0, "x"},
        {"a character deleted inside a tag", "<CsScore>", 4, 1, ""},
        {"a deletion that joins a tag", "<CsSc--ore>", 5, 2, ""},
        {"a replacement across the end of one and the start of another", "<CsScore></CsScore>", 7,
         4, "e></C"},
        {"a tag pasted whole", "ab", 1, 0, "<CsScore>"},
        {"a pasted tag made of a border on each side", "<CsSc   >", 5, 3, "ore"},
        {"the whole text replaced", "<CsScore>", 0, 9, "</CsScore>"},
        {"the whole text deleted", "<CsScore> <CsScore>", 0, 19, ""},
        {"text typed into an empty document", "", 0, 0, "<CsScore></CsScore>"},
        {"a lower-case tag is another text", "<csscore>", 1, 1, "C"},
        {"overlapping occurrences", "aaa", 1, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TagCounts counts;
        counts.SetTags({"<CsScore>", "</CsScore>", "<CsScore", "aa", "", "e"});
        Text text(counts);
        text.Replace(0, 0, c.text);
        text.Settle();
        ExpectCountsOf(counts, text.Bytes());
        text.Replace(c.position, c.removed, c.inserted);
        text.Settle();
        ExpectCountsOf(counts, text.Bytes());
    }
}

// Random edits of every size on a text of few letters, where tags come and go all the time:
// the counts are read after one edit or after several.
TEST(TagCounts, ManyRandomEditsKeepTheCountsOfTheWholeText) {
    std::mt19937 random(12345);
    const std::string letters = "<>/Csab";
    auto pick = [&](std::size_t below) { return below == 0 ? 0 : std::size_t(random() % below); };
    auto letters_of = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += letters[pick(letters.size())];
        return s;
    };
    for (const QStringList& tags : {QStringList{"<Cs>", "</Cs>", "<Csa", "b>", "/", ">", "<Cs>"},
                                    QStringList{"s", "a", "ab"}, QStringList{"<Cs"}}) {
        SCOPED_TRACE(tags.join(' ').toStdString());
        TagCounts counts;
        counts.SetTags(tags);
        Text text(counts);
        for (int step = 0; step < 3000; ++step) {
            const std::size_t size = text.Bytes().size();
            const std::size_t position = pick(size + 1);
            // Mostly small edits, now and then a large one.
            const std::size_t most = step % 50 == 0 ? 200 : 6;
            const std::size_t removed = pick(std::min(most, size - position) + 1);
            text.Replace(position, removed, letters_of(pick(most + 1)));
            // Now and then a few edits follow one another before the counts are read.
            if (step % 7 < 4) continue;
            text.Settle();
            ExpectCountsOf(counts, text.Bytes());
            if (HasFailure()) return;
        }
    }
}

TEST(TagCounts, RecountAndNewTagsStartAfresh) {
    TagCounts counts;
    counts.SetTags({"<CsScore>", "<CsOptions>"});
    const std::string text =
        "<CsOptions> <CsSc"
        "ore> <CsScore>";
    const std::string_view view(text);
    // The text in pieces that cut both tags.
    counts.Recount({view.substr(0, 3), view.substr(3, 13), view.substr(16)});
    EXPECT_EQ(counts.Count(0), 2);
    EXPECT_EQ(counts.Count(1), 1);
    counts.SetTags({"<CsScore>"});
    EXPECT_EQ(counts.Count(0), 0);
    EXPECT_EQ(counts.Length(), 0);
}
