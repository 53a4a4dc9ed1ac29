// The settings store's file as data: parsed from bytes in one pass, looked up and changed
// through indexes, and written back. No file access, so any byte buffer can be fed to it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Registry.h"
#include "platform/SafeFile.h"

namespace zs {

// One value line as read, in RegistryStore.cpp.
struct RegValueLine;

// One root's file in the layout of a registry export. Reading is line by line: a line that is
// valid UTF-8 is read as UTF-8, any other line alone as Windows-1252 (a UTF-16 export with its
// byte-order mark is read too). What is read is written as UTF-8 in the layout exports use.
// Whatever cannot be parsed (a damaged value line, a comment, a section line that is damaged or
// names another root, and the lines under it) is written back in its place as the very bytes
// it was, its line ends and the blank lines between such lines included, so a rewrite neither
// loses nor grows it. A section line of a key deeper than the registry holds is such a line
// too. The sections are written back as the file has them; a key the program creates or
// writes into gets a section for each parent without one, as exports list every key. Writing
// and parsing again gives the same store: Serialise(Parse(Serialise(s))) equals Serialise(s).
//
// The store keeps the bytes it was parsed from and refers to them: a value is read from its
// line when it is asked for, and a line already in the layout it is written in is written back
// by copying it. So a parse costs little more than a pass over the bytes, and a rewrite little
// more than a copy of them.
class RegistryStore {
  public:
    explicit RegistryStore(RegRoot root = RegRoot::CurrentUser);

    // Linear in the size of the file.
    static RegistryStore Parse(const QByteArray& bytes, RegRoot root);
    QByteArray Serialise() const;
    // The bytes Serialise gives, handed to sink in order, a piece of at most kWritePiece bytes
    // at a time, so that a large store is written without a copy of it whole; false as soon as
    // sink returns false.
    static constexpr qsizetype kWritePiece = kFilePiece;
    bool Write(const std::function<bool(std::string_view)>& sink) const;

    // How many times the store has been changed since it was parsed: setting a value to what
    // it holds already, or creating a key that exists, is no change.
    quint64 Changes() const { return changes_; }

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
    class Reader;

    // An item of a key: a value, a value of a type not handled here (its data text kept), or
    // lines that could not be parsed, kept as they were. The items of all keys are in one
    // array, each key's linked in their order.
    enum class Kind : quint8 { Value, Unknown, Lines };
    struct Item {
        // Lines, and a value as read: its bytes in text_ (a value's without its last line end).
        qsizetype at = 0;
        qsizetype size = 0;
        qint32 next = -1;   // the key's next item
        qint32 name = -1;   // a value's name: its spelling in names_
        qint32 owned = -1;  // a value the program set: its place in owned_, in place of bytes
        Kind kind = Kind::Value;
        bool asWritten = false;  // a value as read whose bytes are the line written for it
        // Kept lines that end in a damaged value line going on (its last line ends with a
        // backslash): a blank line after them keeps the next item from running on into it.
        bool goesOn = false;
    };
    // A key section, or lines under a section line that could not be used (kept as they were).
    struct Block {
        qsizetype node = -1;  // the key's node; -1 for kept lines
        // The section line as read, when it is the line written for the key; -1 otherwise.
        qsizetype sectionAt = -1;
        qsizetype sectionSize = 0;
        qint32 first = -1;  // its items in items_
        qint32 last = -1;
        qsizetype values = 0;  // items that are values
        // Folded name -> item, kept once a key holds many values (small keys are searched).
        QHash<qint32, qsizetype> index;
    };
    static constexpr qsizetype kIndexedFrom = 16;
    // A value name as spelt somewhere, and the number of its case-folded form: names that
    // compare equal have the same folded number.
    struct Name {
        QString spelling;
        qint32 folded = -1;
    };
    // The keys as a tree: one node per part of a key path, so that a path costs its own length
    // however deep it lies. The root's node comes first. A node is a key while it has a
    // section or lies above a key that has one; a node of no key (a deleted key's) stays for
    // its name's sake and is found by no look-up.
    struct Node {
        // The part as first written: its UTF-8 in text_, or (below 0) -1 - its place in
        // partNames_, for a part the program gave or read from a line in another form.
        qsizetype nameAt = -1;
        qint32 nameSize = 0;
        qint32 parent = -1;
        qsizetype block = -1;        // the key's section; -1 when it has none
        qsizetype liveChildren = 0;  // child nodes that are keys
    };
    // The children of all nodes in one table: open addressing by parent and the hash of the
    // case-folded part, a slot a node (parts of one hash are told apart by their text).
    struct ChildSlot {
        size_t folded = 0;
        qint32 parent = -1;
        qint32 node = -1;  // -1: an empty slot
    };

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
    // The node of each part of the path, made where missing; spelt, when given, tells whether
    // every part is spelt as the node it names.
    qsizetype MakeNodes(const QString& path, bool* spelt = nullptr);
    // The child node of a part, made when missing; spelt as above, for this part. A part given
    // in bytes is UTF-8 in text_, and a node made for it refers to them.
    qsizetype MakeNode(qsizetype parent, QStringView part, bool* spelt);
    qsizetype MakeNode(qsizetype parent, std::string_view part, bool* spelt);
    // The child node of a part; -1 when there is none.
    qsizetype FindChild(qsizetype parent, QStringView part) const;
    qsizetype AddNode(qsizetype parent, size_t folded, qsizetype nameAt, qsizetype nameSize);
    void ReserveChildren(qsizetype count);
    // The first slot of the table to look at for a parent's child of a hash.
    size_t ChildSlotOf(qsizetype parent, size_t folded) const;
    QString NodeName(qsizetype node) const;
    // Whether a node's part and another fold to the same text.
    bool SameFolded(qsizetype node, QStringView part) const;
    // A key the program writes: its block, made with a section for each parent without one,
    // as exports list every key.
    qsizetype AddKey(const QString& path);
    // The number of a name's spelling, added when new.
    qint32 Intern(const QString& spelling);
    // The item of a value name in the block; -1 when there is none.
    qsizetype FindItem(const Block& block, const QString& name) const;
    qsizetype FindFolded(const Block& block, qint32 folded) const;
    void IndexValues(Block& block) const;
    // A value or kept lines at the block's end; a value of a name the key holds already takes
    // that one's place, under its first spelling.
    void AddItem(qsizetype block, const Item& item);
    void Append(Block& block, const Item& item);
    // What a value item holds, under its name's spelling; nullopt for kept lines.
    std::optional<RegValueLine> Read(const Item& item) const;
    void AppendPath(QByteArray& out, qsizetype node) const;
    std::string_view Bytes(qsizetype at, qsizetype size) const {
        return {text_.constData() + at, static_cast<size_t>(size)};
    }

    RegRoot root_;
    QByteArray text_;  // the bytes the store was parsed from (a UTF-16 export's as UTF-8)
    std::vector<Block> blocks_;
    std::vector<Item> items_;
    std::vector<Node> nodes_;
    std::vector<QString> partNames_;
    std::vector<ChildSlot> children_;  // a power of two long, at most half full
    qsizetype childCount_ = 0;
    std::vector<Name> names_;
    QHash<QString, qint32> spellings_;  // spelling -> its place in names_
    QHash<QString, qint32> folded_;     // folded name -> its number
    std::vector<RegValue> owned_;       // values the program set
    quint64 changes_ = 0;
};

}  // namespace zs
