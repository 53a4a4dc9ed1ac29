// The settings store's file as data: its bytes with an index of its section and value lines,
// values decoded when asked for, and changes written as edits of the lines they touch. No file
// access, so any byte buffer can be fed to it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/SafeFile.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryLines.h"

namespace zs {

// One root's file in the layout of a registry export. One pass over the bytes finds each
// section line (first character '[') and each value line of a key (first character '"' or
// '@'); keys are a tree, each found by its parent and its case-folded name in one table, and
// the parents the section lines name are remembered by their path, so a section line costs
// the bytes of its path and one look-up of its own name (one of printable ASCII, nearly every
// one, is folded from its bytes, with no allocation of its own). A line ends with LF, CR LF or
// CR alone. A line that is valid UTF-8 is read as UTF-8, any other line alone as
// Windows-1252; a UTF-16 export with its byte-order mark is read through its UTF-8 and written
// back in UTF-16LE. A value is decoded only when it is asked for.
//
// A section line that is damaged, names another root or a key deeper than the registry holds
// names no key, and the lines under it belong to none. A key exists while it has a section
// line or a subkey at any depth, so every parent of a key is one. A key may have several
// section lines: its values are those under each, and a name given twice reads as its later
// line. A hex value goes on over the lines that follow a line ending with a backslash, as long
// as they hold hex bytes and commas alone, so a damaged line never takes the next setting with
// it.
//
// Writing copies every line no change touched, byte for byte (junk, comments, other tools'
// keys, their line ends and encodings): a changed value replaces its own line, a new value
// goes after its key's last line, a new key goes in a new section at the end, after one for
// each parent that is no key yet (one a deeper key implies is a key, and gets none), as
// exports list every key. New lines take the line end of the line they follow. So
// Serialise(Parse(bytes)) gives back bytes.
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

    // Paths are normalised ones. Names compare without regard to case. A lookup reads the
    // key's value lines, so it costs the size of the key, not of the store.
    // The value; nullopt when the key or value is missing or of a type not handled here.
    std::optional<RegValue> Value(const QString& path, const QString& name) const;
    // True also for a key only implied as a parent, at any depth, of a stored key; the root
    // always exists.
    bool KeyExists(const QString& path) const;
    // Creates the key when it does not exist, with a section for it and for each parent that is
    // no key yet (a parent a deeper key implies is one, and gets none); parts of existing keys
    // keep the case they were first written with.
    void CreateKey(const QString& path);
    // The value, in its key; a key without a section of its own (missing, or only implied) gets
    // one as CreateKey makes it. An existing value keeps its name's case.
    void SetValue(const QString& path, const QString& name, const RegValue& value);
    // Removes the key's section lines and every line under them. False while the key has
    // subkeys, when it has no section (missing, or only implied as a parent), and for the root.
    bool DeleteKey(const QString& path);
    // Removes every line of the value. False when the value or its key is missing.
    bool DeleteValue(const QString& path, const QString& name);

  private:
    struct Key {
        qint32 parent = -1;
        qint32 children = 0;  // child keys that exist
        qint32 first = -1;    // its first and last section lines in lines_
        qint32 last = -1;
        qint32 from = -1;   // a section line whose path begins with this key's (its spelling)
        bool made = false;  // it has a section the program made, at the end of the file
        quint32 hash = 0;   // of its parent and name: where the table holds it
        qint32 nameSize = 0;
        qsizetype name = 0;  // its last part, case-folded, in UTF-8: where it is in names_
    };
    // A value line of a key: in the file (line), or added by the program (added).
    struct Found {
        qint32 line = -1;
        qsizetype added = -1;
        RegValueLine value;
    };
    struct Edit;

    void Index();
    // The key of a path, made as CreateKey makes it.
    qint32 MakeKey(const QString& path);
    // The key of a case-folded path in UTF-8 (parts between backslashes, empty ones skipped),
    // added with its parents where missing; from as in Key.
    qint32 KeyFor(std::string_view folded, qint32 from);
    // The child of parent of that case-folded name, added when missing; from as in Key.
    qint32 Child(qint32 parent, std::string_view name, qint32 from);
    // The key of a path when it exists; -1 otherwise.
    qint32 Find(const QString& path) const;
    // Whether the key's path is the case-folded path in UTF-8 (empty parts skipped).
    bool IsPath(qint32 key, std::string_view folded) const;
    // The child of parent of that case-folded name, or the table's empty slot it would take.
    size_t Slot(qint32 parent, std::string_view name, quint32 hash) const;
    static quint32 NameHash(qint32 parent, std::string_view name);
    std::string_view NameOf(const Key& k) const {
        return {names_.data() + k.name, size_t(k.nameSize)};
    }
    // The table made room for at least keys keys.
    void Grow(size_t keys);
    bool HasSection(qint32 key) const { return keys_[key].first >= 0 || keys_[key].made; }
    bool Live(qint32 key) const { return key == 0 || HasSection(key) || keys_[key].children > 0; }
    // Called before a key gains a section, and after it lost its last: its parents count it
    // among their children while it is a key.
    void Gain(qint32 key);
    void Lose(qint32 key);
    // The key's path as first written.
    QString Spelling(qint32 key) const;
    // Calls visit with each value of the key named name, the one that reads first, until
    // visit returns false.
    void Visit(qint32 key, const QString& name,
               const std::function<bool(const Found&)>& visit) const;
    // The value line at, with the lines it goes on in; nullopt when it is damaged or has another
    // name.
    std::optional<RegValueLine> ReadLine(qsizetype at, const QString& name) const;
    // Where the content of the last line of the value line at ends.
    qsizetype ValueEnd(qsizetype at) const;
    // The section line after line; the count of lines when there is none.
    qint32 NextSection(qint32 line) const;
    // The key's section line after section, of a key of several; -1 after its last.
    qint32 NextOfKey(qint32 key, qint32 section) const {
        return section == keys_[key].last ? -1 : nextOfKey_.value(section, -1);
    }
    // Where the content of the key's last line ends: of its last value line, or of its last
    // section line when none follows it.
    qsizetype KeyEnd(qint32 key) const;
    std::vector<Edit> Edits() const;
    // Write, of the text as UTF-8.
    bool WriteText(const std::function<bool(std::string_view)>& sink) const;
    std::string_view Bytes(qsizetype from, qsizetype to) const {
        return {text_.constData() + from, static_cast<size_t>(to - from)};
    }

    RegRoot root_;
    QByteArray text_;       // the bytes the store was parsed from (a UTF-16 export's as UTF-8)
    bool utf16_ = false;    // a UTF-16LE export, written back as one
    QByteArray oddByte_;    // a UTF-16 export's last byte, when their count is odd
    std::string_view eol_;  // the first line end of the file: new lines' where none is near
    // Where each section line, and each value line under a section line of a key, begins in
    // text_, and which of them are section lines: a bit each, so that the lines of a key of
    // many values are passed over without reading them.
    std::vector<qsizetype> lines_;
    std::vector<bool> sections_;
    QHash<qint32, qint32> nextOfKey_;  // a section line -> its key's next one
    std::vector<Key> keys_;            // the root first
    // Every key but the root by parent and name: an index in keys_, -1 for an empty slot; open
    // addressing, a power of two in size, at most half full.
    std::vector<qint32> slots_;
    std::string names_;             // the keys' names
    std::string folded_;            // a section line's path, case-folded, as the parse reads it
    QHash<qint32, QString> spelt_;  // a key's path as the program gave it
    QHash<qint32, std::optional<RegValueLine>>
        changed_;                                     // a value line's new value; nullopt: removed
    QHash<qint32, std::vector<RegValueLine>> added_;  // values added after a key's last line
    std::vector<qint32> made_;     // keys given a section by the program, in order
    std::vector<qint32> dropped_;  // section lines of deleted keys
    quint64 changes_ = 0;
};

}  // namespace zs
