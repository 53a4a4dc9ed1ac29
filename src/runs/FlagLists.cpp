// Flag list files and the list commands.
#include "runs/FlagLists.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QtEndian>
#include <algorithm>
#include <functional>

#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/FixedRecordFile.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/text/TextRules.h"

namespace zs {
namespace {

// Every CSFlags.dat record whose text fits starts with this code. ReadCSFlags skips any record
// whose first two bytes hold another value, including the all-zero record CSFlagRecord makes for a
// text that is too long.
constexpr quint16 kTextTypeCode = 8;

// Opens the file as fixed kFlagRecordLength-byte records and passes each record, numbered from 1,
// to add, which decides whether to append an item and what it is. A missing file, or one that
// fails to open, gives an empty list.
QStringList ReadRecords(const QString& path,
                        const std::function<void(const QByteArray&, QStringList&)>& add) {
    QStringList items;
    FixedRecordFile file;
    if (!QFile::exists(path) || !file.Open(path, kFlagRecordLength)) return items;
    // A file with 40000 records yields only its first 32767.
    const qint64 count = std::min<qint64>(file.RecordCount(), kMaxFlagRecords);
    QByteArray record;
    for (qint64 n = 1; n <= count; ++n) {
        // A read that fails ends the list there, and the items read before it are kept.
        if (!file.Read(n, record)) break;
        add(record, items);
    }
    return items;
}

// record turns one item into its fixed-length bytes. All records are put together in order, so
// item i becomes record i + 1.
bool WriteRecords(const QString& path, const QStringList& items,
                  QByteArray (*record)(const QString&)) {
    // An empty list leaves no file behind, so the next read takes the missing-file path and gives
    // no items.
    if (items.isEmpty()) return RemoveFile(path);
    QByteArray bytes;
    bytes.reserve(items.size() * kFlagRecordLength);
    // Trailing blanks are cut before encoding, so "-W  " and "-W" give the same record.
    for (const QString& item : items) bytes += record(RTrimBlanks(item));
    // A new file renamed over the old one: a failed write never loses the old list.
    return WriteFileAtomically(path, bytes);
}

}  // namespace

// Bytes 0–1 hold the type code, bytes 2–3 the length, and the text starts at byte 4; the rest
// stays zero. For example, "-d -m0" gives 08 00 06 00, then its six bytes, then 40 zero bytes.
QByteArray CSFlagRecord(const QString& item) {
    QByteArray record(kFlagRecordLength, '\0');
    const QByteArray text = ToAnsi(item);
    // A text longer than kFlagTextMax bytes gives an all-zero record. The next read drops that
    // item.
    if (text.size() > kFlagTextMax) return record;
    qToLittleEndian<quint16>(kTextTypeCode, record.data());
    qToLittleEndian<quint16>(static_cast<quint16>(text.size()), record.data() + 2);
    // Since 4 + 46 = 50, the longest text fills the record exactly, and the copy never runs past
    // it.
    std::copy(text.begin(), text.end(), record.begin() + 4);
    return record;
}

QByteArray DSFlagRecord(const QString& item) {
    return FixedRecordFile::Field(item, kFlagRecordLength);
}

QStringList ReadCSFlags(const QString& path) {
    return ReadRecords(path, [](const QByteArray& record, QStringList& items) {
        const auto type = qFromLittleEndian<quint16>(record.constData());
        const auto length = qFromLittleEndian<quint16>(record.constData() + 2);
        // The length bound keeps 4 + length inside the record. A zero length and a foreign type
        // code both mark a record that holds no item.
        if (type != kTextTypeCode || length == 0 || length > kFlagTextMax) return;
        const QString text = RTrimBlanks(FromAnsi(record.mid(4, length)));
        if (!text.isEmpty()) items << text;
    });
}

QStringList ReadDSFlags(const QString& path) {
    return ReadRecords(path, [](const QByteArray& record, QStringList& items) {
        // No check here: every record becomes an item, and a record of blanks becomes an empty
        // item.
        items << RTrimBlanks(FromAnsi(record));
    });
}

bool WriteCSFlags(const QString& path, const QStringList& items) {
    return WriteRecords(path, items, &CSFlagRecord);
}

bool WriteDSFlags(const QString& path, const QStringList& items) {
    return WriteRecords(path, items, &DSFlagRecord);
}

// ---- FlagListEditor ----------------------------------------------------------------------

FlagListEditor::Style FlagListEditor::CompileWindowStyle() {
    return {0, QString(), QStringLiteral("csound, command line flags")};
}

FlagListEditor::Style FlagListEditor::CSoundAVStyle() {
    return {64, QStringLiteral("Error"), QStringLiteral("directCsound, command-line flags")};
}

FlagListEditor::FlagListEditor(QComboBox* box, Style style) : box_(box), style_(std::move(style)) {
    // Only Add Flags puts a text into the list; Enter in the box adds nothing.
    box_->setEditable(true);
    // The edit field accepts typing, but Enter never inserts the text; only Add does.
    box_->setInsertPolicy(QComboBox::NoInsert);
}

void FlagListEditor::Add() {
    const QString text = box_->currentText();
    if (text.isEmpty()) return;
    for (int i = 0; i < box_->count(); ++i) {
        // Exact, case-sensitive comparison, so "-W" and "-w" can both be listed.
        if (box_->itemText(i) == text) {
            MsgBox(QStringLiteral("Flag already inserted!"), style_.duplicateStyle,
                   style_.duplicateTitle);
            return;
        }
    }
    // The selection stays as it was: the box would select the first item put into an empty
    // list, and Remove would then take a flag the user never selected.
    const int selected = box_->currentIndex();
    // Added flags go to the top, so the newest is listed first and is also written first.
    box_->insertItem(0, text);
    if (selected < 0 && box_->currentIndex() >= 0) box_->setCurrentIndex(-1);
    // Puts the typed text back if the insertion changed what the box shows.
    if (box_->currentText() != text) box_->setEditText(text);
}

void FlagListEditor::Remove() {
    const int index = box_->currentIndex();
    // A text typed over the selected item means no item is selected.
    if (index < 0 || box_->itemText(index) != box_->currentText()) return;
    // Removing the selected item may select another one; a second Remove then takes that one.
    box_->removeItem(index);
}

void FlagListEditor::Help(CommonDialog& dialog, QWidget* owner, const QString& csoundHelpFile) {
    // With no help file set, only the message is shown, and the dialog is left untouched.
    if (csoundHelpFile.isEmpty()) {
        MsgBox(QStringLiteral("No File defined for CSound Help\r\nPlease set: "
                              "File->Settings->CSound Help"),
               48);
        return;
    }
    dialog.HelpFile = csoundHelpFile;
    dialog.HelpKey = style_.helpKey;
    dialog.HelpCommand = 257;
    dialog.ShowHelp(owner);
}

QString BrowseForProgram(CommonDialog& dialog, QWidget* owner, const QString& title,
                         const QString& filter) {
    dialog.DialogTitle = title;
    dialog.InitDir = CommonDialog::CurrentFolder();
    dialog.CancelError = false;
    dialog.Flags = 4100;
    // Cleared first, so the path returned does not carry over a name from an earlier use of the
    // shared dialog.
    dialog.FileName.clear();
    dialog.Filter = filter;
    dialog.ShowOpen(owner);
    return dialog.FileName;
}

void FlagListEditor::SetItems(const QStringList& items) {
    box_->clear();
    box_->addItems(items);
    // An empty list also clears whatever text is left in the edit field. Otherwise the first item
    // is selected and shown.
    if (items.isEmpty()) {
        box_->setEditText(QString());
    } else {
        box_->setCurrentIndex(0);
    }
}

QStringList FlagListEditor::Items() const {
    QStringList items;
    // Only the list items are returned; text typed into the box but never added is not saved.
    for (int i = 0; i < box_->count(); ++i) items << box_->itemText(i);
    return items;
}

}  // namespace zs
