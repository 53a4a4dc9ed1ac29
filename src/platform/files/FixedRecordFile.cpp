// Random access by record number to a file of fixed-length records.
#include "platform/files/FixedRecordFile.h"

#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"

namespace zs {

bool FixedRecordFile::Open(const QString& path, int recordLength, Access access) {
    // Closing first resets length and writability, so a failed open leaves a closed file whose
    // RecordLength() is 0.
    Close();
    if (recordLength < 1) return false;
    if (access == Access::Read) {
        // Reading never waits on a FIFO or a device.
        if (!OpenRegularFile(file_, path)) return false;
    } else {
        file_.setFileName(path);
        // Opening without truncation keeps what the file holds, and being unbuffered lets each
        // write reach the file at once.
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    }
    length_ = recordLength;
    writable_ = access == Access::ReadWrite;
    return true;
}

void FixedRecordFile::Close() {
    if (file_.isOpen()) file_.close();
    length_ = 0;
    writable_ = false;
}

qint64 FixedRecordFile::RecordCount() const {
    if (!file_.isOpen() || length_ < 1) return 0;
    // Integer division drops a trailing part: 25 bytes in records of 10 give 2 records.
    return file_.size() / length_;
}

bool FixedRecordFile::Read(qint64 n, QByteArray& bytes) {
    if (!file_.isOpen() || n < 1 || n > RecordCount()) return false;
    // Record n starts at byte (n-1) times the length: record 3 of length 10 starts at byte 20.
    if (!file_.seek((n - 1) * length_)) return false;
    QByteArray record = file_.read(length_);
    if (record.size() != length_) return false;
    bytes = record;
    return true;
}

bool FixedRecordFile::Write(qint64 n, const QByteArray& bytes) {
    if (!file_.isOpen() || !writable_ || n < 1) return false;
    const qint64 offset = (n - 1) * length_;
    const qint64 size = file_.size();
    // Size 25, length 10, writing record 4 (offset 30): 5 blanks complete record 3 before record 4
    // is written.
    if (offset > size) {
        // Fill the gap up to the record (a cut-short last record is completed too).
        if (!file_.seek(size)) return false;
        const QByteArray gap(offset - size, ' ');
        if (file_.write(gap) != gap.size()) return false;
    }
    QByteArray record = bytes.left(length_);
    // Bytes past the record length are cut and a short record is padded with blanks, so every
    // write covers exactly one record.
    record.append(QByteArray(length_ - record.size(), ' '));
    if (!file_.seek(offset)) return false;
    return file_.write(record) == record.size() && file_.flush();
}

QByteArray FixedRecordFile::Field(const QString& text, int width) {
    if (width < 1) return QByteArray();
    // The text is cut by bytes of its Windows-1252 form, not by characters.
    QByteArray bytes = ToAnsi(text).left(width);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

}  // namespace zs
