// Tag occurrences kept up to date from the edits of a text.
#include "editing/TagCounts.h"

#include <algorithm>
#include <cstring>

namespace zs {

void TagCounts::SetTags(const QStringList& tags) {
    tags_ = tags;
    bytes_.clear();
    counts_.assign(std::size_t(tags.size()), 0);
    byFirstByte_.assign(256, {});
    firstBytes_.clear();
    reach_ = 0;
    length_ = 0;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QByteArray utf8 = tags[i].toUtf8();
        bytes_.emplace_back(utf8.constData(), std::size_t(utf8.size()));
        if (utf8.isEmpty()) continue;
        const auto first = static_cast<unsigned char>(utf8[0]);
        if (byFirstByte_[first].empty()) firstBytes_.push_back(char(first));
        byFirstByte_[first].push_back(int(i));
        reach_ = std::max(reach_, std::size_t(utf8.size()) - 1);
    }
}

void TagCounts::Recount(const TextPieces& text) {
    std::fill(counts_.begin(), counts_.end(), 0);
    length_ = 0;
    unsettled_.reset();
    for (const std::string_view piece : text) length_ += std::int64_t(piece.size());
    CountRun(text, 1);
}

void TagCounts::BeforeEdit(std::int64_t position, std::int64_t removed, std::int64_t inserted,
                           const Reader& read) {
    Settle(read);
    const std::int64_t p = std::clamp<std::int64_t>(position, 0, length_);
    const std::int64_t gone = std::clamp<std::int64_t>(removed, 0, length_ - p);
    const std::int64_t added = std::max<std::int64_t>(0, inserted);
    if (gone == 0 && added == 0) return;
    // An occurrence that an edit makes or breaks touches the edit, so it lies within reach_
    // bytes of it: the counts change by what this stretch holds before and after the edit.
    const auto reach = std::int64_t(reach_);
    const std::int64_t start = std::max<std::int64_t>(0, p - reach);
    if (gone == length_)
        // The whole text goes (or an empty text gets its first bytes): none of it is counted.
        std::fill(counts_.begin(), counts_.end(), 0);
    else
        CountRun(read(start, std::min(length_, p + gone + reach)), -1);
    length_ += added - gone;
    unsettled_ = Stretch{start, std::min(length_, p + added + reach)};
}

void TagCounts::Settle(const Reader& read) {
    if (!unsettled_) return;
    const Stretch stretch = *unsettled_;
    unsettled_.reset();
    CountRun(read(stretch.start, stretch.end), 1);
}

bool TagCounts::Holds(int i) const {
    if (i < 0 || std::size_t(i) >= counts_.size()) return false;
    if (bytes_[std::size_t(i)].empty()) return length_ > 0;
    return counts_[std::size_t(i)] > 0;
}

std::int64_t TagCounts::Count(int i) const {
    if (i < 0 || std::size_t(i) >= counts_.size()) return 0;
    return counts_[std::size_t(i)];
}

void TagCounts::CountRun(const TextPieces& pieces, int sign) {
    seam_.clear();
    for (const std::string_view piece : pieces) {
        if (piece.empty()) continue;
        const std::size_t carried = seam_.size();
        if (carried > 0) {
            // Occurrences that begin in the pieces before this one and end in it.
            seam_.append(piece.substr(0, std::min(reach_, piece.size())));
            CountPiece(seam_, carried, carried, sign);
        }
        CountPiece(piece, piece.size(), 0, sign);
        // The last reach_ bytes of the run so far.
        if (piece.size() >= reach_) {
            seam_.assign(piece.substr(piece.size() - reach_));
        } else {
            if (carried == 0) seam_.assign(piece);
            if (seam_.size() > reach_) seam_.erase(0, seam_.size() - reach_);
        }
    }
}

void TagCounts::CountPiece(std::string_view piece, std::size_t startsBelow, std::size_t endsAbove,
                           int sign) {
    const std::size_t limit = std::min(startsBelow, piece.size());
    if (limit == 0) return;
    const char* const data = piece.data();
    // Most tags begin with one and the same byte ("<"): the scan looks for that byte alone.
    for (const char first : firstBytes_) {
        const std::vector<int>& group = byFirstByte_[static_cast<unsigned char>(first)];
        for (const char* at = data; (at = static_cast<const char*>(
                                         std::memchr(at, first, limit - std::size_t(at - data))));
             ++at) {
            const auto offset = std::size_t(at - data);
            for (const int i : group) {
                const std::string& tag = bytes_[std::size_t(i)];
                const std::size_t end = offset + tag.size();
                if (end > endsAbove && end <= piece.size() &&
                    std::memcmp(at, tag.data(), tag.size()) == 0)
                    counts_[std::size_t(i)] += sign;
            }
        }
    }
}

}  // namespace zs
