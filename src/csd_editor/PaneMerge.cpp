// Merging of two separately edited copies of one text.
#include "csd_editor/PaneMerge.h"

#include <algorithm>

namespace zs {

std::optional<QString> MergePaneEdits(const QString& base, const QString& a, const QString& b) {
    if (a == base) return b;
    if (b == base) return a;
    struct Edit {
        qsizetype start, end;  // the part of base that was replaced
        QString with;
    };
    auto editOf = [&base](const QString& text) {
        const qsizetype limit = std::min(base.size(), text.size());
        qsizetype prefix = 0;
        while (prefix < limit && base[prefix] == text[prefix]) ++prefix;
        qsizetype suffix = 0;
        while (suffix < limit - prefix &&
               base[base.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        return Edit{prefix, base.size() - suffix, text.mid(prefix, text.size() - suffix - prefix)};
    };
    const Edit ea = editOf(a);
    const Edit eb = editOf(b);
    const Edit& first = ea.start <= eb.start ? ea : eb;
    const Edit& second = ea.start <= eb.start ? eb : ea;
    // Edits that touch or share a place cannot both be kept.
    if (first.end >= second.start) return std::nullopt;
    return base.left(first.start) + first.with + base.mid(first.end, second.start - first.end) +
           second.with + base.mid(second.end);
}

}  // namespace zs
