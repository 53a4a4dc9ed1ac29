// The sections of a unified file found in one measured read, then each read again straight into
// its pane's own document.
#include "editing/CsdFileImport.h"

#include <algorithm>

#include "platform/text/TextRules.h"

namespace zs {

namespace {

// The frame's line breaks are at most four bytes at either end.
constexpr qint64 kFrameBytes = 4;

}  // namespace

DocumentRead CsdFileImport::Read(const QString& path) {
    for (auto& range : ranges_) range.reset();
    read_ = stream_.Open(path);
    if (!read_) return read_;
    CsdTagFinder tags;
    for (;;) {
        const std::optional<std::string_view> piece = stream_.Next();
        if (!piece || piece->empty()) break;
        tags.Add(*piece);
    }
    read_ = stream_.Finish();
    if (!read_) return read_;
    ranges_[kOrchestra] = tags.Section(kTagCsInstruments, kTagCsInstrumentsEnd);
    ranges_[kScore] = tags.Section(kTagCsScore, kTagCsScoreEnd);
    for (auto& range : ranges_) {
        if (!range) continue;
        const qint64 size = range->end - range->start;
        const QByteArray first = stream_.ReadAt(range->start, std::min(size, kFrameBytes));
        const qint64 lastStart = std::max(range->start, range->end - kFrameBytes);
        const QByteArray last = stream_.ReadAt(lastStart, range->end - lastStart);
        const SectionFrame frame = SectionFrameOf(first.toStdString(), last.toStdString(), size);
        range->start += frame.front;
        range->end -= frame.back;
    }
    return read_;
}

bool CsdFileImport::Fill(LeditControl& orchestra, LeditControl& score) {
    LeditControl* panes[] = {&orchestra, &score};
    for (auto& loader : loaders_) loader.reset();
    for (int s = 0; s < 2; ++s) {
        if (!ranges_[s]) continue;
        auto loader = std::make_unique<LeditControl::DocumentLoader>(
            *panes[s], ranges_[s]->end - ranges_[s]->start);
        // The same text as the pane's leaves it as it is, as setting it would.
        loader->KeepSameText();
        // Measured once already: this pass only takes the section's text.
        FirstLineEndFinder lineEnd;
        if (stream_.RestartAt(ranges_[s]->start, ranges_[s]->end)) {
            while (const std::optional<std::string_view> text = stream_.NextText()) {
                lineEnd.Add(*text);
                loader->Add(*text);
            }
        }
        // A section that cannot be read again, or that the engine had no room for, is not
        // taken: the panes stay as they were.
        if (!stream_.Finish() || !loader->Filling()) {
            for (auto& filled : loaders_) filled.reset();
            return false;
        }
        lineEnd.Finish();
        lineEnds_[s] = lineEnd.LineEnd();
        loaders_[s] = std::move(loader);
    }
    return true;
}

bool CsdFileImport::Show(Section section) {
    if (!loaders_[section]) return false;
    const bool shown = loaders_[section]->Show(lineEnds_[section], !read_.measure.utf8);
    loaders_[section].reset();
    return shown;
}

}  // namespace zs
