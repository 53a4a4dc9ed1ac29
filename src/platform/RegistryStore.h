// The settings store's file as data: parsed from bytes in one pass, looked up and changed
// through indexes, and written back. No file access, so any byte buffer can be fed to it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/Registry.h"

namespace zs {

// One root's file in the layout of a registry export. Reading is line by line: a line that is
// valid UTF-8 is read as UTF-8, any other line alone as Windows-1252 (a UTF-16 export with its
// byte-order mark is read too); writing is always UTF-8. Whatever cannot be parsed (a damaged
// value line, a comment, a section line that is damaged or names another root, and the lines
// under it) is kept as it was and written back in its place, so a rewrite loses nothing.
// A section line of a key deeper than the registry holds is such a line too. The sections are
// written back as the file has them; a key the program creates or writes into gets a section
// for each parent without one, as exports list every key. Writing and parsing again gives the
// same store: Serialise(Parse(Serialise(s))) equals Serialise(s).
class RegistryStore {
  public:
    explicit RegistryStore(RegRoot root = RegRoot::CurrentUser) : root_(root), nodes_(1) {}

    // Linear in the size of the file.
    static RegistryStore Parse(const QByteArray& bytes, RegRoot root);
    QByteArray Serialise() const;

    // The deepest key the registry holds: a key path of at most this many parts.
    static constexpr qsizetype kMaxDepth = 512;

    // A key path without empty parts; nullopt when it cannot stand in one line of the file
    // (it holds CR, LF, NUL or a broken surrogate) or has more than kMaxDepth parts.
    static std::optional<QString> NormalisePath(const QString& keyPath);
    // A value name that can stand in one line of the file.
    static bool UsableName(const QString& name);

    // Paths are normalised ones. Names compare without regard to case.
    // The value; nullopt when the key or value is missing or of a type not handled here.
    std::optional<RegValue> Value(const QString& path, const QString& name) const;
    // True also for a key only implied as the parent of a stored key; the root always exists.
    bool KeyExists(const QString& path) const;
    // Creates the key and its missing parents, each with a section of its own before the key's;
    // names already stored keep their case.
    void CreateKey(const QString& path);
    // The value, in its key made as CreateKey makes it.
    void SetValue(const QString& path, const QString& name, const RegValue& value);
    // False while the key has subkeys, when it has no section (missing, or only implied as a
    // parent), and for the root.
    bool DeleteKey(const QString& path);
    // False when the value or its key is missing.
    bool DeleteValue(const QString& path, const QString& name);

  private:
    // An item of a key: a value, a value of a type not handled here (its data text kept), or
    // lines that could not be parsed, kept as they were.
    struct Item {
        enum class Kind { Value, Unknown, Lines } kind = Kind::Value;
        QString name;
        RegValue value;
        QString data;       // Unknown: the data text after "="
        QStringList lines;  // Lines
    };
    // A key section, or lines under a section line that could not be used (kept as they were).
    struct Block {
        qsizetype node = -1;  // the key's node; -1 for kept lines
        std::vector<Item> items;
        qsizetype values = 0;  // items that are values
        // Folded name -> item, kept once a key holds many values (small keys are searched).
        QHash<QString, qsizetype> index;
    };
    static constexpr qsizetype kIndexedFrom = 16;
    // The keys as a tree: one node per part of a key path, so that a path costs its own length
    // however deep it lies. The root's node comes first. A node is a key while it has a
    // section or lies above a key that has one; a node of no key (a deleted key's) stays for
    // its name's sake and is found by no look-up.
    struct Node {
        QString name;  // the part as first written
        qsizetype parent = -1;
        qsizetype block = -1;        // the key's section; -1 when it has none
        qsizetype liveChildren = 0;  // child nodes that are keys
    };
    struct ChildKey {
        qsizetype parent;
        QString folded;
        bool operator==(const ChildKey&) const = default;
    };
    friend size_t qHash(const ChildKey& key, size_t seed) {
        return qHashMulti(seed, key.parent, key.folded);
    }

    bool Live(qsizetype node) const;
    // The node takes its section (or drops it, having no subkeys), and its parents their part.
    void Store(qsizetype node, qsizetype block);
    void Unstore(qsizetype node);
    // The nodes take the new places of the blocks from this one on.
    void Renumber(qsizetype from);
    // The node of a key, 0 for the root; -1 when there is no such key.
    qsizetype FindNode(const QString& path) const;
    const Block* FindKey(const QString& path) const;
    Block* FindKey(const QString& path);
    // The node of each part of the path, made where missing.
    qsizetype MakeNodes(const QString& path);
    // A section line as read: its key's block, its parents left as the file has them.
    qsizetype AddSection(const QString& path);
    // A key the program writes: its block, made with a section for each parent without one,
    // as exports list every key.
    qsizetype AddKey(const QString& path);
    void AppendPath(QString& out, qsizetype node) const;
    void AddItem(qsizetype block, Item item);
    static qsizetype FindItem(const Block& block, const QString& name);
    static void IndexValues(Block& block);

    RegRoot root_;
    std::vector<Block> blocks_;
    std::vector<Node> nodes_;
    QHash<ChildKey, qsizetype> children_;  // (parent node, folded part) -> node
};

}  // namespace zs
