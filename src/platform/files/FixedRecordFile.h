// Random access by record number to a file of fixed-length records.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zs {

// A file of records of one fixed byte length, numbered from 1, one after the other with no
// separators. A trailing part shorter than a record is not a record. Writes go straight to the
// file.
class FixedRecordFile {
  public:
    enum class Access { Read, ReadWrite };

    FixedRecordFile() = default;
    ~FixedRecordFile() { Close(); }
    FixedRecordFile(const FixedRecordFile&) = delete;
    FixedRecordFile& operator=(const FixedRecordFile&) = delete;

    // Opens the file for records of recordLength bytes (1 or more). ReadWrite creates a
    // missing file. An open file is closed first. False when the file cannot be opened.
    bool Open(const QString& path, int recordLength, Access access = Access::Read);
    void Close();
    int RecordLength() const { return length_; }

    // Number of whole records in the file.
    qint64 RecordCount() const;

    // Reads record n into bytes (exactly RecordLength() bytes). False, with bytes untouched,
    // when the file is not open or holds no whole record n.
    bool Read(qint64 n, QByteArray& bytes);

    // Writes record n: bytes cut or padded with blanks to the record length. A record beyond
    // the end extends the file; records in between are filled with blanks. False when the file
    // is not open for writing or the write fails.
    bool Write(qint64 n, const QByteArray& bytes);

    // A field of a record: text as Windows-1252 bytes, cut or padded with blanks to width.
    static QByteArray Field(const QString& text, int width);

  private:
    QFile file_;
    int length_ = 0;
    bool writable_ = false;
};

}  // namespace zs
