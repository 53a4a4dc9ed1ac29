// The settings store's file format: a one-pass parser that keeps what it cannot read, indexed
// look-ups, and the writer.
#include "platform/RegistryStore.h"

#include <algorithm>
#include <iterator>

#include "platform/TextCodec.h"

namespace zs {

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

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreakOrNul(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

// ---- Reading ---------------------------------------------------------------------------

// The file's lines without their line ends; each line of a byte file is read as UTF-8 when it
// is valid UTF-8 and as Windows-1252 otherwise, so one hand-written Latin-1 byte garbles
// nothing else.
std::vector<QString> SplitLines(const QByteArray& bytes) {
    std::vector<QString> lines;
    auto add = [&lines](QString line) {
        while (line.endsWith(u'\r')) line.chop(1);
        lines.push_back(std::move(line));
    };
    if (bytes.startsWith("\xFF\xFE")) {  // a UTF-16 export
        const qsizetype units = (bytes.size() - 2) / 2;
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), units);
        for (const QString& line : text.split(u'\n')) add(line);
        return lines;
    }
    lines.reserve(static_cast<size_t>(bytes.count('\n')) + 1);
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = bytes.size();
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + start, end - start);
        add(IsValidUtf8(line) ? QString::fromUtf8(line) : FromAnsi(line));
        if (last) break;
        start = end + 1;
    }
    return lines;
}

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

struct Parsed {
    QString name;
    bool known = true;
    RegValue value;
    QString data;
};

// One value line (continuations joined); nullopt when it is damaged.
std::optional<Parsed> ParseValueLine(const QString& line) {
    Parsed e;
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

// ---- Writing ---------------------------------------------------------------------------

void AppendQuoted(QString& out, const QString& s) {
    out += u'"';
    for (const QChar c : s) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
}

// Appends bytes as exports write them: two lowercase digits each, comma-separated, lines
// continued with a backslash so that none passes 80 columns.
void AppendHexBytes(QString& out, qsizetype lineStart, const QByteArray& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    qsizetype column = out.size() - lineStart;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += u',';
            ++column;
            if (column + 4 > 80) {  // room for "xx," and the backslash
                out += QStringLiteral("\\\n  ");
                column = 2;
            }
        }
        const auto b = static_cast<quint8>(bytes[i]);
        out += QLatin1Char(kDigits[b >> 4]);
        out += QLatin1Char(kDigits[b & 15]);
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

}  // namespace

// ---- RegistryStore ---------------------------------------------------------------------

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
    const QString rootName = RootName(root);
    const std::vector<QString> lines = SplitLines(bytes);
    const qsizetype count = static_cast<qsizetype>(lines.size());
    qsizetype current = -1;  // the block that takes the next lines
    bool first = true;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& raw = lines[i];
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (first) {
            first = false;
            if (line == QLatin1String(kHeader) || line == QLatin1String("REGEDIT4")) continue;
        }
        if (line.startsWith(u'[')) {
            if (const auto path = SectionPath(line, rootName)) {
                current = s.AddSection(*path);
            } else {
                // Kept with the lines under it until the next usable section line.
                Block kept;
                kept.items.push_back({Item::Kind::Lines, {}, {}, {}, {raw}});
                s.blocks_.push_back(std::move(kept));
                current = static_cast<qsizetype>(s.blocks_.size()) - 1;
            }
            continue;
        }
        if (current < 0) {  // lines before the first section line
            s.blocks_.emplace_back();
            current = static_cast<qsizetype>(s.blocks_.size()) - 1;
        }
        Block& block = s.blocks_[current];
        if (block.node < 0) {
            if (block.items.empty()) block.items.push_back({Item::Kind::Lines, {}, {}, {}, {}});
            block.items.back().lines << raw;
            continue;
        }
        if (!line.startsWith(u'"') && !line.startsWith(u'@')) {
            s.AddItem(current, {Item::Kind::Lines, {}, {}, {}, {raw}});  // a comment or junk
            continue;
        }
        // Hex data may go on over lines that end with a backslash; a blank or section line
        // always ends it.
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
        const auto parsed = ParseValueLine(joined);
        if (!parsed) {
            QStringList consumed;
            for (qsizetype k = firstLine; k <= i; ++k) consumed << lines[k];
            s.AddItem(current, {Item::Kind::Lines, {}, {}, {}, consumed});
            continue;
        }
        s.AddItem(current, {parsed->known ? Item::Kind::Value : Item::Kind::Unknown,
                            parsed->name,
                            parsed->value,
                            parsed->data,
                            {}});
    }
    return s;
}

QByteArray RegistryStore::Serialise() const {
    QString out = QLatin1String(kHeader) + QStringLiteral("\n\n");
    const QString rootName = RootName(root_);
    for (const Block& block : blocks_) {
        if (block.node >= 0) {
            out += u'[' + rootName;
            if (block.node != 0) {
                out += u'\\';
                AppendPath(out, block.node);
            }
            out += QStringLiteral("]\n");
        }
        for (size_t n = 0; n < block.items.size(); ++n) {
            const Item& item = block.items[n];
            if (item.kind == Item::Kind::Lines) {
                for (const QString& line : item.lines) out += line + u'\n';
                // Kept lines that end with a backslash must not run on into the next item.
                if (n + 1 < block.items.size() && !item.lines.isEmpty() &&
                    item.lines.back().trimmed().endsWith(u'\\'))
                    out += u'\n';
                continue;
            }
            const qsizetype lineStart = out.size();
            if (item.name.isEmpty()) {
                out += u'@';
            } else {
                AppendQuoted(out, item.name);
            }
            out += u'=';
            if (item.kind == Item::Kind::Unknown) {
                out += item.data;
            } else {
                const RegValue& v = item.value;
                switch (v.type) {
                    case RegType::String:
                        // A line break or NUL cannot stand in a quoted line; neither can a
                        // broken surrogate in UTF-8. These texts go as UTF-16 bytes.
                        if (HasLineBreakOrNul(v.text) || !v.text.isValidUtf16()) {
                            out += QStringLiteral("hex(1):");
                            AppendHexBytes(out, lineStart, Utf16WithNul(v.text));
                        } else {
                            AppendQuoted(out, v.text);
                        }
                        break;
                    case RegType::ExpandString:
                        out += QStringLiteral("hex(2):");
                        AppendHexBytes(out, lineStart, Utf16WithNul(v.text));
                        break;
                    case RegType::Dword:
                        out += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'));
                        break;
                    case RegType::Binary:
                        out += QStringLiteral("hex:");
                        AppendHexBytes(out, lineStart, v.binary);
                        break;
                }
            }
            out += u'\n';
        }
        out += u'\n';
    }
    return out.toUtf8();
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
        const auto it = children_.constFind({node, Fold(path.mid(at, end - at))});
        if (it == children_.cend() || !Live(*it)) return -1;
        node = *it;
        at = end + 1;
    }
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

qsizetype RegistryStore::MakeNodes(const QString& path) {
    // Parts of keys in the store keep the case they were first written with; a part of no
    // key (new, or a deleted key's) takes the case it is now written in. The path is
    // normalised: no empty parts.
    qsizetype node = 0;
    qsizetype at = 0;
    while (at < path.size()) {
        qsizetype end = path.indexOf(u'\\', at);
        if (end < 0) end = path.size();
        const QString part = path.mid(at, end - at);
        ChildKey key{node, Fold(part)};
        const auto it = children_.constFind(key);
        if (it == children_.cend()) {
            nodes_.push_back({part, node});
            children_.insert(std::move(key), static_cast<qsizetype>(nodes_.size()) - 1);
            node = static_cast<qsizetype>(nodes_.size()) - 1;
        } else {
            node = *it;
            if (!Live(node)) nodes_[node].name = part;
        }
        at = end + 1;
    }
    return node;
}

qsizetype RegistryStore::AddSection(const QString& path) {
    const qsizetype node = MakeNodes(path);
    if (nodes_[node].block < 0) {
        Block block;
        block.node = node;
        blocks_.push_back(std::move(block));
        Store(node, static_cast<qsizetype>(blocks_.size()) - 1);
    }
    return nodes_[node].block;
}

qsizetype RegistryStore::AddKey(const QString& path) {
    const qsizetype node = MakeNodes(path);
    // The key and each parent without a section of their own, root side first (the root has
    // a section only when it is the key itself).
    std::vector<qsizetype> missing;
    for (qsizetype n = node; n >= 0 && (n > 0 || node == 0); n = nodes_[n].parent)
        if (nodes_[n].block < 0) missing.push_back(n);
    if (missing.empty()) return nodes_[node].block;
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

void RegistryStore::AppendPath(QString& out, qsizetype node) const {
    // The parts from the key up to the root's child, then written root first.
    std::vector<qsizetype> chain;
    for (qsizetype n = node; n > 0; n = nodes_[n].parent) chain.push_back(n);
    for (auto n = chain.rbegin(); n != chain.rend(); ++n) {
        if (n != chain.rbegin()) out += u'\\';
        out += nodes_[*n].name;
    }
}

qsizetype RegistryStore::FindItem(const Block& block, const QString& name) {
    if (!block.index.isEmpty()) return block.index.value(Fold(name), -1);
    for (qsizetype n = 0; n < static_cast<qsizetype>(block.items.size()); ++n)
        if (block.items[n].kind != Item::Kind::Lines && Same(block.items[n].name, name)) return n;
    return -1;
}

void RegistryStore::IndexValues(Block& block) {
    block.index.clear();
    if (block.values < kIndexedFrom) return;
    for (qsizetype n = 0; n < static_cast<qsizetype>(block.items.size()); ++n)
        if (block.items[n].kind != Item::Kind::Lines)
            block.index.insert(Fold(block.items[n].name), n);
}

void RegistryStore::AddItem(qsizetype block, Item item) {
    Block& b = blocks_[block];
    if (item.kind != Item::Kind::Lines) {
        if (const qsizetype old = FindItem(b, item.name); old >= 0) {
            // A name given again: the later value, under the name's first spelling.
            item.name = b.items[old].name;
            b.items[old] = std::move(item);
            return;
        }
        ++b.values;
        if (!b.index.isEmpty()) {
            b.index.insert(Fold(item.name), static_cast<qsizetype>(b.items.size()));
        } else if (b.values >= kIndexedFrom) {
            b.items.push_back(std::move(item));
            IndexValues(b);
            return;
        }
    }
    b.items.push_back(std::move(item));
}

std::optional<RegValue> RegistryStore::Value(const QString& path, const QString& name) const {
    const Block* block = FindKey(path);
    if (!block) return std::nullopt;
    const qsizetype n = FindItem(*block, name);
    if (n < 0) return std::nullopt;
    const Item& item = block->items[n];
    if (item.kind != Item::Kind::Value) return std::nullopt;
    return item.value;
}

bool RegistryStore::KeyExists(const QString& path) const {
    return FindNode(path) >= 0;
}

void RegistryStore::CreateKey(const QString& path) {
    AddKey(path);
}

void RegistryStore::SetValue(const QString& path, const QString& name, const RegValue& value) {
    AddItem(AddKey(path), {Item::Kind::Value, name, value, {}, {}});
}

bool RegistryStore::DeleteKey(const QString& path) {
    const qsizetype node = path.isEmpty() ? -1 : FindNode(path);
    if (node <= 0 || nodes_[node].block < 0 || nodes_[node].liveChildren > 0) return false;
    const qsizetype block = nodes_[node].block;
    blocks_.erase(blocks_.begin() + block);
    Unstore(node);
    Renumber(block);
    return true;
}

bool RegistryStore::DeleteValue(const QString& path, const QString& name) {
    Block* block = FindKey(path);
    if (!block) return false;
    const qsizetype n = FindItem(*block, name);
    if (n < 0) return false;
    block->items.erase(block->items.begin() + n);
    --block->values;
    IndexValues(*block);  // the items after it moved up
    return true;
}

}  // namespace zs
