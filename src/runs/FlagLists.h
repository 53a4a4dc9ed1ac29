// Saved flag lists: the record files CSFlags.dat and DSFlags.dat, and the list commands (add,
// remove, help) that the compile windows and the CSoundAV project launcher share.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace zs {

class CommonDialog;

inline const QString kCSFlagsFile = QStringLiteral("CSFlags.dat");
inline const QString kDSFlagsFile = QStringLiteral("DSFlags.dat");

// Both files hold 50-byte records, record n = list item n - 1. Reading stops at the last whole
// record and after 32767 records.
constexpr int kFlagRecordLength = 50;
constexpr int kMaxFlagRecords = 32767;
// CSFlags.dat record: type code 8 (16-bit LE), text length n (16-bit LE, 0..46), the text in
// Windows-1252, zero filler.
constexpr int kFlagTextMax = 46;

// The two record layouts, as bytes.
QByteArray CSFlagRecord(const QString& item);  // all zero when the text does not fit
QByteArray DSFlagRecord(const QString& item);  // blank-padded, cut to 50 characters

// The list in a file: a missing or unreadable file gives no items. CSFlags.dat skips empty
// records and records with empty text; DSFlags.dat keeps a record of blanks as an empty item.
// Every item has its trailing blanks removed.
QStringList ReadCSFlags(const QString& path);
QStringList ReadDSFlags(const QString& path);
// Writes the list as a new file that replaces the old one in one step; an empty list deletes
// the file. False when the file could not be written or deleted.
bool WriteCSFlags(const QString& path, const QStringList& items);
bool WriteDSFlags(const QString& path, const QStringList& items);

// The list commands over an editable combo box (the flag text and its drop-down list).
class FlagListEditor {
  public:
    struct Style {
        int duplicateStyle = 0;  // message style of "Flag already inserted!"
        QString duplicateTitle;  // its title (empty: the program's title)
        QString helpKey;         // keyword of the flags page in the Csound help
    };
    // The compile windows' list and the CSoundAV project launcher's list.
    static Style CompileWindowStyle();
    static Style CSoundAVStyle();

    FlagListEditor(QComboBox* box, Style style);

    // Add: the box text at the top of the list, unless it is empty or already listed (exact
    // comparison). The box text and the selection do not change.
    void Add();
    // Remove: the selected list item (the one the box shows), if any.
    void Remove();
    // Help: the Csound help at its command-line flags, or the message that no help file is set.
    void Help(CommonDialog& dialog, QWidget* owner, const QString& csoundHelpFile);

    // Fills the list and selects its first item (the box shows it); no items: empty box.
    void SetItems(const QStringList& items);
    QStringList Items() const;

  private:
    QComboBox* box_;
    Style style_;
};

// The Browse command of the run windows: an open-file dialog for a program (starting in the
// current folder, the file must exist); the chosen path, or empty when cancelled. The window
// takes the path for as long as it is open.
QString BrowseForProgram(CommonDialog& dialog, QWidget* owner, const QString& title,
                         const QString& filter);

}  // namespace zs
