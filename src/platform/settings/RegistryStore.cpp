// The settings store's file as data: one pass that indexes the section and value lines of the
// file's bytes and the tree of its keys, values read from their lines, and the writer of the
// lines a change touches.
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

using namespace reg;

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
