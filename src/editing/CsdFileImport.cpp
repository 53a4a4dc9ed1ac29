// The sections of a unified file found in one measured read and taken in a second, each piece
// going straight to the pane whose section holds it.
#include "editing/CsdFileImport.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "platform/TextRules.h"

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
    qint64 end = 0;
    for (int s = 0; s < 2; ++s) {
        loaders_[s].reset();
        if (!ranges_[s]) continue;
        loaders_[s] = std::make_unique<LeditControl::DocumentLoader>(
            *panes[s], ranges_[s]->end - ranges_[s]->start);
        // The same text as the pane's leaves it as it is, as setting it would.
        loaders_[s]->KeepSameText();
        end = std::max(end, ranges_[s]->end);
    }
    const bool utf8 = read_.measure.utf8;
    // Measured once already: this pass only takes the sections' bytes.
    if (!stream_.Restart(false)) return false;
    FirstLineEndFinder lineEnds[2];
    QByteArray converted;
    for (qint64 at = 0; at < end;) {
        const std::optional<std::string_view> piece = stream_.Next();
        if (!piece || piece->empty()) {
            for (auto& loader : loaders_) loader.reset();
            return false;
        }
        const qint64 pieceEnd = at + static_cast<qint64>(piece->size());
        for (int s = 0; s < 2; ++s) {
            if (!loaders_[s]) continue;
            const qint64 from = std::max(at, ranges_[s]->start);
            const qint64 to = std::min(pieceEnd, ranges_[s]->end);
            if (from >= to) continue;
            std::string_view text = piece->substr(std::size_t(from - at), std::size_t(to - from));
            if (!utf8) {
                converted.clear();
                AppendAnsiAsUtf8(text, converted);
                text = std::string_view(converted.constData(), std::size_t(converted.size()));
            }
            lineEnds[s].Add(text);
            loaders_[s]->Add(text);
        }
        at = pieceEnd;
    }
    for (int s = 0; s < 2; ++s) {
        // A section the engine had no room for is not taken: the panes stay as they were.
        if (loaders_[s] && !loaders_[s]->Filling()) {
            for (auto& loader : loaders_) loader.reset();
            return false;
        }
        lineEnds[s].Finish();
        lineEnds_[s] = lineEnds[s].LineEnd();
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
