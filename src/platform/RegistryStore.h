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
// Writing and parsing again gives the same store: Serialise(Parse(Serialise(s))) equals
// Serialise(s).
class RegistryStore {
  public:
    explicit RegistryStore(RegRoot root = RegRoot::CurrentUser) : root_(root) {}

    // Linear in the size of the file.
    static RegistryStore Parse(const QByteArray& bytes, RegRoot root);
    QByteArray Serialise() const;

    // A key path without empty parts; nullopt when it cannot stand in one line of the file
    // (it holds CR, LF, NUL or a broken surrogate).
    static std::optional<QString> NormalisePath(const QString& keyPath);
    // A value name that can stand in one line of the file.
    static bool UsableName(const QString& name);

    // Paths are normalised ones. Names compare without regard to case.
    // The value; nullopt when the key or value is missing or of a type not handled here.
    std::optional<RegValue> Value(const QString& path, const QString& name) const;
    // True also for a key only implied as the parent of a stored key; the root always exists.
    bool KeyExists(const QString& path) const;
    // Creates the key and its missing parents; names already stored keep their case.
    void CreateKey(const QString& path);
    void SetValue(const QString& path, const QString& name, const RegValue& value);
    // False while the key has subkeys, when it is missing, and for the root.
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
        bool isKey = true;
        QString path;  // normalised, in the case first written; "" is the root
        std::vector<Item> items;
        qsizetype values = 0;  // items that are values
        // Folded name -> item, kept once a key holds many values (small keys are searched).
        QHash<QString, qsizetype> index;
    };
    static constexpr qsizetype kIndexedFrom = 16;

    Block* FindKey(const QString& path);
    const Block* FindKey(const QString& path) const;
    // The key's block index, made with its missing parents when needed.
    qsizetype AddKey(const QString& path);
    void AddItem(qsizetype block, Item item);
    static qsizetype FindItem(const Block& block, const QString& name);
    static void IndexValues(Block& block);
    void Reindex();
    void Register(const QString& path, const QString& folded, qsizetype block);

    RegRoot root_;
    std::vector<Block> blocks_;
    QHash<QString, qsizetype> keyIndex_;  // folded path -> key block
    // Every stored key path and all its parents: folded -> as first written, and how many
    // stored keys lie below.
    QHash<QString, QString> knownPaths_;
    QHash<QString, qsizetype> keysBelow_;
};

}  // namespace zs
